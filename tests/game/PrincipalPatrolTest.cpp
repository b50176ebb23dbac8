#include "game/Skarnet.h"
#include "tests/game/PrincipalTestWorld.h"

#include <gtest/gtest.h>

namespace
{
/// The character's default walking speed, which the movement input scales. [cm/s]
constexpr float WalkSpeed = 600.0f;
constexpr float FrameSeconds = 1.0f / 30.0f;
/// Half the height of the character's capsule: where it stands on a floor at Z = 0. [cm]
constexpr float StandingZ = 88.0f;

enum class EMover
{
    /// The engine's character movement, on a floor.
    Engine,
    /// The principal's own step alone: each frame's input carried out as a plain move.
    Plain,
};

class PrincipalPatrolTest : public FPrincipalTestWorld, public testing::WithParamInterface<EMover>
{
protected:
    void Step(APrincipalCharacter* Principal)
    {
        if (GetParam() == EMover::Engine)
        {
            World->Tick(FrameSeconds);
            return;
        }
        Principal->Tick(FrameSeconds);
        const FVector Input = Principal->ConsumeMovementInputVector();
        Principal->SetActorLocation(Principal->GetActorLocation() + Input * (WalkSpeed * FrameSeconds));
    }

    void SpawnFloor()
    {
        auto* Floor = World->SpawnActor<AStaticBoxActor>(AStaticBoxActor::StaticClass(), {500, 500, -50}, {});
        Floor->BoxExtent = {5000, 5000, 50};
    }
};

TEST_P(PrincipalPatrolTest, GoesThereAndBackAlongTheRouteTripAfterTrip)
{
    // A - B - C, a corner: the straight line from A to C is not the route.
    SpawnFloor();
    APathWaypoint* A = SpawnWaypoint({0, 0, 0});
    APathWaypoint* B = SpawnWaypoint({1000, 0, 0});
    APathWaypoint* C = SpawnWaypoint({1000, 1000, 0});
    Link(A, {B});
    Link(B, {A, C});
    Link(C, {B});
    ARecordingPrincipal* Principal = SpawnPrincipal({0, 0, StandingZ}, A, C);
    Principal->PrincipalIdleTime = 0.5f;
    BeginPlayQuietly();

    struct FTurn
    {
        APathWaypoint* ReachedGoal;
        int32 RouteLeft;
    };
    std::vector<FTurn> Turns;
    int32 IdleFrames = 0;
    for (int32 Frame = 0; Frame < 3000 && Turns.size() < 4; ++Frame)
    {
        APathWaypoint* GoalBefore = Principal->Goal;
        Step(Principal);
        GEngine->ClearMessages();
        const FVector Here = Principal->GetActorLocation();
        // Along the two legs (turning within B's arrival square), never across the corner.
        ASSERT_TRUE(FMath::Abs(Here.Y) <= 50.0f || FMath::Abs(Here.X - 1000.0f) <= 50.0f)
            << "frame " << Frame << " at " << Here;
        IdleFrames += Principal->Idle ? 1 : 0;
        if (Principal->Goal != GoalBefore)
        {
            EXPECT_TRUE(APrincipalCharacter::IsInArrivalSquare(Here, GoalBefore->GetActorLocation()));
            EXPECT_EQ(Principal->Start, GoalBefore);
            Turns.push_back({GoalBefore, Principal->ShortestPath.Num()});
        }
    }

    ASSERT_EQ(Turns.size(), 4u) << "four trips within the frame budget";
    for (size_t I = 0; I < Turns.size(); ++I)
    {
        SCOPED_TRACE(testing::Message() << "trip " << I + 1);
        EXPECT_EQ(Turns[I].ReachedGoal, I % 2 == 0 ? C : A);
        // Each trip leaves its goal under the new route: one more waypoint per trip.
        EXPECT_EQ(Turns[I].RouteLeft, 3 + static_cast<int32>(I));
    }
    // Rests of 0.5 s at A before setting off, then at every other waypoint taken.
    EXPECT_GT(IdleFrames, 3 * static_cast<int32>(0.5f / FrameSeconds)) << "rests on the way";
    EXPECT_EQ(Principal->StateMachine->PreviousState, nullptr) << "no state change on patrol";
    EXPECT_NEAR(Principal->GetActorLocation().Z, StandingZ, 1.0f) << "walked on the floor";
}

INSTANTIATE_TEST_SUITE_P(Movers, PrincipalPatrolTest, testing::Values(EMover::Engine, EMover::Plain),
                         [](const testing::TestParamInfo<EMover>& Info)
                         { return Info.param == EMover::Engine ? "EngineMovement" : "PlainMoves"; });
} // namespace
