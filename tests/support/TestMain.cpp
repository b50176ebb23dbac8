#include "engine/runtime/EngineLoop.h"

#include <gtest/gtest.h>

// One engine per test program, started before any test, as a game process starts one.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    FEngineLoop::Start();
    const int Result = RUN_ALL_TESTS();
    FEngineLoop::Shutdown();
    return Result;
}
