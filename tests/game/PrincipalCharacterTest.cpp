/*
 * Steps a principal by hand, mostly one Tick at a time, and checks what each frame leaves behind:
 * its route, rest timer, target, recorded movement input and on-screen messages. Patrol tests lay
 * out a line of linked waypoints, begin play, then place the principal on the next waypoint
 * instead of waiting for it to walk there. Steering tests skip the route by raising SeesPlayer
 * with no Player set, so a target written by hand survives into the tick. Order matters
 * throughout: begin-play copies settings into the timer and the steering object and clears flags,
 * so settings go in before it and SeesPlayer after it.
 */
#include "game/Skarnet.h"
#include "tests/game/PrincipalTestWorld.h"

#include "game/principal/SteeringBehaviors.h"
#include "game/principal/WanderState.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Reads a steering field through reflection, by its property name. T has to be the field's real
// type, since the property's kind is not compared with it here.
template <class T>
T SteeringField(USteeringBehaviors* Steering, const char* Name)
{
    FProperty* Property = USteeringBehaviors::StaticClass()->FindPropertyByName(Name);
    EXPECT_NE(Property, nullptr) << Name;
    return *Property->ContainerPtrToValuePtr<T>(Steering);
}

bool IsFiniteVector(const FVector& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

/// Unit directions come from the fast reciprocal square root: equal to about one part in a million.
void ExpectDirection(const FVector& Actual, const FVector& Expected)
{
    EXPECT_NEAR(Actual.X, Expected.X, 1e-6f) << Actual;
    EXPECT_NEAR(Actual.Y, Expected.Y, 1e-6f) << Actual;
    // Height is compared exactly because it is set to zero, not scaled; X and Y carry the rounding
    // of the reciprocal root. A NaN in Actual fails these checks too, as it lies within no
    // tolerance.
    EXPECT_EQ(Actual.Z, Expected.Z) << Actual;
}

/// A straight line of waypoints 1000 apart along X, each linked to the next (and back, for a patrol).
class PrincipalCharacterTest : public FPrincipalTestWorld
{
protected:
    void SpawnLine(int32 Count, bool bBothWays = true)
    {
        // A test may call BeginPatrol several times, each with a new world. Without this, front()
        // would still name a waypoint of the earlier one.
        Line.clear();
        for (int32 I = 0; I < Count; ++I)
        {
            Line.push_back(SpawnWaypoint({1000.0f * I, 0, 0}));
            if (I > 0)
            {
                Link(Line[I - 1], {Line[I]});
            }
            if (I > 0 && bBothWays)
            {
                Link(Line[I], {Line[I - 1]});
            }
        }
    }

    /// In a fresh world: a principal at the line's first waypoint heading for its last, play begun.
    ARecordingPrincipal* BeginPatrol(int32 Count, float IdleTime, bool bBothWays = true)
    {
        ResetWorld();
        SpawnLine(Count, bBothWays);
        ARecordingPrincipal* Principal =
            SpawnPrincipal(Line.front()->GetActorLocation(), Line.front(), Line.back());
        // Has to precede begin-play, which copies PrincipalIdleTime into TimeToIdle.
        Principal->PrincipalIdleTime = IdleTime;
        BeginPlayQuietly();
        return Principal;
    }

    /// One frame of seeking Target with the steering's MaxForce set, messages cleared before it.
    static void TickTowards(APrincipalCharacter* Principal, const FVector& Target, float MaxForce)
    {
        // Set on the steering object itself because play has already begun: the principal's own
        // MaxForce is handed over at begin-play.
        Principal->Steering->SetMaxForce(MaxForce);
        Principal->TargetLocation = Target;
        Principal->SeesPlayer = true; // no route and no rest to move the target
        // Leaves this frame's direction as the last message, which the callers read with back().
        GEngine->ClearMessages();
        Principal->Tick(0.1f);
    }

    /// Stands the principal on the route's next waypoint, aimed at it, as walking there would.
    static void StandOnNextWaypoint(APrincipalCharacter* Principal,
                                    const FVector& Offset = FVector::ZeroVector)
    {
        // The route is stored with its next waypoint at the end, so Last() is where the principal
        // goes next. The route must not be empty.
        const FVector Next = Principal->ShortestPath.Last()->GetActorLocation();
        Principal->SetActorLocation(Next + Offset);
        // The target stays on the waypoint while the principal stands Offset away, so Offset is
        // exactly the difference the arrival check sees.
        Principal->TargetLocation = Next;
    }

    // Filled by SpawnLine in route order, so Line[1] is the first stop after Start.
    std::vector<APathWaypoint*> Line;
};

TEST_F(PrincipalCharacterTest, ConstructionMakesTheSteeringObjectAndTheTwoSpeeds)
{
    ARecordingPrincipal* Principal = SpawnPrincipal(FVector::ZeroVector, nullptr, nullptr);
    ASSERT_NE(Principal->Steering, nullptr);
    EXPECT_EQ(Principal->Steering->GetName(), "Steering");
    EXPECT_EQ(Principal->Steering->GetOuter(), Principal);
    EXPECT_TRUE(Principal->Steering->HasAnyFlags(RF_DefaultSubObject));
    // Compares the bits, so a walk speed that is off by a single rounding step fails as well.
    EXPECT_EQ(std::bit_cast<uint32>(Principal->PrincipalWalkSpeed), 0x3EA8F5C3u);
    EXPECT_EQ(Principal->PrincipalRunSpeed, 1.0f);
    EXPECT_TRUE(Principal->PrimaryActorTick.bCanEverTick);
    EXPECT_EQ(Principal->CheckedNodes.Num(), 0);
    EXPECT_EQ(Principal->ShortestPath.Num(), 0);
    // The state machine is made later than the constructor, which is why a tick before begin-play
    // has no state to run.
    EXPECT_FALSE(Principal->StateMachine.has_value());
    EXPECT_EQ(Principal->MaxSpeed, 0.0f);
    EXPECT_EQ(Principal->Player, nullptr);
}

// Compares the reflected properties with a table row by row, so inserting, moving or retyping a
// property means changing the same position in Rows.
TEST(PrincipalCharacterReflection, PropertiesKeepTheirOrderKindsAndExposure)
{
    constexpr uint64 Edit = CPF_Edit;
    constexpr uint64 EditBlueprint = CPF_Edit | CPF_BlueprintVisible;
    struct FRow
    {
        const char* Name;
        const char* Kind;
        uint64 Flags;
    };
    // A kind spells out its inner type: "object:" is followed by the class, and "array:object:" by
    // the class of the elements. Flags are compared as a whole, so an extra flag fails just as a
    // missing one does.
    const FRow Rows[] = {
        {"SightAngle", "float", EditBlueprint},
        {"Steering", "object:SteeringBehaviors", CPF_None},
        {"MaxForce", "float", EditBlueprint},
        {"MaxSpeed", "float", EditBlueprint},
        {"SeesPlayer", "bool", EditBlueprint},
        {"Idle", "bool", EditBlueprint},
        {"ShouldStun", "bool", EditBlueprint},
        {"Player", "object:TibbetCharacter", EditBlueprint},
        {"SoundActor", "object:Actor", EditBlueprint},
        {"Deceleration", "float", EditBlueprint},
        {"SeekWeight", "float", EditBlueprint},
        {"ArriveWeight", "float", EditBlueprint},
        {"PursueWeight", "float", EditBlueprint},
        {"WanderWeight", "float", EditBlueprint},
        {"AvoidObstaclesWeight", "float", EditBlueprint},
        {"TargetLocation", "struct:Vector", CPF_None},
        {"PursueBody", "object:Actor", CPF_None},
        {"Start", "object:PathWaypoint", Edit},
        {"Goal", "object:PathWaypoint", Edit},
        {"TempGoal", "object:PathWaypoint", CPF_None},
        {"PrincipalWalkSpeed", "float", Edit},
        {"PrincipalRunSpeed", "float", Edit},
        {"PrincipalIdleTime", "float", Edit},
        {"TimeToIdle", "float", Edit},
        {"CheckedNodes", "array:object:PathWaypoint", CPF_None},
        {"ShortestPath", "array:object:PathWaypoint", CPF_None},
    };
    const auto& Properties = APrincipalCharacter::StaticClass()->GetProperties();
    // Stops the test on a different count, because the loop below indexes Rows by the property's
    // position.
    ASSERT_EQ(Properties.size(), std::size(Rows)) << "the state machine record is not reflected";
    for (size_t I = 0; I < Properties.size(); ++I)
    {
        SCOPED_TRACE(Rows[I].Name);
        EXPECT_EQ(Properties[I]->Name, Rows[I].Name);
        EXPECT_EQ(Properties[I]->GetKindName(), Rows[I].Kind);
        EXPECT_EQ(Properties[I]->PropertyFlags, Rows[I].Flags);
    }
}

TEST_F(PrincipalCharacterTest, BeginPlayClearsTheFlagsPrimesSteeringAndHeadsForStart)
{
    SpawnLine(3);
    // A waypoint serves here just as some actor to pursue; its kind plays no part.
    AActor* Body = SpawnWaypoint({5, 5, 5});
    ARecordingPrincipal* Principal = SpawnPrincipal({-300, 40, 0}, Line[0], Line[2]);
    // Each value set from here on differs from what begin-play should leave or is distinct from
    // its neighbours, so a missed reset or two swapped weights would show.
    Principal->SeesPlayer = true;
    Principal->ShouldStun = true;
    Principal->Idle = true;
    Principal->TimeToIdle = 9.0f;
    Principal->PrincipalIdleTime = 2.0f;
    Principal->MaxSpeed = 300.0f;
    Principal->MaxForce = 600.0f;
    Principal->Deceleration = 3.0f;
    Principal->SeekWeight = 0.0f;
    Principal->ArriveWeight = 2.0f;
    Principal->PursueWeight = 3.0f;
    Principal->WanderWeight = 4.0f;
    Principal->AvoidObstaclesWeight = 5.0f;
    // Differs from Start's location, which tells apart the target handed to steering, (7, 8, 9),
    // and the one the principal ends up with, (0, 0, 0).
    Principal->TargetLocation = {7, 8, 9};
    Principal->PursueBody = Body;
    World->BeginPlay();

    EXPECT_FALSE(Principal->SeesPlayer);
    EXPECT_FALSE(Principal->ShouldStun);
    EXPECT_TRUE(Principal->Idle) << "left as it was";
    EXPECT_EQ(Principal->TimeToIdle, 2.0f);

    USteeringBehaviors* Steering = Principal->Steering;
    EXPECT_EQ(SteeringField<FVector>(Steering, "OwnerLocation"), FVector(-300, 40, 0));
    EXPECT_EQ(SteeringField<FVector>(Steering, "TargetLocation"), FVector(7, 8, 9))
        << "primed before the search";
    EXPECT_EQ(SteeringField<AActor*>(Steering, "ChaseActor"), Body);
    EXPECT_EQ(SteeringField<float>(Steering, "MaxSpeed"), 300.0f);
    EXPECT_EQ(SteeringField<float>(Steering, "MaxForce"), 600.0f);
    EXPECT_EQ(SteeringField<float>(Steering, "Deceleration"), 3.0f);
    EXPECT_EQ(SteeringField<float>(Steering, "SeekWeight"), 1.0f) << "not the principal's SeekWeight";
    EXPECT_EQ(SteeringField<float>(Steering, "ArriveWeight"), 2.0f);
    EXPECT_EQ(SteeringField<float>(Steering, "PursueWeight"), 3.0f);
    EXPECT_EQ(SteeringField<float>(Steering, "WanderWeight"), 4.0f);
    EXPECT_EQ(SteeringField<float>(Steering, "AvoidObstaclesWeight"), 5.0f);
    // Seeking is the one behaviour switched on, although the other weights are above zero: a
    // weight does not enable its behaviour.
    EXPECT_TRUE(Steering->DoSeek());
    EXPECT_FALSE(Steering->DoArrive() || Steering->DoPursue() || Steering->DoWander() ||
                 Steering->DoAvoidObstacles());

    // The line has three waypoints. With Start removed two remain, and Line[1] is next.
    EXPECT_EQ(Principal->ShortestPath.Num(), 2) << "Start was taken off the route";
    EXPECT_EQ(Principal->ShortestPath.Last(), Line[1]);
    EXPECT_EQ(Principal->TargetLocation, Line[0]->GetActorLocation());
    EXPECT_EQ(Principal->TempGoal, nullptr) << "begin-play takes Start without making it TempGoal";
}

TEST_F(PrincipalCharacterTest, ArrivalSquareIsInclusiveAtFiftyAndIgnoresHeight)
{
    struct FCase
    {
        FVector Offset;
        bool bInside;
    };
    // Each axis is tested by itself, so the corner (50, 50) is inside although it is about 70.7
    // away. Height 900 changes nothing, and a NaN or infinite offset counts as outside.
    const FCase Cases[] = {
        {{50, 50, 0}, true},      {{-50, -50, 0}, true}, {{50, -50, 900}, true}, {{50.01f, 0, 0}, false},
        {{0, -50.01f, 0}, false}, {{NaN, 0, 0}, false},  {{0, Inf, 0}, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(APrincipalCharacter::IsInArrivalSquare(FVector(10, 20, 30) + Case.Offset, {10, 20, 30}),
                  Case.bInside)
            << Case.Offset;
    }

    // The same square decides when the tick takes the next waypoint.
    for (const FCase& Case : {Cases[0], Cases[2], Cases[3], Cases[4]})
    {
        SCOPED_TRACE(testing::Message() << Case.Offset);
        ARecordingPrincipal* Principal = BeginPatrol(4, 0.0f);
        // Four waypoints less Start leave three, so one take brings the count to two.
        ASSERT_EQ(Principal->ShortestPath.Num(), 3);
        StandOnNextWaypoint(Principal, Case.Offset);
        Principal->Tick(0.1f);
        EXPECT_EQ(Principal->ShortestPath.Num(), Case.bInside ? 2 : 3);
        // A principal outside the square has taken nothing since begin-play, so TempGoal is still
        // null.
        EXPECT_EQ(Principal->TempGoal, Case.bInside ? Line[1] : nullptr);
    }
}

TEST_F(PrincipalCharacterTest, IdlesAfterTakingAWaypointThatLeavesAnEvenCount)
{
    // One way only: at the goal the way back is not found, so the last take can leave none.
    ARecordingPrincipal* Principal = BeginPatrol(5, 1.0f, false);
    // Five waypoints less Start leave four; the loop then takes one per pass until the route is
    // empty.
    ASSERT_EQ(Principal->ShortestPath.Num(), 4);
    for (const int32 Left : {3, 2, 1, 0})
    {
        SCOPED_TRACE(testing::Message() << Left << " left");
        GEngine->ClearMessages();
        StandOnNextWaypoint(Principal, {20, 0, 0});
        // Cleared by hand so that a true afterwards comes from this frame's take and not from the
        // previous pass.
        Principal->Idle = false;
        Principal->Tick(0.25f);
        ASSERT_EQ(Principal->ShortestPath.Num(), Left);
        const bool bEven = Left % 2 == 0;
        EXPECT_EQ(Principal->Idle, bEven);
        // A take sets the timer to 1.0. With an even count left the rest starts in the same tick
        // and uses up 0.25, giving 0.75; with an odd count the timer stays at 1.0.
        EXPECT_EQ(Principal->TimeToIdle, bEven ? 0.75f : 1.0f) << "each take restarts the rest";
        // Resting means aiming at its own location, which yields a zero direction; otherwise the
        // target is the waypoint just taken.
        EXPECT_EQ(Principal->TargetLocation,
                  bEven ? Principal->GetActorLocation() : Principal->TempGoal->GetActorLocation());
        // A resting frame adds the countdown between the state message and the direction message.
        EXPECT_EQ(MessageTexts().size(), bEven ? 3u : 2u);
    }
}

TEST_F(PrincipalCharacterTest, NoRestMeansHeadingForTempGoalAtOnce)
{
    // Two waypoints left after begin-play: an even count, and nothing to wait for. A rest that is not
    // a number counts as over.
    for (const float IdleTime : {0.0f, NaN})
    {
        SCOPED_TRACE(testing::Message() << "rest " << IdleTime);
        ARecordingPrincipal* Principal = BeginPatrol(3, IdleTime);
        // Starts out resting, so the check below proves that the tick itself ends the rest and
        // walks on in the same frame.
        Principal->Idle = true;
        Principal->Tick(0.1f);
        EXPECT_FALSE(Principal->Idle);
        EXPECT_EQ(Principal->TempGoal, Line[1]);
        EXPECT_EQ(Principal->TargetLocation, Line[1]->GetActorLocation());
        ExpectDirection(Principal->MoveInputs.back().Direction, {1, 0, 0});
    }
}

TEST_F(PrincipalCharacterTest, ARestOfOneSecondInFramesOfPointThreeStandsFourFrames)
{
    // Begin-play takes Start and leaves two waypoints: the principal rests before its first leg.
    ARecordingPrincipal* Principal = BeginPatrol(3, 1.0f);
    const FVector Here = Principal->GetActorLocation();
    const char* Expected[] = {"0.700000 seconds left to idle", "0.400000 seconds left to idle",
                              "0.100000 seconds left to idle", "-0.200000 seconds left to idle"};
    // The timer runs 1.0, 0.7, 0.4, 0.1, -0.2. The fourth frame still stands because it began with
    // 0.1 left; the rest ends in the frame that begins with the timer already below zero.
    for (const char* Text : Expected)
    {
        SCOPED_TRACE(Text);
        GEngine->ClearMessages();
        Principal->Tick(0.3f);
        EXPECT_TRUE(Principal->Idle);
        EXPECT_EQ(Principal->TargetLocation, Here);
        EXPECT_EQ(Principal->MoveInputs.back().Direction, FVector::ZeroVector);
        const auto& Messages = GEngine->GetMessages();
        // State, countdown and direction arrive in this order, so the indexes below depend on it.
        ASSERT_EQ(Messages.size(), 3u);
        EXPECT_EQ(Messages[0].Text, "In Wander State");
        EXPECT_EQ(Messages[1].Text, Text);
        EXPECT_EQ(Messages[1].Key, -1);
        EXPECT_EQ(Messages[1].TimeToDisplay, 0.0f);
        EXPECT_EQ(Messages[1].DisplayColor, FColor(0, 0, 0, 255));
        EXPECT_EQ(Messages[2].Text, "0.000000, 0.000000, 0.000000");
    }
    GEngine->ClearMessages();
    // The fifth frame starts at -0.2: no countdown message, and the principal walks towards
    // Line[1] at walking speed.
    Principal->Tick(0.3f);
    EXPECT_FALSE(Principal->Idle);
    EXPECT_EQ(Principal->TempGoal, Line[1]);
    EXPECT_EQ(Principal->TargetLocation, Line[1]->GetActorLocation());
    EXPECT_EQ(MessageTexts(), (std::vector<FString>{"In Wander State", "1.000000, 0.000000, 0.000000"}));
    EXPECT_EQ(Principal->MoveInputs.back().Scale, Principal->PrincipalWalkSpeed);
}

TEST_F(PrincipalCharacterTest, SeeingThePlayerStopsTheRestWhereItIs)
{
    ATibbetCharacter* Player = SpawnPlayer({0, 2000, 0});
    SpawnLine(3);
    ARecordingPrincipal* Principal = SpawnPrincipal(Line[0]->GetActorLocation(), Line[0], Line[2]);
    Principal->PrincipalIdleTime = 1.0f;
    Principal->Player = Player;
    BeginPlayQuietly();
    Principal->Tick(0.3f);
    Principal->Tick(0.3f);
    // About 0.4 after two frames of 0.3. The rest is then frozen, not cancelled: neither the timer
    // nor Idle may change while the player is seen.
    const float Left = Principal->TimeToIdle;
    ASSERT_TRUE(Principal->Idle);

    Principal->SeesPlayer = true;
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Principal->Tick(0.3f);
        EXPECT_EQ(Principal->TimeToIdle, Left);
        EXPECT_TRUE(Principal->Idle);
        EXPECT_EQ(Principal->ShortestPath.Num(), 2) << "no advancing either";
        // Scale 1 is the running speed, used for the chase in place of the walking speed. The
        // player stands straight along Y, hence the direction (0, 1, 0).
        EXPECT_EQ(Principal->MoveInputs.back().Scale, 1.0f);
        ExpectDirection(Principal->MoveInputs.back().Direction, {0, 1, 0});
    }
}

TEST_F(PrincipalCharacterTest, SeeingThePlayerWithinReachStillTakesNoWaypoint)
{
    SpawnLine(5);
    ARecordingPrincipal* Principal = SpawnPrincipal(Line[0]->GetActorLocation(), Line[0], Line[4]);
    // Within the arrival square of the principal: chasing him puts the target where advancing happens.
    ATibbetCharacter* Player = SpawnPlayer(Line[0]->GetActorLocation() + FVector(30, -20, 0));
    Principal->Player = Player;
    Principal->PrincipalIdleTime = 2.0f;
    BeginPlayQuietly();
    // Four are left, so a single wrongly taken waypoint would show as three.
    ASSERT_EQ(Principal->ShortestPath.Num(), 4);
    // A take would set it back to PrincipalIdleTime.
    Principal->TimeToIdle = 0.5f;
    Principal->SeesPlayer = true;
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        Principal->Tick(0.1f);
        // Moves the player after the tick, for the next frame to chase. Offsets of 40 and 45 both
        // stay under the limit of 50.
        Player->SetActorLocation(Principal->GetActorLocation() + FVector(-40, 45, 0));
        // Guards the premise: if the target were out of reach, the route would stay untouched for
        // the wrong reason.
        ASSERT_TRUE(
            APrincipalCharacter::IsInArrivalSquare(Principal->GetActorLocation(), Principal->TargetLocation));
        EXPECT_EQ(Principal->ShortestPath.Num(), 4) << "frame " << Frame;
        EXPECT_EQ(Principal->TimeToIdle, 0.5f) << "frame " << Frame;
    }
    // The same place without the flag advances at once: the player was close enough all along.
    Principal->SeesPlayer = false;
    // Now the take happens: three are left, and the timer returns to 2.0. Three is odd, so no rest
    // begins and nothing is subtracted from it.
    Principal->Tick(0.1f);
    EXPECT_EQ(Principal->ShortestPath.Num(), 3);
    EXPECT_EQ(Principal->TempGoal, Line[1]);
    EXPECT_EQ(Principal->TimeToIdle, 2.0f);
}

TEST_F(PrincipalCharacterTest, AStunnedPrincipalStandsButStillGivesMovementInput)
{
    for (const bool bSees : {false, true})
    {
        SCOPED_TRACE(bSees ? "seeing the player" : "patrolling");
        ARecordingPrincipal* Principal = BeginPatrol(4, 0.0f);
        // Puts the principal 300 away from its target at Line[0], outside the arrival square.
        // Without the stun it would get a direction other than zero.
        Principal->SetActorLocation({0, 300, 0});
        Principal->ShouldStun = true;
        Principal->SeesPlayer = bSees;
        Principal->Tick(0.1f);
        EXPECT_EQ(Principal->TargetLocation, Principal->GetActorLocation());
        ASSERT_FALSE(Principal->MoveInputs.empty());
        EXPECT_EQ(Principal->MoveInputs.back().Direction, FVector::ZeroVector);
        // The stun removes the direction but not the choice of speed, which still follows
        // SeesPlayer.
        EXPECT_EQ(Principal->MoveInputs.back().Scale,
                  bSees ? Principal->PrincipalRunSpeed : Principal->PrincipalWalkSpeed);
        EXPECT_FALSE(Principal->MoveInputs.back().bForce);
    }
}

// Works out the expected direction with the same steps in the same order, so the result can be
// compared exactly and not within a tolerance. The principal stays at the origin, which makes the
// target itself the seeking force.
TEST_F(PrincipalCharacterTest, DirectionIsHorizontalAndNormalisedAboveTheThreshold)
{
    ARecordingPrincipal* Principal = SpawnPrincipal(FVector::ZeroVector, nullptr, nullptr);
    BeginPlayQuietly();
    struct FCase
    {
        FVector Target;
        float MaxForce;
    };
    const FCase Cases[] = {
        {{300, 400, 1000}, 0.0f},    {{-3, 4, -50}, 0.0f},
        {{0, 0, 500}, 0.0f},         // nothing left once height is dropped
        {{5e-5f, 0, 0}, 0.0f},       // 2.5e-9 squared: passed on as it came
        {{9.999e-5f, 0, 0}, 0.0f},   // 9.998e-9 squared, just below the threshold: passed on
        {{0, -1.0001e-4f, 0}, 0.0f}, // 1.0002e-8 squared, just above it: normalised
        {{5e-5f, 0, 0}, 600.0f},     // lengthened to MaxForce first, then normalised
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Target << " max force " << Case.MaxForce);
        TickTowards(Principal, Case.Target, Case.MaxForce);

        FVector Force = Case.Target;
        // A MaxForce of zero leaves the force at its own length. Otherwise it is stretched to that
        // length: 5e-5 with 600 is multiplied by 1.2e7 and becomes 600, well above the threshold.
        if (Case.MaxForce > 0.0f)
        {
            Force = Force * (Case.MaxForce / Force.Size());
        }
        // Height goes after the stretching and before the length is measured, so (300, 400, 1000)
        // is normalised from 300 and 400 to about (0.6, 0.8, 0).
        Force.Z = 0.0f;
        const float SquareSum = Force.X * Force.X + Force.Y * Force.Y;
        // The comparison is strict and made on the squared length, which avoids a root for tiny
        // forces. A force at or below it keeps its small length.
        if (SquareSum > std::bit_cast<float>(0x322BCC77u))
        {
            const float Scale = FMath::InvSqrt(SquareSum);
            Force.X *= Scale;
            Force.Y *= Scale;
        }
        const FVector Direction = Principal->MoveInputs.back().Direction;
        EXPECT_EQ(Direction, Force);
        EXPECT_EQ(Direction.Z, 0.0f);
        ASSERT_FALSE(GEngine->GetMessages().empty());
        const FOnScreenMessage& Message = GEngine->GetMessages().back();
        EXPECT_EQ(Message.Text, FString::Printf("%f, %f, %f", Direction.X, Direction.Y, Direction.Z));
        EXPECT_TRUE(Message.Text.EndsWith(", 0.000000"));
        EXPECT_EQ(Message.Key, -1);
        EXPECT_EQ(Message.TimeToDisplay, 0.0f);
        EXPECT_EQ(Message.DisplayColor, FColor::Black);
    }
    // The last case is the tiny force with MaxForce 600, so its text shows a full unit direction
    // and not 0.000050.
    EXPECT_EQ(GEngine->GetMessages().back().Text, "1.000000, 0.000000, 0.000000");
}

TEST_F(PrincipalCharacterTest, AHugeFiniteForceKeepsItsDirection)
{
    ARecordingPrincipal* Principal = SpawnPrincipal(FVector::ZeroVector, nullptr, nullptr);
    BeginPlayQuietly();
    struct FCase
    {
        FVector Target;
        float MaxForce;
        FVector Expected;
    };
    // Lengths of about 1.85e19 and more overflow X^2 + Y^2 in a float.
    const FCase Cases[] = {
        {{3, 4, 0}, 1e20f, {0.6f, 0.8f, 0}},   // lengthened to MaxForce
        {{3, -4, 7}, 3e38f, {0.6f, -0.8f, 0}}, // near the largest float
        {{2e19f, 0, 0}, 0.0f, {1, 0, 0}},      // just past the overflow
        {{3e38f, -3e38f, 0}, 0.0f, {0.70710678f, -0.70710678f, 0}},
        {{-1e19f, 1e-10f, 1e30f}, 1e20f, {-1, 0, 0}}, // the small component stays small
        {{1.8e19f, 0, 0}, 0.0f, {1, 0, 0}},           // just before it
        {{Inf, 0, 0}, 0.0f, {0, 0, 0}},               // not finite: no direction
        {{3, 4, 0}, Inf, {0, 0, 0}},
        {{NaN, 4, 0}, 0.0f, {0, 0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Target << " max force " << Case.MaxForce);
        TickTowards(Principal, Case.Target, Case.MaxForce);
        ExpectDirection(Principal->MoveInputs.back().Direction, Case.Expected);
    }
}

TEST_F(PrincipalCharacterTest, SeekWeightDoesNotStopTheSeeking)
{
    ARecordingPrincipal* Principal = SpawnPrincipal(FVector::ZeroVector, nullptr, nullptr);
    // Zero is set before begin-play, yet steering is primed with a seek weight of 1, so the
    // principal still heads for the target.
    Principal->SeekWeight = 0.0f;
    BeginPlayQuietly();
    Principal->SeesPlayer = true;
    Principal->TargetLocation = {0, -700, 0};
    Principal->Tick(0.1f);
    ExpectDirection(Principal->MoveInputs.back().Direction, {0, -1, 0});
}

TEST_F(PrincipalCharacterTest, MovementNeverReceivesANonNumber)
{
    struct FCase
    {
        FVector Target;
        float MaxForce;
    };
    // Covers a non-finite target, a finite one whose squares overflow, a non-finite MaxForce and a
    // target at the principal's own place, where there is no length to divide by.
    const FCase Cases[] = {
        {{Inf, 0, 0}, 0.0f}, {{NaN, 0, 0}, 0.0f}, {{-Inf, Inf, 0}, 0.0f}, {{3e38f, 3e38f, 0}, 0.0f},
        {{100, 0, 0}, NaN},  {{100, 0, 0}, Inf},  {{0, 0, 0}, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Target << " max force " << Case.MaxForce);
        GEngine->ClearMessages();
        ARecordingPrincipal* Principal = SpawnPrincipal(FVector::ZeroVector, nullptr, nullptr);
        Principal->MaxForce = Case.MaxForce;
        // Begins play on this principal alone, since each case adds another to the same world.
        // MaxForce is set above because this call passes it on to steering.
        Principal->BeginPlay();
        // Has to follow BeginPlay, which clears the flag.
        Principal->SeesPlayer = true;
        Principal->TargetLocation = Case.Target;
        Principal->Tick(0.1f);
        ASSERT_FALSE(Principal->MoveInputs.empty());
        EXPECT_TRUE(IsFiniteVector(Principal->MoveInputs.back().Direction))
            << Principal->MoveInputs.back().Direction;
        // Checks the movement's accumulated input as well as the recorded call, since a NaN added
        // to a sum would stay in it.
        EXPECT_TRUE(IsFiniteVector(Principal->GetPendingMovementInputVector()));
        EXPECT_FALSE(GEngine->GetMessages().back().Text.Contains("nan"));
    }
}

TEST_F(PrincipalCharacterTest, ATickBeforeBeginPlayRunsNoStateAndStaysSafe)
{
    ARecordingPrincipal* Principal = SpawnPrincipal({500, 0, 0}, nullptr, nullptr);
    // Nothing has begun play, so the one message expected is the direction; a state would have put
    // its own before it.
    Principal->Tick(0.1f);
    // No state to run, and steering not yet primed (nothing switched on): the principal stands.
    EXPECT_EQ(MessageTexts(), (std::vector<FString>{"0.000000, 0.000000, 0.000000"}));
    ASSERT_EQ(Principal->MoveInputs.size(), 1u);
    EXPECT_EQ(Principal->MoveInputs[0].Direction, FVector::ZeroVector);
    EXPECT_EQ(Principal->MoveInputs[0].Scale, Principal->PrincipalWalkSpeed);
}

TEST_F(PrincipalCharacterTest, ARestEndingWithNoWaypointTakenKeepsTheTarget)
{
    // No route at all: zero waypoints left is even, so the principal rests where it stands.
    ARecordingPrincipal* Principal = SpawnPrincipal({250, 0, 0}, nullptr, nullptr);
    Principal->PrincipalIdleTime = 0.1f;
    // Far outside the arrival square around (250, 0, 0), so arriving plays no part in this test.
    Principal->TargetLocation = {900, 900, 0};
    BeginPlayQuietly();
    // The timer goes from 0.1 to -0.1, but the frame began with time left and so still counts as
    // rest.
    Principal->Tick(0.2f);
    EXPECT_TRUE(Principal->Idle);
    // Set again because the resting frame replaced the target with the principal's own location.
    // With TempGoal null the end of the rest has nowhere to head for and must leave this value
    // alone.
    Principal->TargetLocation = {900, 900, 0};
    Principal->Tick(0.2f);
    EXPECT_FALSE(Principal->Idle);
    EXPECT_EQ(Principal->TempGoal, nullptr);
    EXPECT_EQ(Principal->TargetLocation, FVector(900, 900, 0));
}

TEST_F(PrincipalCharacterTest, WithoutAnEngineObjectNothingIsShownAndTheStepStillRuns)
{
    ARecordingPrincipal* Principal = BeginPatrol(3, 1.0f);
    UEngine* Saved = GEngine;
    // Null just for the tick: the set-up before it and the message check after it both need the
    // engine object.
    GEngine = nullptr;
    Principal->Tick(0.3f);
    GEngine = Saved;
    EXPECT_TRUE(GEngine->GetMessages().empty());
    EXPECT_TRUE(Principal->Idle);
    // Compared with a few rounding steps of slack, as 1.0 less 0.3 in floats need not equal the
    // literal 0.7 exactly.
    EXPECT_FLOAT_EQ(Principal->TimeToIdle, 0.7f);
    // The next waypoint is already chosen while the rest is still running; the target moves to it
    // when the rest ends.
    EXPECT_EQ(Principal->TempGoal, Line[1]);
}
} // namespace
