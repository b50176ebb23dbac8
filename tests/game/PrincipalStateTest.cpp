/*
 * Checks how a principal's state machine moves between wandering and chasing, and what each state
 * does to its route and target. The tests spawn a short patrol, begin play where a route or a
 * state machine is needed, set the principal's fields by hand, and then run a single tick or call
 * a state directly. Results are read back from the principal, its StateMachine and the messages
 * GEngine collected. Those messages are global, so they have to be cleared after play begins
 * wherever the opening wander message would spoil the expected list.
 */
#include "game/Skarnet.h"
#include "tests/game/PrincipalTestWorld.h"

#include "game/principal/ChaseState.h"
#include "game/principal/WanderState.h"

#include <gtest/gtest.h>

namespace
{
/// Three waypoints A, B, C along X, 1000 apart, linked both ways; a principal at A heading for C.
class PrincipalStateTest : public FPrincipalTestWorld
{
protected:
    // Play does not begin here, so a test can still change Start, Player or GEngine before the
    // principal plans its route and enters its first state. By default the principal stands
    // exactly on A.
    void SpawnPatrol(const FVector& PrincipalLocation = FVector::ZeroVector)
    {
        A = SpawnWaypoint({0, 0, 0});
        B = SpawnWaypoint({1000, 0, 0});
        C = SpawnWaypoint({2000, 0, 0});
        // A link goes one way, from the first waypoint to those in the list. B needs both A and C,
        // and C needs B, or there would be no way back from C.
        Link(A, {B});
        Link(B, {A, C});
        Link(C, {B});
        Principal = SpawnPrincipal(PrincipalLocation, A, C);
    }

    /// The state messages only (the tick adds its own in black).
    static std::vector<FString> StateMessages()
    {
        std::vector<FString> Texts;
        for (const FOnScreenMessage& Message : GEngine->GetMessages())
        {
            // Colour is the only thing that tells the two kinds apart, so a state message in any
            // other colour would silently drop out of the lists compared below.
            if (Message.DisplayColor == FColor::Red)
            {
                Texts.push_back(Message.Text);
            }
        }
        return Texts;
    }

    // These point into the current World, which destroys them. After ResetWorld they dangle until
    // SpawnPatrol fills them again.
    APathWaypoint* A = nullptr;
    APathWaypoint* B = nullptr;
    APathWaypoint* C = nullptr;
    ARecordingPrincipal* Principal = nullptr;
};

TEST_F(PrincipalStateTest, BeginPlayEntersWanderOnceWithNothingBefore)
{
    SpawnPatrol();
    // Begins play directly because BeginPlayQuietly would clear the very message this test counts.
    World->BeginPlay();
    ASSERT_TRUE(Principal->StateMachine.has_value());
    EXPECT_EQ(Principal->StateMachine->Owner, Principal);
    EXPECT_EQ(Principal->StateMachine->CurrentState, FWanderState::Instance());
    EXPECT_EQ(Principal->StateMachine->PreviousState, nullptr);
    ASSERT_EQ(GEngine->GetMessages().size(), 1u);
    const FOnScreenMessage& Message = GEngine->GetMessages()[0];
    EXPECT_EQ(Message.Text, "Entering Wander State");
    // Key -1 adds a new line on screen instead of replacing an earlier one with the same key.
    EXPECT_EQ(Message.Key, -1);
    EXPECT_EQ(Message.TimeToDisplay, 5.0f);
    EXPECT_EQ(Message.DisplayColor, FColor(255, 0, 0, 255));
}

TEST_F(PrincipalStateTest, EachStateCallShowsItsLineInRed)
{
    SpawnPatrol();
    struct FCase
    {
        FPrincipalState* State;
        // A pointer to a member of the base still dispatches virtually, so one table can drive
        // both states through Enter, Execute and Exit.
        void (FPrincipalState::*Call)(APrincipalCharacter*);
        const char* Text;
        float Seconds;
    };
    // Enter and Exit happen once per change and stay up for 5 seconds. Execute repeats each frame,
    // so its line gets 0 seconds and does not pile up.
    const FCase Cases[] = {
        {FChaseState::Instance(), &FPrincipalState::Enter, "Entering Chase State", 5.0f},
        {FChaseState::Instance(), &FPrincipalState::Execute, "In Chase State", 0.0f},
        {FChaseState::Instance(), &FPrincipalState::Exit, "Exiting Chase State", 5.0f},
        {FWanderState::Instance(), &FPrincipalState::Enter, "Entering Wander State", 5.0f},
        {FWanderState::Instance(), &FPrincipalState::Execute, "In Wander State", 0.0f},
        {FWanderState::Instance(), &FPrincipalState::Exit, "Exiting Wander State", 5.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        GEngine->ClearMessages();
        (Case.State->*Case.Call)(Principal);
        // Exactly one message also shows that calling a state directly does not set off a change
        // to the other state.
        ASSERT_EQ(GEngine->GetMessages().size(), 1u);
        const FOnScreenMessage& Message = GEngine->GetMessages()[0];
        EXPECT_EQ(Message.Text, Case.Text);
        EXPECT_EQ(Message.Key, -1);
        EXPECT_EQ(Message.TimeToDisplay, Case.Seconds);
        EXPECT_EQ(Message.DisplayColor, FColor::Red);
    }
}

TEST_F(PrincipalStateTest, WanderSaysSoEveryFrame)
{
    // Standing 500 from A, well outside the 50 arrival square, keeps arrival at a waypoint out of
    // this test.
    SpawnPatrol({0, 500, 0});
    BeginPlayQuietly();
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Principal->Tick(0.1f);
    }
    // The parentheses pick the constructor that fills the vector with three copies, one for each
    // tick.
    EXPECT_EQ(StateMessages(), (std::vector<FString>(3, "In Wander State")));
    EXPECT_EQ(GEngine->GetMessages()[0].TimeToDisplay, 0.0f);
}

TEST_F(PrincipalStateTest, ReachingTheGoalSwapsTheEndsAndStacksTheWayBack)
{
    struct FCase
    {
        FVector Offset;
        bool bReached;
    };
    // Arrival is a square of 50 to each side with the edge included, and height is ignored: (-50,
    // 50, -400) counts although it lies 400 below, while 50.5 on one axis alone does not.
    const FCase Cases[] = {
        {{50, 50, 0}, true},
        {{-50, 50, -400}, true},
        {{50.5f, 0, 0}, false},
        {{0, -50.5f, 0}, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Offset);
        // A reached goal swaps Start and Goal and lengthens the route, so each case needs a new
        // world and a newly planned route.
        ResetWorld();
        SpawnPatrol();
        BeginPlayQuietly();
        // The route is a stack whose top is the end of the array: C at the bottom, B on top. The
        // start A is not among the two.
        ASSERT_EQ(Principal->ShortestPath.Num(), 2);
        // As if it had walked: C taken as the target and not yet removed.
        Principal->TempGoal = C;
        Principal->TargetLocation = C->GetActorLocation();
        Principal->SetActorLocation(C->GetActorLocation() + Case.Offset);
        Principal->Tick(0.1f);

        if (!Case.bReached)
        {
            EXPECT_EQ(Principal->Goal, C);
            EXPECT_EQ(Principal->Start, A);
            EXPECT_EQ(Principal->ShortestPath.Num(), 2);
            continue;
        }
        EXPECT_EQ(Principal->Goal, A);
        EXPECT_EQ(Principal->Start, C);
        // The way back C, B, A lies on the old route; the wander state looked at its top (C, not the
        // old top B), and the tick then removed it.
        const std::vector<APathWaypoint*> Route(Principal->ShortestPath.begin(),
                                                Principal->ShortestPath.end());
        // Traced from the bottom: the old route C, B gets A, B, C pushed on it, which makes five
        // entries. The tick takes the top C off, because the principal already stands there, and
        // four remain.
        EXPECT_EQ(Route, (std::vector<APathWaypoint*>{C, B, A, B}));
        EXPECT_EQ(Principal->TempGoal, C);
    }
}

TEST_F(PrincipalStateTest, WanderLeavesTheRouteAloneWhatItLacks)
{
    SpawnPatrol();
    BeginPlayQuietly();
    struct FCase
    {
        const char* Name;
        bool bStart;
        bool bGoal;
        bool bTempGoal;
    };
    const FCase Cases[] = {
        {"no waypoint taken yet", true, true, false},
        {"no start", false, true, true},
        {"no goal", true, false, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // All three pointers are set anew in each round, so no case inherits what the one before
        // it cleared.
        Principal->Start = Case.bStart ? A : nullptr;
        Principal->Goal = Case.bGoal ? C : nullptr;
        Principal->TempGoal = Case.bTempGoal ? B : nullptr;
        // Standing right on C would count as reaching the goal, so the one missing pointer is what
        // has to hold back the swap.
        Principal->SetActorLocation(C->GetActorLocation());
        Principal->TargetLocation = {0, 5000, 0};
        // Read in each round, so the check concerns this Execute alone and not the length the
        // route had at the start.
        const int32 Before = Principal->ShortestPath.Num();
        FWanderState::Instance()->Execute(Principal);
        EXPECT_EQ(Principal->Start, Case.bStart ? A : nullptr);
        EXPECT_EQ(Principal->Goal, Case.bGoal ? C : nullptr);
        EXPECT_EQ(Principal->ShortestPath.Num(), Before);
    }
}

TEST_F(PrincipalStateTest, AnEmptyRouteGivesNothingToLookAt)
{
    SpawnPatrol({0, 700, 0});
    // Has to come before play begins: without a start no route is planned, and the stack stays
    // empty.
    Principal->Start = nullptr;
    BeginPlayQuietly();
    ASSERT_EQ(Principal->ShortestPath.Num(), 0);
    // The target is put under the principal's feet, so it has arrived and would look for its next
    // waypoint if there were one.
    Principal->TargetLocation = Principal->GetActorLocation();
    FWanderState::Instance()->Execute(Principal);
    EXPECT_EQ(Principal->TempGoal, nullptr);
    EXPECT_EQ(Principal->TargetLocation, FVector(0, 700, 0));
}

TEST_F(PrincipalStateTest, SeeingThePlayerHandsOverToChaseInTheSameFrame)
{
    SpawnPatrol();
    ATibbetCharacter* Player = SpawnPlayer({300, -900, 0});
    Principal->Player = Player;
    BeginPlayQuietly();
    Principal->SeesPlayer = true;
    Principal->Tick(0.1f);

    // Wander's Execute shows its line first and then hands over, so its exit and chase's entry
    // follow in the same tick. Chase's own Execute waits for the next tick, yet the target is
    // already the player's place.
    EXPECT_EQ(StateMessages(),
              (std::vector<FString>{"In Wander State", "Exiting Wander State", "Entering Chase State"}));
    EXPECT_EQ(Principal->StateMachine->CurrentState, FChaseState::Instance());
    EXPECT_EQ(Principal->StateMachine->PreviousState, FWanderState::Instance());
    EXPECT_EQ(Principal->TargetLocation, Player->GetActorLocation());

    // The player is moved between ticks, once with a height of 50, to show that the target follows
    // the full position anew each frame.
    for (const FVector& Where : {FVector(-400, 100, 0), FVector(800, 800, 50)})
    {
        GEngine->ClearMessages();
        Player->SetActorLocation(Where);
        Principal->Tick(0.1f);
        EXPECT_EQ(StateMessages(), (std::vector<FString>{"In Chase State"}));
        EXPECT_EQ(Principal->TargetLocation, Where);
    }

    Principal->SeesPlayer = false;
    Principal->Tick(0.1f);
    EXPECT_EQ(Principal->StateMachine->CurrentState, FChaseState::Instance()) << "chase is for good";
}

TEST_F(PrincipalStateTest, ChasingNoPlayerKeepsTheTarget)
{
    SpawnPatrol({0, 700, 0});
    BeginPlayQuietly();
    Principal->SeesPlayer = true;
    // An unlikely position that could not come from a waypoint or from the principal's own place,
    // so any overwrite would show.
    Principal->TargetLocation = {1, 2, 3};
    FWanderState::Instance()->Execute(Principal);
    EXPECT_EQ(Principal->StateMachine->CurrentState, FChaseState::Instance());
    FChaseState::Instance()->Execute(Principal);
    EXPECT_EQ(Principal->TargetLocation, FVector(1, 2, 3));
}

TEST_F(PrincipalStateTest, PrincipalsShareTheStatesButNotTheirRecords)
{
    SpawnPatrol();
    ARecordingPrincipal* Other = SpawnPrincipal({0, 300, 0}, A, C);
    BeginPlayQuietly();
    ASSERT_TRUE(Principal->StateMachine && Other->StateMachine);
    EXPECT_EQ(Principal->StateMachine->CurrentState, Other->StateMachine->CurrentState);

    Other->SeesPlayer = true;
    // The other principal changes state first. If the shared state objects held anything about
    // their user, the tick that follows would carry this principal into chase as well.
    Other->Tick(0.1f);
    Principal->Tick(0.1f);
    EXPECT_EQ(Other->StateMachine->CurrentState, FChaseState::Instance());
    EXPECT_EQ(Principal->StateMachine->CurrentState, FWanderState::Instance());
    EXPECT_EQ(Principal->StateMachine->PreviousState, nullptr);
    EXPECT_EQ(Other->StateMachine->Owner, Other);
}

TEST_F(PrincipalStateTest, StateChangesDoNotWaitForAnEngineObject)
{
    SpawnPatrol();
    UEngine* Saved = GEngine;
    // BeginPlayQuietly cannot be used from here on, since it calls through GEngine.
    GEngine = nullptr;
    World->BeginPlay();
    Principal->SeesPlayer = true;
    Principal->Tick(0.1f);
    // Restored before the first check, because the checks and TearDown use GEngine. An assertion
    // that returned early above this line would leave it null for the tests that follow.
    GEngine = Saved;
    EXPECT_TRUE(GEngine->GetMessages().empty());
    EXPECT_EQ(Principal->StateMachine->CurrentState, FChaseState::Instance());
}
} // namespace
