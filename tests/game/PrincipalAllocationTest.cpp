// A patrolling principal's frames allocate nothing, with its per-frame messages going to a listener that
// keeps none, as `skarnet play` takes them: the counter sees every allocation of the program.

#include "tests/game/PrincipalTestWorld.h"
#include "tests/support/AllocationCounter.h"

#include "engine/world/StaticBoxActor.h"
#include "game/Skarnet.h"

#include <gtest/gtest.h>

namespace
{
using PrincipalAllocationTest = FPrincipalTestWorld;

TEST_F(PrincipalAllocationTest, WalkingRestingAndTalkingAllocateNothingPerFrame)
{
    auto* Floor = World->SpawnActor<AStaticBoxActor>(AStaticBoxActor::StaticClass(),
                                                     FVector(0.0f, 0.0f, -10.0f), FRotator::ZeroRotator);
    Floor->BoxExtent = FVector(5000.0f, 5000.0f, 10.0f);
    // A long route: no turn (and so no search) in the frames measured.
    std::vector<APathWaypoint*> Line;
    for (int32 I = 0; I < 6; ++I)
    {
        Line.push_back(SpawnWaypoint({300.0f * I, 0, 0}));
        if (I > 0)
        {
            Link(Line[I - 1], {Line[I]});
        }
    }
    for (int32 I = 0; I < 3; ++I)
    {
        auto* Principal = World->SpawnActor<APrincipalCharacter>(
            APrincipalCharacter::StaticClass(), FVector(0.0f, 200.0f * I, 100.0f), FRotator::ZeroRotator);
        Principal->Start = Line.front();
        Principal->Goal = Line.back();
        Principal->MaxSpeed = 300.0f;
        Principal->MaxForce = 600.0f;
        Principal->PrincipalIdleTime = 0.2f;
    }
    int64_t Messages = 0;
    int64_t FrameMessages = 0;
    const FScopedOnScreenMessageSink Sink(
        [&](const FOnScreenMessage& Message)
        {
            ++Messages;
            FrameMessages += Message.TimeToDisplay == 0.0f ? 1 : 0;
        });
    World->BeginPlay();
    // Settling on the floor, the first rest and the scratch storage's first growth.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        World->Tick(1.0f / 60.0f);
    }
    const int64_t MessagesBefore = Messages;
    const int64_t FrameMessagesBefore = FrameMessages;
    const int64_t Before = AllocationCounter::Count();
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        World->Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(AllocationCounter::Count() - Before, 0);
    EXPECT_GE(FrameMessages - FrameMessagesBefore, 3 * 2 * 120)
        << "each principal's state and direction reach the listener every frame";
    EXPECT_GE(Messages, FrameMessages);
    EXPECT_GT(MessagesBefore, 0);
}
} // namespace
