// Actors a principal refers to, destroyed during play: the world leaves null where they were, and the
// principal treats null as unset. Run under the sanitizers, any read of a destroyed actor shows.

#include "game/Skarnet.h"
#include "tests/game/PrincipalTestWorld.h"

#include "game/principal/ChaseState.h"
#include "game/principal/SteeringBehaviors.h"
#include "game/principal/WanderState.h"

#include <gtest/gtest.h>

namespace
{
constexpr float FrameSeconds = 1.0f / 30.0f;
/// Half the height of the character's capsule: where it stands on a floor at Z = 0. [cm]
constexpr float StandingZ = 88.0f;

/// Waypoints W0 ... W4 linked both ways along X, 1000 apart, W2 off the line at Y = 1000 so that the
/// way from W1 to W3 without it stays far from it; a principal at W0 heading for W4, walking on a floor.
class DestroyedActorsTest : public FPrincipalTestWorld
{
protected:
    void SpawnRoute()
    {
        auto* Floor = World->SpawnActor<AStaticBoxActor>(AStaticBoxActor::StaticClass(), {2000, 0, -50}, {});
        Floor->BoxExtent = {6000, 6000, 50};
        const FVector Places[] = {{0, 0, 0}, {1000, 0, 0}, {2000, 1000, 0}, {3000, 0, 0}, {4000, 0, 0}};
        for (const FVector& Place : Places)
        {
            W.push_back(SpawnWaypoint(Place));
        }
        for (size_t I = 1; I < W.size(); ++I)
        {
            Link(W[I - 1], {W[I]});
            Link(W[I], {W[I - 1]});
        }
        Principal = SpawnPrincipal({0, 0, StandingZ}, W.front(), W.back());
    }

    FVector Here() const { return Principal->GetActorLocation(); }

    std::vector<APathWaypoint*> W;
    ARecordingPrincipal* Principal = nullptr;
};

TEST_F(DestroyedActorsTest, ARouteWaypointDestroyedOnTheWayIsPassedOver)
{
    struct FCase
    {
        const char* What;
        int32 Destroyed;
        /// Destroyed once the principal is this close to W1. [cm]
        float NearW1;
        /// Where the principal stands at the end.
        int32 EndsAt;
        bool bStartNull;
        bool bGoalNull;
    };
    const FCase Cases[] = {
        // Without W2 there is no way back from W4: the principal stays at the goal.
        {"a waypoint on the route", 2, 50.0f, 4, false, false},
        // The route's last element is null: the principal stops at the waypoint before it.
        {"the goal", 4, 50.0f, 3, false, true},
        // Reaching the goal turns back only with both ends set: it stays at the goal.
        {"the start", 0, 50.0f, 4, true, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        ResetWorld();
        W.clear();
        SpawnRoute();
        BeginPlayQuietly();
        APathWaypoint* Doomed = W[Case.Destroyed];
        const FVector DoomedPlace = Doomed->GetActorLocation();
        bool bDestroyed = false;
        float ClosestAfter = 1e9f;
        for (int32 Frame = 0; Frame < 1500; ++Frame)
        {
            if (!bDestroyed && (Here() - W[1]->GetActorLocation()).Size2D() < Case.NearW1)
            {
                const FName DoomedName = Doomed->GetName();
                ASSERT_TRUE(World->DestroyActor(Doomed));
                bDestroyed = true;
                EXPECT_EQ(World->FindActorByName(DoomedName), nullptr) << "removed at once, between frames";
                Doomed = nullptr;
                W[Case.Destroyed] = nullptr;
            }
            World->Tick(FrameSeconds);
            GEngine->ClearMessages();
            if (bDestroyed)
            {
                ClosestAfter = FMath::Min(ClosestAfter, (Here() - DoomedPlace).Size2D());
            }
        }
        ASSERT_TRUE(bDestroyed) << "the principal reached W1";
        ASSERT_NE(W[Case.EndsAt], nullptr);
        EXPECT_TRUE(APrincipalCharacter::IsInArrivalSquare(Here(), W[Case.EndsAt]->GetActorLocation()))
            << "ends at " << Here();
        EXPECT_EQ(Principal->Start == nullptr, Case.bStartNull);
        EXPECT_EQ(Principal->Goal == nullptr, Case.bGoalNull);
        if (Case.Destroyed != 0)
        {
            EXPECT_GT(ClosestAfter, 400.0f) << "never headed for the destroyed waypoint";
        }
        for (const APathWaypoint* Left : W)
        {
            if (!Left)
            {
                continue;
            }
            for (const APathWaypoint* Next : Left->NearbyNodes)
            {
                EXPECT_TRUE(Next == nullptr || World->FindActorByName(Next->GetName()) == Next)
                    << "links hold live waypoints or null";
            }
            EXPECT_TRUE(Left->PathPredecessor == nullptr ||
                        World->FindActorByName(Left->PathPredecessor->GetName()) == Left->PathPredecessor);
        }
        EXPECT_EQ(Principal->StateMachine->CurrentState, FWanderState::Instance());
    }
}

TEST_F(DestroyedActorsTest, TheRouteStepAndTheWanderStateSkipNullElements)
{
    SpawnRoute();
    BeginPlayQuietly();
    const auto StandAt = [this](const APathWaypoint* Waypoint)
    { Principal->SetActorLocation(Waypoint->GetActorLocation() + FVector(0, 0, StandingZ)); };
    // A route as a search leaves it, W1 next, then two waypoints destroyed since, then W3.
    Principal->ShortestPath = {W[3], nullptr, nullptr, W[1]};
    StandAt(W[1]);
    Principal->TargetLocation = W[1]->GetActorLocation();
    Principal->Tick(FrameSeconds);
    EXPECT_EQ(Principal->TempGoal, W[1]) << "the route step took W1";
    ASSERT_EQ(Principal->ShortestPath.Num(), 3);

    Principal->Tick(FrameSeconds);
    EXPECT_EQ(Principal->TempGoal, W[3]) << "the wander state looked past the nulls";
    EXPECT_EQ(Principal->TargetLocation, W[3]->GetActorLocation());
    EXPECT_EQ(Principal->ShortestPath.Num(), 3) << "and removed nothing";

    StandAt(W[3]);
    Principal->Tick(FrameSeconds);
    EXPECT_EQ(Principal->TempGoal, W[3]);
    EXPECT_EQ(Principal->ShortestPath.Num(), 0) << "the route step dropped the nulls on its way to W3";

    // A route of nulls only runs out: the target and the waypoint taken stay.
    Principal->ShortestPath = {nullptr, nullptr};
    Principal->TempGoal = W[2];
    Principal->PrincipalIdleTime = 1.0f;
    Principal->TimeToIdle = 0.0f;
    Principal->Tick(FrameSeconds);
    EXPECT_EQ(Principal->ShortestPath.Num(), 0);
    EXPECT_EQ(Principal->TempGoal, W[2]);
    EXPECT_EQ(Principal->TimeToIdle, 0.0f) << "no waypoint taken, no rest begun";
}

TEST_F(DestroyedActorsTest, ThePlayerDestroyedDuringAChaseLeavesTheTargetWhereHeWas)
{
    SpawnRoute();
    ATibbetCharacter* Player = SpawnPlayer({1500, -1500, StandingZ});
    Principal->Player = Player;
    BeginPlayQuietly();
    Principal->SeesPlayer = true;
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        World->Tick(FrameSeconds);
    }
    ASSERT_EQ(Principal->StateMachine->CurrentState, FChaseState::Instance());
    const FVector LastSeen = Player->GetActorLocation();
    EXPECT_EQ(Principal->TargetLocation, LastSeen);

    ASSERT_TRUE(Player->Destroy());
    EXPECT_EQ(Principal->Player, nullptr);
    const FVector Before = Here();
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        World->Tick(FrameSeconds);
        GEngine->ClearMessages();
        EXPECT_EQ(Principal->TargetLocation, LastSeen);
    }
    EXPECT_EQ(Principal->StateMachine->CurrentState, FChaseState::Instance()) << "it chases for good";
    EXPECT_LT((Here() - LastSeen).Size2D(), (Before - LastSeen).Size2D() - 100.0f)
        << "and runs on to where the player was";
}

TEST_F(DestroyedActorsTest, APrincipalDestroyedLeavesNoReferenceToItselfAndTheOtherPlaysOn)
{
    SpawnRoute();
    ARecordingPrincipal* Other = SpawnPrincipal({0, 200, StandingZ}, W.front(), W.back());
    Other->SoundActor = Principal;
    Other->PursueBody = Principal;
    BeginPlayQuietly();
    FProperty* ChaseActor = USteeringBehaviors::StaticClass()->FindPropertyByName("ChaseActor");
    ASSERT_NE(ChaseActor, nullptr);
    ASSERT_EQ(*ChaseActor->ContainerPtrToValuePtr<AActor*>(Other->Steering), Principal);
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        World->Tick(FrameSeconds);
    }

    ASSERT_TRUE(Principal->Destroy());
    Principal = Other;
    EXPECT_EQ(Other->SoundActor, nullptr);
    EXPECT_EQ(Other->PursueBody, nullptr);
    EXPECT_EQ(*ChaseActor->ContainerPtrToValuePtr<AActor*>(Other->Steering), nullptr)
        << "a reference held by a component";
    const FVector Before = Here();
    for (int32 Frame = 0; Frame < 300; ++Frame)
    {
        World->Tick(FrameSeconds);
        GEngine->ClearMessages();
    }
    EXPECT_GT((Here() - Before).Size2D(), 500.0f) << "the other principal walks on";
}
} // namespace
