#pragma once

#include "world/ComponentHitSignature.h"
#include "world/SceneComponent.h"

/// A component with a collision body.
class UPrimitiveComponent : public USceneComponent
{
    DECLARE_CLASS(UPrimitiveComponent, USceneComponent)
    explicit UPrimitiveComponent(const FObjectInitializer& ObjectInitializer);

    /// Selects the collision profile by name ("Projectile", "Pawn", "BlockAll", ...).
    void SetCollisionProfileName(const FName& InCollisionProfileName) { CollisionProfileName = InCollisionProfileName; }
    const FName& GetCollisionProfileName() const { return CollisionProfileName; }

    /// Fired on this component's blocking hits.
    FComponentHitSignature OnComponentHit;

private:
    FName CollisionProfileName = "BlockAll";
};
