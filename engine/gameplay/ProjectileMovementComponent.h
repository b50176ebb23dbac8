#pragma once

#include "engine/gameplay/MovementComponent.h"

/// Moves a projectile along its velocity under gravity, stopping or bouncing at blocking hits.
///
/// Begin-play sets the launch velocity: a non-zero Velocity (the default (1, 0, 0) included, in the
/// updated component's frame while bInitialVelocityInLocalSpace) keeps its direction and takes
/// InitialSpeed when that is above 0; a zero Velocity becomes the updated component's forward axis
/// times InitialSpeed. So a projectile that nobody aims flies forward.
///
/// Each tick: gravity times ProjectileGravityScale, the speed kept at or below MaxSpeed (when above 0),
/// then a swept move of the updated component's body by the mean of the old and new velocity, facing
/// along the velocity when bRotationFollowsVelocity. A blocking hit is dispatched at the contact; then
/// without bShouldBounce the projectile stops there for good (zero velocity, no updated component),
/// with it the velocity is reflected and the rest of the tick is flown.
class UProjectileMovementComponent : public UMovementComponent
{
    DECLARE_CLASS(UProjectileMovementComponent, UMovementComponent)
    explicit UProjectileMovementComponent(const FObjectInitializer& ObjectInitializer);

    /// Speed along the initial velocity's direction at begin-play, when set. [cm/s]
    float InitialSpeed = 0.0f;
    /// Cap on speed; 0 means no cap. [cm/s]
    float MaxSpeed = 0.0f;
    /// Turns the updated component to face along its velocity.
    bool bRotationFollowsVelocity = false;
    bool bShouldBounce = false;
    /// Multiplies the world's gravity.
    float ProjectileGravityScale = 1.0f;
    /// The velocity set before begin-play is in the updated component's frame (X forward).
    bool bInitialVelocityInLocalSpace = true;
    /// Fraction of the speed into a surface that a bounce gives back. [0, 1]
    float Bounciness = 0.6f;
    /// Fraction of the speed along a surface that a bounce takes away. [0, 1]
    float Friction = 0.2f;
    /// A bounce that leaves less speed than this stops the projectile. [cm/s]
    float BounceVelocityStopSimulatingThreshold = 5.0f;
    /// Moves per tick at most, bounces included.
    int32 MaxSimulationIterations = 8;

    void BeginPlay() override;
    void TickComponent(float DeltaTime) override;
    float GetMaxSpeed() const override { return MaxSpeed; }

    /// Stops for good: zero velocity and no updated component, so it never moves again.
    void StopSimulating(const FHitResult& HitResult);
    bool HasStoppedSimulation() const { return UpdatedComponent == nullptr; }
    /// InitialVelocity after DeltaTime of gravity, within MaxSpeed.
    FVector ComputeVelocity(const FVector& InitialVelocity, float DeltaTime) const;
    /// V within MaxSpeed.
    FVector LimitVelocity(const FVector& V) const;

private:
    /// The velocity after a bounce off a surface of Normal.
    FVector ComputeBounceVelocity(const FVector& InVelocity, const FVector& Normal) const;
};
