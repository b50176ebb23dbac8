#pragma once

#include "gameplay/MovementComponent.h"

/// Moves a projectile along its velocity under gravity, stopping or bouncing at blocking hits.
class UProjectileMovementComponent : public UMovementComponent
{
    DECLARE_CLASS(UProjectileMovementComponent, UMovementComponent)
    explicit UProjectileMovementComponent(const FObjectInitializer& ObjectInitializer);

    /// Speed along the initial velocity's direction at begin-play, when set. [world units / s]
    float InitialSpeed = 0.0f;
    /// Cap on speed; 0 means no cap. [world units / s]
    float MaxSpeed = 0.0f;
    /// Turns the updated component to face along its velocity.
    bool bRotationFollowsVelocity = false;
    bool bShouldBounce = false;
    /// Multiplies the world's gravity.
    float ProjectileGravityScale = 1.0f;
};
