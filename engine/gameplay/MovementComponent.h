#pragma once

#include "world/ActorComponent.h"

class USceneComponent;
class APawn;

/// Moves one scene component of its owner.
class UMovementComponent : public UActorComponent
{
    DECLARE_CLASS(UMovementComponent, UActorComponent)
    explicit UMovementComponent(const FObjectInitializer& ObjectInitializer);

    /// The component this movement moves; the owner's root when left unset at begin-play.
    USceneComponent* UpdatedComponent = nullptr;
    /// World units per second.
    FVector Velocity;

    virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);
    void BeginPlay() override;
};

/// Movement of a pawn: reads the pawn's pending movement input.
class UPawnMovementComponent : public UMovementComponent
{
    DECLARE_CLASS(UPawnMovementComponent, UMovementComponent)
    explicit UPawnMovementComponent(const FObjectInitializer& ObjectInitializer);

    APawn* GetPawnOwner() const;
    virtual bool IsMovingOnGround() const { return false; }
    virtual bool IsFalling() const { return false; }
};
