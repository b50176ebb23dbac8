#include "engine/runtime/EngineLoop.h"
#include "sim/commands/Commands.h"

int main(int argc, char** argv)
{
    const int ExitCode = Skarnet::RunCommandLine(argc, argv);
    // Everything the engine made goes before the process ends, so that leak checkers see a clean exit.
    FEngineLoop::Shutdown();
    return ExitCode;
}
