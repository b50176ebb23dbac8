#pragma once

#include "gameplay/MovementComponent.h"

enum EMovementMode : uint8
{
    MOVE_None,
    MOVE_Walking,
    MOVE_Falling,
    MOVE_Swimming,
    MOVE_Flying,
};

/// Walking, falling, swimming and flying for characters.
class UCharacterMovementComponent : public UPawnMovementComponent
{
    DECLARE_CLASS(UCharacterMovementComponent, UPawnMovementComponent)
    explicit UCharacterMovementComponent(const FObjectInitializer& ObjectInitializer);

    EMovementMode MovementMode = MOVE_Walking;
    /// World units per second.
    float MaxWalkSpeed = 600.0f;
    float MaxSwimSpeed = 300.0f;
    float MaxFlySpeed = 600.0f;
    /// World units per second squared.
    float MaxAcceleration = 2048.0f;
    float BrakingDecelerationWalking = 2048.0f;
    float GroundFriction = 8.0f;
    float GravityScale = 1.0f;

    void SetMovementMode(EMovementMode NewMovementMode) { MovementMode = NewMovementMode; }
    bool IsMovingOnGround() const override { return MovementMode == MOVE_Walking; }
    bool IsFalling() const override { return MovementMode == MOVE_Falling; }
    bool IsSwimming() const { return MovementMode == MOVE_Swimming; }
    bool IsFlying() const { return MovementMode == MOVE_Flying; }
};
