#pragma once

#include "engine/gameplay/MovementComponent.h"
#include "engine/world/FloorArea.h"

enum EMovementMode : uint8
{
    MOVE_None,
    MOVE_Walking,
    MOVE_Falling,
    MOVE_Swimming,
    MOVE_Flying,
};

/// Walking, falling, swimming and flying for characters. Each tick turns the pawn's pending movement
/// input into an acceleration (its length clamped to 1, times MaxAcceleration), the acceleration into
/// velocity, and the velocity into a swept move of the updated component's body that slides along
/// what it hits.
///
/// - Walking: horizontal only. Input accelerates along itself up to the mode's speed times the input's
///   length; without input, GroundFriction and BrakingDecelerationWalking bring the character to a
///   stop. After the move the floor is looked for just below the body; with none the character falls.
///   The body is kept a hair (0.1 to 0.4 units) above the floor. There is no stepping up: a ledge
///   higher than that is a wall.
/// - Falling: gravity (world gravity times GravityScale, down to TerminalVelocity), input steers by
///   AirControl, nothing brakes. A floor hit (a surface facing up by at least WalkableFloorZ) lands:
///   walking again, vertical speed zero.
/// - Swimming and flying: 3D along the input, no gravity, fluid friction.
///
/// Input or tuning that is not finite never reaches the world: bad input reads as none, and a velocity
/// that stops being finite is reset to zero.
class UCharacterMovementComponent : public UPawnMovementComponent
{
    DECLARE_CLASS(UCharacterMovementComponent, UPawnMovementComponent)
    explicit UCharacterMovementComponent(const FObjectInitializer& ObjectInitializer);

    EMovementMode MovementMode = MOVE_Walking;
    /// In cm/s.
    float MaxWalkSpeed = 600.0f;
    float MaxSwimSpeed = 300.0f;
    float MaxFlySpeed = 600.0f;
    /// In cm/s^2.
    float MaxAcceleration = 2048.0f;
    float BrakingDecelerationWalking = 2048.0f;
    float BrakingDecelerationFalling = 0.0f;
    float BrakingDecelerationSwimming = 0.0f;
    float BrakingDecelerationFlying = 0.0f;
    /// Per second: how fast walking velocity turns toward the input and, without input, slows down.
    float GroundFriction = 8.0f;
    /// Per second, for swimming and flying; half of it acts.
    float FluidFriction = 0.3f;
    /// Fraction of the input acceleration that steers while falling. [0, 1]
    float AirControl = 0.05f;
    float GravityScale = 1.0f;
    /// Fastest fall. [cm/s]
    float TerminalVelocity = 4000.0f;
    /// Least Z of a surface normal that counts as floor (about 45 degrees of slope).
    float WalkableFloorZ = 0.71f;

    void SetMovementMode(EMovementMode NewMovementMode);
    bool IsMovingOnGround() const override { return MovementMode == MOVE_Walking; }
    bool IsFalling() const override { return MovementMode == MOVE_Falling; }
    bool IsSwimming() const { return MovementMode == MOVE_Swimming; }
    bool IsFlying() const { return MovementMode == MOVE_Flying; }

    /// The acceleration the last tick took from the input. [cm/s^2]
    FVector GetCurrentAcceleration() const { return Acceleration; }
    /// The speed of the current mode. [cm/s]
    float GetMaxSpeed() const override;

    void TickComponent(float DeltaTime) override;

private:
    void PerformMovement(float DeltaTime);
    void PhysWalking(float DeltaTime);
    void PhysFalling(float DeltaTime);
    void PhysFluid(float DeltaTime, float BrakingDeceleration);
    /// Velocity from Acceleration: turning, braking, fluid friction, the speed limit.
    void CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration);
    void ApplyVelocityBraking(float DeltaTime, float Friction, float BrakingDeceleration);
    /// A swept move with one slide along what it hits; bHorizontal keeps the slide level. True when the
    /// move went unswept across the floor's area: the bodies near it were checked for it, and only the
    /// move itself has changed since.
    bool MoveAndSlide(const FVector& Delta, bool bHorizontal, FHitResult& OutHit);
    void RemoveVelocityInto(const FVector& Normal);
    /// The floor just below the body, and how far below. False when there is no walkable floor.
    /// bBodiesNearChecked: MoveAndSlide has just checked the bodies near the floor's area.
    bool FindFloor(float& OutFloorDistance, bool bBodiesNearChecked = false);
    void KeepAboveFloor(float FloorDistance);
    bool IsWalkable(const FHitResult& Hit) const;
    void ProcessLanded();

    /// Where the last floor check's contact holds (see UWorld::FindFloorArea).
    FFloorArea FloorArea;

    FVector Acceleration;
    /// The input's length: scales the mode's speed. [0, 1]
    float AnalogInputModifier = 0.0f;
};
