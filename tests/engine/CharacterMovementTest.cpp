/*
 * Drives characters through a simulated world frame by frame and checks speed, position and
 * movement mode after walking, braking, falling, hitting a wall, swimming and flying. Tests place
 * boxes or a floor, begin play, spawn a character and then advance the world, either with Walk,
 * which feeds input before each tick, or with Step, which feeds none. Expected values assume 60
 * frames a second, so frame counts stand for times: 90 frames are 1.5 s. Resting places and
 * repeated runs are compared exactly, while speeds and heights above the floor get small
 * tolerances.
 */
#include "tests/engine/WorldFixture.h"

#include <cmath>
#include <limits>

namespace
{
/// Capsule half height of the engine's character.
constexpr float StandingZ = 88.0f;

class CharacterMovementTest : public FWorldFixture
{
protected:
    ATestCharacter* SpawnCharacter(const FVector& Location, const char* Name = "Walker")
    {
        auto* Character = Spawn<ATestCharacter>(Location, FRotator(), Name);
        Character->bLogInput = false;
        return Character;
    }

    /// Frames of movement input along Direction times Scale.
    void Walk(ATestCharacter* Character, const FVector& Direction, float Scale, int32 Frames)
    {
        // Input has to be added again before every tick: a frame without it counts as no input,
        // and the character brakes.
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Character->AddMovementInput(Direction, Scale);
            World->Tick();
        }
    }

    static UCharacterMovementComponent* Movement(ACharacter* Character)
    {
        return Character->GetCharacterMovement();
    }
};

TEST_F(CharacterMovementTest, WalkingReachesTheInputsShareOfMaxWalkSpeed)
{
    struct FCase
    {
        FVector Direction;
        float Scale;
        FVector ExpectedVelocity;
    };
    // Input longer than one unit is cut to unit length, so scale 2 still gives 600, and so does
    // 1e30, whose square overflows a float. Shorter input keeps its share: 0.5 gives 300. The
    // direction (0.6, 0, 0.8) already has length 1 and walking then drops its vertical part,
    // leaving 0.6 * 600 = 360 rather than 600.
    const FCase Cases[] = {
        {FVector(1.0f, 0.0f, 0.0f), 1.0f, FVector(600.0f, 0.0f, 0.0f)},
        {FVector(1.0f, 0.0f, 0.0f), 0.5f, FVector(300.0f, 0.0f, 0.0f)},
        {FVector(1.0f, 0.0f, 0.0f), 2.0f, FVector(600.0f, 0.0f, 0.0f)},
        {FVector(0.0f, 1.0f, 0.0f), -1.0f, FVector(0.0f, -600.0f, 0.0f)},
        {FVector(0.6f, 0.0f, 0.8f), 1.0f, FVector(360.0f, 0.0f, 0.0f)},
        {FVector(1e30f, 0.0f, 0.0f), 1.0f, FVector(600.0f, 0.0f, 0.0f)},
    };
    SpawnFloor();
    World->BeginPlay();
    float Y = 0.0f;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Direction.ToString().ToStd() + " x " + std::to_string(Case.Scale));
        // A lane of its own for each case. Even the one walking toward -Y covers at most 900 units
        // in its 1.5 s, less than the 1000 between lanes.
        Y += 1000.0f;
        ATestCharacter* Character = SpawnCharacter(FVector(0.0f, Y, StandingZ));
        Walk(Character, Case.Direction, Case.Scale, 90);
        const FVector Velocity = Movement(Character)->Velocity;
        EXPECT_NEAR(Velocity.X, Case.ExpectedVelocity.X, 1e-2f);
        EXPECT_NEAR(Velocity.Y, Case.ExpectedVelocity.Y, 1e-2f);
        EXPECT_EQ(Velocity.Z, 0.0f) << "walking is horizontal";
        EXPECT_EQ(Character->GetVelocity(), Velocity);
        EXPECT_TRUE(Movement(Character)->IsMovingOnGround());
        EXPECT_NEAR(Character->GetActorLocation().Z, StandingZ, 0.4f) << "kept just above the floor";
        // 1.5 s, most of it at full speed.
        EXPECT_GT(FVector(Character->GetActorLocation().X, Character->GetActorLocation().Y - Y, 0.0f).Size(),
                  1.2f * Case.ExpectedVelocity.Size());
        Character->Destroy();
    }
}

TEST_F(CharacterMovementTest, WithoutInputBrakingStopsTheCharacter)
{
    SpawnFloor();
    World->BeginPlay();
    ATestCharacter* Character = SpawnCharacter(FVector(0.0f, 0.0f, StandingZ));
    Walk(Character, FVector(1.0f, 0.0f, 0.0f), 1.0f, 60);
    // The braking checks below mean nothing unless the character starts from full speed, so the
    // test ends here if it does not.
    ASSERT_NEAR(Movement(Character)->Velocity.X, 600.0f, 1e-2f);
    Step(1);
    const float AfterOneFrame = Movement(Character)->Velocity.X;
    EXPECT_GT(AfterOneFrame, 0.0f);
    // A deceleration of 2048 alone would take about 34 off in one frame, leaving 565.9. The speed
    // must drop further than that, so something besides the constant deceleration has to slow it
    // too.
    EXPECT_LT(AfterOneFrame, 600.0f - 2048.0f / 60.0f);
    Step(14);
    // With the single frame above this makes 15 frames. The velocity must be exactly zero, not
    // merely small, or the character would creep and fail the position check that follows.
    EXPECT_EQ(Movement(Character)->Velocity, FVector::ZeroVector) << "stopped within a quarter second";
    const FVector Stopped = Character->GetActorLocation();
    Step(30);
    EXPECT_EQ(Character->GetActorLocation(), Stopped);
}

TEST_F(CharacterMovementTest, ACharacterInTheAirFallsAndLandsOnTheFloor)
{
    SpawnFloor();
    World->BeginPlay();
    ATestCharacter* Character = SpawnCharacter(FVector(0.0f, 0.0f, 500.0f));
    Step(1);
    EXPECT_TRUE(Movement(Character)->IsFalling());
    int32 Frames = 1;
    // The limit on frames ends the loop even if the character never lands; the range checked below
    // then fails.
    while (Movement(Character)->IsFalling() && Frames < 200)
    {
        Step(1);
        ++Frames;
    }
    // 412 units under gravity take about 0.92 s.
    EXPECT_GE(Frames, 54);
    // A fall of 412 at 980 takes sqrt(2 * 412 / 980) = 0.917 s, or 55 frames. The range leaves
    // room for the frame in which falling begins and for the one that lands.
    EXPECT_LE(Frames, 59);
    EXPECT_TRUE(Movement(Character)->IsMovingOnGround());
    EXPECT_EQ(Movement(Character)->Velocity.Z, 0.0f);
    EXPECT_NEAR(Character->GetActorLocation().Z, StandingZ, 0.4f);
    Step(30);
    EXPECT_NEAR(Character->GetActorLocation().Z, StandingZ, 0.4f) << "and stays there";
}

TEST_F(CharacterMovementTest, WithNoFloorUnderItACharacterKeepsFalling)
{
    SpawnFloor();
    World->BeginPlay();
    ATestCharacter* Character = SpawnCharacter(FVector(50000.0f, 0.0f, StandingZ));
    // One frame to start falling, then 60 of gravity. A second of falling covers about 490 units,
    // so the 400 asked for below leaves some slack.
    Step(61);
    EXPECT_TRUE(Movement(Character)->IsFalling());
    EXPECT_NEAR(Movement(Character)->Velocity.Z, -980.0f, 1.0f)
        << "a second of gravity after the first frame";
    EXPECT_LT(Character->GetActorLocation().Z, StandingZ - 400.0f);
}

TEST_F(CharacterMovementTest, WalkingOffALedgeFalls)
{
    // A floor ending at X = 100.
    SpawnBox(FVector(-500.0f, 0.0f, -50.0f), FVector(600.0f, 600.0f, 50.0f), "Ledge");
    World->BeginPlay();
    ATestCharacter* Character = SpawnCharacter(FVector(0.0f, 0.0f, StandingZ));
    // At no more than 10 units a frame, ten frames cannot carry it past X = 100, so it must still
    // be on the ground here.
    Walk(Character, FVector(1.0f, 0.0f, 0.0f), 1.0f, 10);
    EXPECT_TRUE(Movement(Character)->IsMovingOnGround());
    Walk(Character, FVector(1.0f, 0.0f, 0.0f), 1.0f, 40);
    EXPECT_TRUE(Movement(Character)->IsFalling());
    EXPECT_LT(Character->GetActorLocation().Z, StandingZ - 10.0f);
    EXPECT_GT(Character->GetActorLocation().X, 100.0f);
}

TEST_F(CharacterMovementTest, AWallStopsTheCharacterAndItSlidesAlong)
{
    SpawnFloor();
    // Its -X face at X = 300.
    auto* Wall = SpawnBox(FVector(350.0f, 0.0f, 100.0f), FVector(50.0f, 2000.0f, 100.0f), "Wall");
    World->BeginPlay();
    ATestCharacter* Character = SpawnCharacter(FVector(0.0f, 0.0f, StandingZ));
    Walk(Character, FVector(1.0f, 0.0f, 0.0f), 1.0f, 60);
    // The capsule's radius is 34, so its centre stops that far short of the wall's face, at 266.
    EXPECT_NEAR(Character->GetActorLocation().X, 300.0f - 34.0f, 1e-2f);
    // The speed into the wall must go as well, not just the movement.
    EXPECT_NEAR(Movement(Character)->Velocity.X, 0.0f, 1e-3f);
    EXPECT_GT(Character->CapsuleHits, 0);

    // Pushing at 45 degrees puts about 0.71 of the input along the wall, some 424 units over a
    // second at full speed.
    Walk(Character, FVector(1.0f, 1.0f, 0.0f).GetSafeNormal(), 1.0f, 60);
    EXPECT_NEAR(Character->GetActorLocation().X, 300.0f - 34.0f, 1e-2f) << "held at the wall";
    EXPECT_GT(Character->GetActorLocation().Y, 300.0f) << "sliding along it";
    EXPECT_NE(Wall, nullptr);
}

TEST_F(CharacterMovementTest, SwimmingAndFlyingFollowTheInputUpAndDown)
{
    struct FCase
    {
        EMovementMode Mode;
        FVector Input;
        float MaxSpeed;
    };
    // Unlike walking, these modes keep the vertical part of the input: the (0.6, 0, 0.8) that
    // walking flattens must here move the character at full speed along its whole direction.
    const FCase Cases[] = {
        {MOVE_Flying, FVector(0.0f, 0.0f, 1.0f), 600.0f},
        {MOVE_Flying, FVector(0.0f, 0.0f, -1.0f), 600.0f},
        {MOVE_Swimming, FVector(0.6f, 0.0f, 0.8f), 300.0f},
    };
    World->BeginPlay();
    float Y = 0.0f;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Input.ToString().ToStd());
        Y += 1000.0f;
        const FVector Start(0.0f, Y, 1000.0f);
        ATestCharacter* Character = SpawnCharacter(Start);
        Movement(Character)->SetMovementMode(Case.Mode);
        Walk(Character, Case.Input, 1.0f, 120);
        const FVector Velocity = Movement(Character)->Velocity;
        EXPECT_NEAR(Velocity.Size(), Case.MaxSpeed, 1.0f);
        EXPECT_NEAR(Velocity.GetSafeNormal().Z, Case.Input.Z, 1e-3f);
        // Multiplying by the input's Z lets one check serve both ways: a descent times -1 is
        // positive. For swimming, 200 / 0.8 means a climb of at least 250.
        EXPECT_GT((Character->GetActorLocation().Z - Start.Z) * Case.Input.Z, 200.0f);
        EXPECT_EQ(Movement(Character)->MovementMode, Case.Mode);
    }

    ATestCharacter* Hovering = SpawnCharacter(FVector(0.0f, -1000.0f, 1000.0f), "Hovering");
    Movement(Hovering)->SetMovementMode(MOVE_Flying);
    Step(60);
    EXPECT_EQ(Hovering->GetActorLocation(), FVector(0.0f, -1000.0f, 1000.0f)) << "no gravity while flying";
}

TEST_F(CharacterMovementTest, InputThatIsNotFiniteNeverReachesTheWorld)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    struct FCase
    {
        FVector Direction;
        float Scale;
    };
    // The product of direction and scale is not finite in any of these, even where both factors
    // are: 1e30 * 1e30 overflows to infinity. A zero direction times infinity gives NaN.
    const FCase Cases[] = {
        {FVector(NaN, 0.0f, 0.0f), 1.0f},
        {FVector(1.0f, 0.0f, 0.0f), NaN},
        {FVector(1.0f, 0.0f, 0.0f), Inf},
        {FVector(-Inf, 0.0f, 0.0f), 1.0f},
        {FVector(), Inf},
        {FVector(1e30f, 0.0f, 0.0f), 1e30f},
    };
    SpawnFloor();
    World->BeginPlay();
    float Y = 0.0f;
    for (const FCase& Case : Cases)
    {
        Y += 500.0f;
        SCOPED_TRACE(Y);
        ATestCharacter* Character = SpawnCharacter(FVector(0.0f, Y, StandingZ));
        // The control: the same start mirrored across Y = 0, given no input at all.
        ATestCharacter* Still = SpawnCharacter(FVector(0.0f, -Y, StandingZ), "");
        for (int32 Frame = 0; Frame < 30; ++Frame)
        {
            Character->AddMovementInput(Case.Direction, Case.Scale);
            // The same input also goes straight to the movement component, already multiplied, so
            // both ways in are tried.
            Movement(Character)->AddInputVector(Case.Direction * Case.Scale);
            World->Tick();
        }
        EXPECT_FALSE(Character->GetActorLocation().ContainsNaN());
        EXPECT_FALSE(Movement(Character)->Velocity.ContainsNaN());
        // Taking each one's own Y away brings both to the same origin, where they must match
        // exactly.
        EXPECT_EQ(Character->GetActorLocation() - FVector(0.0f, Y, 0.0f),
                  Still->GetActorLocation() + FVector(0.0f, Y, 0.0f))
            << "bad input moves it no more than no input";
    }

    ATestCharacter* Poisoned = SpawnCharacter(FVector(0.0f, 0.0f, StandingZ), "Poisoned");
    // Written directly into the velocity, past any check on input, so the movement itself has to
    // recover from it.
    Movement(Poisoned)->Velocity = FVector(NaN, Inf, 0.0f);
    Step(5);
    EXPECT_EQ(Movement(Poisoned)->Velocity, FVector::ZeroVector);
    EXPECT_FALSE(Poisoned->GetActorLocation().ContainsNaN());
}

TEST_F(CharacterMovementTest, TheSameInputsGiveTheSameWorldBitForBit)
{
    auto Play = [](UWorld* InWorld)
    {
        InWorld
            ->SpawnActor<AStaticBoxActor>(AStaticBoxActor::StaticClass(), FVector(0.0f, 0.0f, -50.0f),
                                          FRotator())
            ->BoxExtent = FVector(5000.0f, 5000.0f, 50.0f);
        InWorld->SpawnActor<AStaticBoxActor>(AStaticBoxActor::StaticClass(), FVector(400.0f, 0.0f, 100.0f),
                                             FRotator());
        auto* Character = InWorld->SpawnActor<ATestCharacter>(ATestCharacter::StaticClass(),
                                                              FVector(0.0f, 0.0f, 300.0f), FRotator());
        Character->bLogInput = false;
        InWorld->BeginPlay();
        for (int32 Frame = 0; Frame < 300; ++Frame)
        {
            // Worked out from the frame number alone, so both runs get identical input. Over 300
            // frames the direction turns through 15 radians, a little more than two full circles.
            const float Angle = float(Frame) * 0.05f;
            Character->AddMovementInput(FVector(std::cos(Angle), std::sin(Angle), 0.0f), 1.0f);
            InWorld->Tick();
        }
        return Character->GetActorLocation();
    };
    // A second world, so that nothing left from the first run can affect the second. The test
    // creates it and so destroys it; the location returned by Play is a copy and outlives it.
    UWorld* Other = NewObject<UWorld>();
    const FVector First = Play(World);
    const FVector Second = Play(Other);
    DestroyObject(Other);
    EXPECT_EQ(First, Second);
}
} // namespace
