/*
 * Flies a component along a velocity that gravity changes each tick, and settles what happens when
 * the flight is blocked. BeginPlay fixes the launch velocity once; TickComponent then sweeps the
 * component, and a blocking hit either ends the flight through StopSimulating or bounces it and
 * flies the time left. Hit handlers can run during the sweep, so the owner, the updated component
 * and the velocity are checked again after it.
 */
#include "engine/gameplay/ProjectileMovementComponent.h"

#include "engine/object/ClassBinder.h"
#include "engine/world/Actor.h"
#include "engine/world/HitResult.h"
#include "engine/world/SceneComponent.h"

IMPLEMENT_CLASS(UProjectileMovementComponent, "/Script/Engine", "ProjectileMovementComponent", nullptr,
                CLASS_None)
void UProjectileMovementComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

namespace
{
/// Seconds; shorter remainders are not flown.
constexpr float MinTickTime = 1e-6f;

/// The rotation whose forward axis is Direction, without roll. [Direction non-zero]
FRotator RotationOf(const FVector& Direction)
{
    constexpr float DegreesPerRadian = 180.0f / PI;
    const float Yaw = FMath::Atan2(Direction.Y, Direction.X) * DegreesPerRadian;
    // The horizontal length is never negative, so pitch stays within -90 to 90: (1, 0, 1) gives
    // pitch 45, yaw 0.
    const float Pitch = FMath::Atan2(Direction.Z, Direction.Size2D()) * DegreesPerRadian;
    return FRotator(Pitch, Yaw, 0.0f);
}
} // namespace

UProjectileMovementComponent::UProjectileMovementComponent(const FObjectInitializer& ObjectInitializer)
    : UMovementComponent(ObjectInitializer)
{
    Velocity = FVector(1.0f, 0.0f, 0.0f);
}

void UProjectileMovementComponent::BeginPlay()
{
    Super::BeginPlay();
    if (Velocity.ContainsNaN())
    {
        Velocity = FVector::ZeroVector;
    }
    if (!Velocity.IsZero())
    {
        if (InitialSpeed > 0.0f)
        {
            Velocity = Velocity.GetSafeNormal() * InitialSpeed;
        }
        if (bInitialVelocityInLocalSpace && UpdatedComponent)
        {
            // Rotating after scaling keeps the length, so InitialSpeed still holds.
            Velocity = UpdatedComponent->GetComponentRotation().RotateVector(Velocity);
        }
    }
    else if (InitialSpeed > 0.0f && UpdatedComponent)
    {
        Velocity = UpdatedComponent->GetForwardVector() * InitialSpeed;
    }
    UpdateComponentVelocity();
}

void UProjectileMovementComponent::TickComponent(float DeltaTime)
{
    Super::TickComponent(DeltaTime);
    AActor* Owner = GetOwner();
    if (!UpdatedComponent || !Owner || Owner->IsPendingKillPending() || !FMath::IsFinite(DeltaTime))
    {
        return;
    }
    if (Velocity.ContainsNaN())
    {
        Velocity = FVector::ZeroVector;
    }
    float Remaining = DeltaTime;
    // An unblocked move uses the whole step and ends the loop; further passes come from bounces. A
    // zero or negative DeltaTime flies nothing.
    for (int32 Iteration = 0; Iteration < MaxSimulationIterations && Remaining >= MinTickTime; ++Iteration)
    {
        const float Step = Remaining;
        Remaining = 0.0f;
        const FVector OldVelocity = Velocity;
        // Averaging the old and new velocities gives the exact path under constant gravity while
        // the cap is not reached. From rest at -980 for 0.1 s, the velocity becomes -98, the mean
        // is -49 and the drop is 4.9.
        const FVector NewVelocity = ComputeVelocity(OldVelocity, Step);
        // The mean of two velocities within MaxSpeed is within it too, so the move never outruns it.
        const FVector Delta = (OldVelocity + NewVelocity) * (0.5f * Step);
        const FRotator Rotation = bRotationFollowsVelocity && !NewVelocity.IsZero()
                                      ? RotationOf(NewVelocity)
                                      : UpdatedComponent->GetComponentRotation();
        FHitResult Hit;
        MoveUpdatedComponent(Delta, Rotation, true, &Hit);
        // The move may have destroyed the owner or cleared the component, which a further pass
        // would dereference.
        if (Owner->IsPendingKillPending() || !UpdatedComponent)
        {
            return;
        }
        // A hit handler may have set a velocity of its own: keep it.
        const bool bVelocityKept = Velocity == OldVelocity;
        if (!Hit.bBlockingHit)
        {
            Velocity = bVelocityKept ? NewVelocity : Velocity;
            continue;
        }
        if (bVelocityKept)
        {
            // Hit.Time is the fraction of the move flown, so gravity acts for that part alone:
            // 0.25 of a 0.1 s step is 0.025 s. A hit right at the start adds none.
            Velocity =
                Hit.Time > KINDA_SMALL_NUMBER ? ComputeVelocity(OldVelocity, Step * Hit.Time) : OldVelocity;
        }
        if (!bShouldBounce)
        {
            StopSimulating(Hit);
            return;
        }
        Velocity = ComputeBounceVelocity(Velocity, Hit.Normal);
        if (Velocity.Size() < BounceVelocityStopSimulatingThreshold)
        {
            StopSimulating(Hit);
            return;
        }
        // The unflown part goes to the next pass: a hit at 0.25 of 0.1 s leaves 0.075 s.
        Remaining = Step * (1.0f - Hit.Time);
    }
    UpdateComponentVelocity();
}

void UProjectileMovementComponent::StopSimulating(const FHitResult&)
{
    Velocity = FVector::ZeroVector;
    UpdateComponentVelocity();
    // TickComponent returns early while there is no updated component, so this is what ends the
    // simulation.
    SetUpdatedComponent(nullptr);
}

FVector UProjectileMovementComponent::ComputeVelocity(const FVector& InitialVelocity, float DeltaTime) const
{
    const FVector Gravity(0.0f, 0.0f, GetGravityZ() * ProjectileGravityScale);
    return LimitVelocity(InitialVelocity + Gravity * DeltaTime);
}

FVector UProjectileMovementComponent::LimitVelocity(const FVector& V) const
{
    return MaxSpeed > 0.0f ? ClampToMaxSize(V, MaxSpeed) : V;
}

FVector UProjectileMovementComponent::ComputeBounceVelocity(const FVector& InVelocity,
                                                            const FVector& Normal) const
{
    // Normal must have unit length for this to be the part of the velocity that points into the
    // surface.
    const FVector Into = Normal * (InVelocity | Normal);
    const FVector Along = InVelocity - Into;
    // Subtracting Into reverses it. With the defaults, (100, 0, -100) on a floor with normal (0,
    // 0, 1) becomes (80, 0, 60).
    return Along * (1.0f - Friction) - Into * Bounciness;
}
