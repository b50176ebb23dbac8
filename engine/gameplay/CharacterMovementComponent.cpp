/*
 * Moves a pawn's body each tick by walking, falling, swimming or flying. TickComponent turns
 * pending input into Acceleration and AnalogInputModifier, and the function for the current mode
 * has CalcVelocity update Velocity, then moves the body and takes out velocity that runs into
 * surfaces. Walking ends with a floor search that either holds the body just above the floor or
 * switches to falling; falling returns to walking on a walkable hit. FloorArea is kept between
 * ticks so that level moves and floor checks can skip sweeps.
 */
#include "engine/gameplay/CharacterMovementComponent.h"

#include "engine/gameplay/Pawn.h"
#include "engine/object/ClassBinder.h"
#include "engine/world/HitResult.h"
#include "engine/world/PrimitiveComponent.h"
#include "engine/world/World.h"

IMPLEMENT_CLASS(UCharacterMovementComponent, "/Script/Engine", "CharacterMovementComponent", nullptr,
                CLASS_None)
void UCharacterMovementComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

namespace
{
/// Seconds; shorter steps are not simulated.
constexpr float MinTickTime = 1e-6f;
/// Braking runs in steps of at most this many seconds, so that long frames brake alike.
constexpr float MaxBrakingStep = 1.0f / 33.0f;
/// Below this speed braking stops the character outright. [cm/s]
constexpr float BrakeToStopVelocity = 10.0f;
/// How far below the body the floor is looked for. [cm]
constexpr float FloorCheckDistance = 2.4f;
/// The gap kept between the body and the floor, and the band left alone. [cm]
constexpr float FloorGap = 0.25f;
constexpr float MinFloorGap = 0.1f;
constexpr float MaxFloorGap = 0.4f;
} // namespace

UCharacterMovementComponent::UCharacterMovementComponent(const FObjectInitializer& ObjectInitializer)
    : UPawnMovementComponent(ObjectInitializer)
{
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode)
{
    MovementMode = NewMovementMode;
    if (MovementMode == MOVE_Walking)
    {
        Velocity.Z = 0.0f;
    }
}

float UCharacterMovementComponent::GetMaxSpeed() const
{
    switch (MovementMode)
    {
    case MOVE_Walking:
    case MOVE_Falling:
        return MaxWalkSpeed;
    case MOVE_Swimming:
        return MaxSwimSpeed;
    case MOVE_Flying:
        return MaxFlySpeed;
    case MOVE_None:
        break;
    }
    return 0.0f;
}

void UCharacterMovementComponent::TickComponent(float DeltaTime)
{
    Super::TickComponent(DeltaTime);
    APawn* Pawn = GetPawnOwner();
    // This return comes before ConsumeInputVector, so a skipped tick does not consume pending
    // input. The finite test is needed as well because a NaN would pass the comparison with
    // MinTickTime.
    if (!UpdatedComponent || !Pawn || Pawn->IsPendingKillPending() || !FMath::IsFinite(DeltaTime) ||
        DeltaTime < MinTickTime)
    {
        return;
    }
    FVector Input = ConsumeInputVector();
    if (MovementMode == MOVE_Walking || MovementMode == MOVE_Falling)
    {
        Input.Z = 0.0f;
    }
    Acceleration = ClampToMaxSize(Input, 1.0f) * MaxAcceleration;
    AnalogInputModifier =
        MaxAcceleration > 0.0f ? FMath::Clamp(Acceleration.Size() / MaxAcceleration, 0.0f, 1.0f) : 0.0f;
    // Clamp returns a NaN unchanged, because both of its comparisons are false, so the modifier
    // needs its own check.
    if (Acceleration.ContainsNaN() || !FMath::IsFinite(AnalogInputModifier))
    {
        Acceleration = FVector::ZeroVector;
        AnalogInputModifier = 0.0f;
    }
    if (Velocity.ContainsNaN())
    {
        Velocity = FVector::ZeroVector;
    }
    PerformMovement(DeltaTime);
    if (Velocity.ContainsNaN())
    {
        Velocity = FVector::ZeroVector;
    }
    UpdateComponentVelocity();
}

void UCharacterMovementComponent::PerformMovement(float DeltaTime)
{
    switch (MovementMode)
    {
    case MOVE_Walking:
        PhysWalking(DeltaTime);
        break;
    case MOVE_Falling:
        PhysFalling(DeltaTime);
        break;
    case MOVE_Swimming:
        PhysFluid(DeltaTime, BrakingDecelerationSwimming);
        break;
    case MOVE_Flying:
        PhysFluid(DeltaTime, BrakingDecelerationFlying);
        break;
    case MOVE_None:
        break;
    }
}

void UCharacterMovementComponent::PhysWalking(float DeltaTime)
{
    Velocity.Z = 0.0f;
    CalcVelocity(DeltaTime, GroundFriction, false, BrakingDecelerationWalking);
    FHitResult Hit;
    const bool bBodiesNearChecked = MoveAndSlide(Velocity * DeltaTime, true, Hit);
    if (GetPawnOwner()->IsPendingKillPending() || MovementMode != MOVE_Walking)
    {
        return;
    }
    float FloorDistance = 0.0f;
    if (!FindFloor(FloorDistance, bBodiesNearChecked))
    {
        SetMovementMode(MOVE_Falling);
        return;
    }
    KeepAboveFloor(FloorDistance);
}

void UCharacterMovementComponent::PhysFalling(float DeltaTime)
{
    const FVector OldVelocity = Velocity;
    const FVector InputAcceleration = Acceleration;
    // CalcVelocity reads the member, so the level, air-controlled acceleration is swapped in for
    // the call and the full input put back afterwards.
    Acceleration = FVector(Acceleration.X, Acceleration.Y, 0.0f) * AirControl;
    // With Z at zero, the speed limit and braking act on horizontal motion alone; gravity is added
    // to the saved Z below.
    Velocity.Z = 0.0f;
    CalcVelocity(DeltaTime, 0.0f, false, BrakingDecelerationFalling);
    Acceleration = InputAcceleration;
    const float FallLimit = FMath::Max(TerminalVelocity, 0.0f);
    // The limit holds upward as well as downward. From rest with gravity -980, scale 1, a 0.1 s
    // step and a limit above 98, Z becomes -98 and the mean velocity of -49 moves the body 4.9 cm
    // down.
    Velocity.Z =
        FMath::Clamp(OldVelocity.Z + GetGravityZ() * GravityScale * DeltaTime, -FallLimit, FallLimit);

    // The mean of the old and new velocity: exact for constant gravity.
    const FVector Delta = (OldVelocity + Velocity) * (0.5f * DeltaTime);
    FHitResult Hit;
    SafeMoveUpdatedComponent(Delta, UpdatedComponent->GetComponentRotation(), true, Hit);
    if (!Hit.bBlockingHit || GetPawnOwner()->IsPendingKillPending())
    {
        return;
    }
    if (IsWalkable(Hit))
    {
        ProcessLanded();
        return;
    }
    RemoveVelocityInto(Hit.Normal);
    FHitResult SlideHit;
    SlideAlongSurface(Delta, Hit.Time, Hit.Normal, SlideHit);
    if (!SlideHit.bBlockingHit || GetPawnOwner()->IsPendingKillPending())
    {
        return;
    }
    if (IsWalkable(SlideHit))
    {
        ProcessLanded();
        return;
    }
    RemoveVelocityInto(SlideHit.Normal);
}

// Shared by swimming and flying, which pass their own braking. In CalcVelocity the halved friction
// acts twice: once while braking or turning, once as drag on the whole velocity.
void UCharacterMovementComponent::PhysFluid(float DeltaTime, float BrakingDeceleration)
{
    CalcVelocity(DeltaTime, 0.5f * FluidFriction, true, BrakingDeceleration);
    FHitResult Hit;
    MoveAndSlide(Velocity * DeltaTime, false, Hit);
}

void UCharacterMovementComponent::CalcVelocity(float DeltaTime, float Friction, bool bFluid,
                                               float BrakingDeceleration)
{
    const float MaxInputSpeed = GetMaxSpeed() * AnalogInputModifier;
    const float MaxInputSpeedSquared = MaxInputSpeed * MaxInputSpeed;
    const bool bOverMax = Velocity.SizeSquared() > MaxInputSpeedSquared;
    // Braking runs without input, and also above the limit, for example when a body at 600 has its
    // input halved and the limit drops to 300.
    if (Acceleration.IsZero() || bOverMax)
    {
        const FVector OldVelocity = Velocity;
        ApplyVelocityBraking(DeltaTime, Friction, BrakingDeceleration);
        // Braking toward a lower limit stops at the limit while the input still pushes forward.
        if (bOverMax && Velocity.SizeSquared() < MaxInputSpeedSquared && (Acceleration | OldVelocity) > 0.0f)
        {
            Velocity = OldVelocity.GetSafeNormal() * MaxInputSpeed;
        }
    }
    else
    {
        // Friction turns the velocity toward the input without changing its size.
        const FVector Direction = Acceleration.GetSafeNormal();
        const float Speed = Velocity.Size();
        // The factor is the share of the way to the input direction: friction 8 over 0.05 s gives
        // 0.4. Capping it at 1 keeps long steps from overshooting.
        Velocity = Velocity - (Velocity - Direction * Speed) * FMath::Min(DeltaTime * Friction, 1.0f);
    }
    if (bFluid)
    {
        Velocity = Velocity * (1.0f - FMath::Min(Friction * DeltaTime, 1.0f));
    }
    const float SpeedSquared = Velocity.SizeSquared();
    // A velocity still above the limit after braking keeps its present size as the cap, so
    // acceleration can steer it but not speed it up, and it is not cut down at once.
    const float Limit = SpeedSquared > MaxInputSpeedSquared ? FMath::Sqrt(SpeedSquared) : MaxInputSpeed;
    Velocity = ClampToMaxSize(Velocity + Acceleration * DeltaTime, Limit);
}

void UCharacterMovementComponent::ApplyVelocityBraking(float DeltaTime, float Friction,
                                                       float BrakingDeceleration)
{
    Friction = FMath::Max(Friction, 0.0f);
    BrakingDeceleration = FMath::Max(BrakingDeceleration, 0.0f);
    if (Velocity.IsZero() || DeltaTime < MinTickTime || (Friction == 0.0f && BrakingDeceleration == 0.0f))
    {
        return;
    }
    const FVector OldVelocity = Velocity;
    const FVector ReverseAcceleration = Velocity.GetSafeNormal() * -BrakingDeceleration;
    float Remaining = DeltaTime;
    while (Remaining >= MinTickTime)
    {
        // Halving the rest avoids a tiny last step: 0.1 s with friction runs as about 0.0303,
        // 0.0303, 0.0197 and 0.0197. Without friction the deceleration is constant, so one step is
        // enough.
        const float Step = (Remaining > MaxBrakingStep && Friction > 0.0f)
                               ? FMath::Min(MaxBrakingStep, Remaining * 0.5f)
                               : Remaining;
        Remaining -= Step;
        Velocity = Velocity + (Velocity * -Friction + ReverseAcceleration) * Step;
        // Braking never reverses the motion.
        if ((Velocity | OldVelocity) <= 0.0f)
        {
            Velocity = FVector::ZeroVector;
            return;
        }
    }
    // Both limits are on the square: 1e-4 means 0.01 cm/s, and the 10 cm/s cutoff compares with
    // 100. The larger cutoff applies only with a braking deceleration.
    const float SpeedSquared = Velocity.SizeSquared();
    if (SpeedSquared <= KINDA_SMALL_NUMBER ||
        (BrakingDeceleration > 0.0f && SpeedSquared <= BrakeToStopVelocity * BrakeToStopVelocity))
    {
        Velocity = FVector::ZeroVector;
    }
}

// Returns true only when the floor area showed the level move to be clear, which PhysWalking
// passes on to FindFloor; false says nothing about whether the body moved.
bool UCharacterMovementComponent::MoveAndSlide(const FVector& Delta, bool bHorizontal, FHitResult& OutHit)
{
    OutHit = FHitResult();
    if (Delta.IsZero())
    {
        return false;
    }
    const FRotator Rotation = UpdatedComponent->GetComponentRotation();
    // Over the floor's area, with nothing else near, a level move meets nothing: no sweep needed.
    const auto* Body = Cast<UPrimitiveComponent>(UpdatedComponent);
    const UWorld* World = GetWorld();
    const FVector Start = UpdatedComponent->GetComponentLocation();
    const bool bClear =
        bHorizontal && Body && World && World->IsMoveClearInFloorArea(*Body, Start, Start + Delta, FloorArea);
    SafeMoveUpdatedComponent(Delta, Rotation, !bClear, OutHit);
    if (bClear)
    {
        return true;
    }
    if (!OutHit.bBlockingHit || GetPawnOwner()->IsPendingKillPending())
    {
        return false;
    }
    FVector Normal = OutHit.Normal;
    if (bHorizontal)
    {
        // Flattening makes a slope act as an upright wall: (0.6, 0, 0.8) becomes (1, 0, 0), so the
        // slide gets no upward slope to follow. A vertical normal becomes zero and ends the move
        // below.
        Normal = FVector(Normal.X, Normal.Y, 0.0f).GetSafeNormal();
    }
    if (Normal.IsZero())
    {
        return false;
    }
    RemoveVelocityInto(Normal);
    FHitResult SlideHit;
    SlideAlongSurface(Delta, OutHit.Time, Normal, SlideHit);
    if (!SlideHit.bBlockingHit)
    {
        return false;
    }
    // A second surface (a corner): stop moving into it as well.
    const FVector SecondNormal =
        bHorizontal ? FVector(SlideHit.Normal.X, SlideHit.Normal.Y, 0.0f).GetSafeNormal() : SlideHit.Normal;
    RemoveVelocityInto(SecondNormal);
    return false;
}

void UCharacterMovementComponent::RemoveVelocityInto(const FVector& Normal)
{
    // Normal must have unit length. Velocity (100, 50, 0) against (-1, 0, 0) gives Into = -100 and
    // leaves (0, 50, 0); motion away from the surface is untouched.
    const float Into = Velocity | Normal;
    if (Into < 0.0f)
    {
        Velocity -= Normal * Into;
    }
}

// Writes OutFloorDistance only when it returns true, so callers must test the result first.
bool UCharacterMovementComponent::FindFloor(float& OutFloorDistance, bool bBodiesNearChecked)
{
    const auto* Body = Cast<UPrimitiveComponent>(UpdatedComponent);
    const UWorld* World = GetWorld();
    if (!Body || !World)
    {
        return false;
    }
    const FVector Start = Body->GetComponentLocation();
    const FVector End = Start - FVector(0.0f, 0.0f, FloorCheckDistance);
    FHitResult Hit;
    if (World->IsInFloorArea(*Body, Start, End, FloorArea, bBodiesNearChecked))
    {
        // The contact the sweep would find: the one the area was found for.
        Hit.bBlockingHit = true;
        Hit.Time = FloorArea.Time;
        Hit.ImpactNormal = FVector::UpVector;
    }
    else
    {
        const bool bHit = World->SweepComponent(Hit, *Body, Start, End);
        // Called before the miss is handled, so FloorArea is worked out anew whenever the old one
        // did not apply.
        World->FindFloorArea(*Body, Start, End, Hit, FloorArea);
        if (!bHit)
        {
            return false;
        }
    }
    if (!IsWalkable(Hit))
    {
        return false;
    }
    // Time is the fraction of the 2.4 cm search, so 0.5 means 1.2 cm. A body that starts inside
    // the floor gets a negative distance, which makes KeepAboveFloor lift it out.
    OutFloorDistance = Hit.bStartPenetrating ? -Hit.PenetrationDepth : Hit.Time * FloorCheckDistance;
    return true;
}

void UCharacterMovementComponent::KeepAboveFloor(float FloorDistance)
{
    // The band avoids small corrections on every tick. Outside it the body goes to 0.25: at 1.0 it
    // drops 0.75, at -0.5 it rises 0.75.
    if (FloorDistance >= MinFloorGap && FloorDistance <= MaxFloorGap)
    {
        return;
    }
    // The floor search swept this far without meeting anything else: no sweep needed.
    UpdatedComponent->SetWorldLocation(UpdatedComponent->GetComponentLocation() +
                                       FVector(0.0f, 0.0f, FloorGap - FloorDistance));
}

bool UCharacterMovementComponent::IsWalkable(const FHitResult& Hit) const
{
    return Hit.bBlockingHit && Hit.ImpactNormal.Z >= WalkableFloorZ;
}

void UCharacterMovementComponent::ProcessLanded()
{
    // Clears the fall speed first; the floor search then sets the gap at once instead of leaving
    // it to the next walking tick.
    SetMovementMode(MOVE_Walking);
    float FloorDistance = 0.0f;
    if (FindFloor(FloorDistance))
    {
        KeepAboveFloor(FloorDistance);
    }
}
