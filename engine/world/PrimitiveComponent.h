#pragma once

#include "engine/world/CollisionProfile.h"
#include "engine/world/CollisionShape.h"
#include "engine/world/ComponentHitSignature.h"
#include "engine/world/SceneComponent.h"

/// A component with a collision body.
class UPrimitiveComponent : public USceneComponent
{
    DECLARE_CLASS(UPrimitiveComponent, USceneComponent)
    explicit UPrimitiveComponent(const FObjectInitializer& ObjectInitializer);

    /// The body's collision settings; "BlockAll" unless set.
    FBodyInstance BodyInstance;

    /// Selects the collision profile by name ("Projectile", "Pawn", "BlockAll", ...). An unknown name
    /// collides as "NoCollision"; IsCollisionProfileKnown tells the two apart.
    void SetCollisionProfileName(const FName& InCollisionProfileName)
    {
        BodyInstance.SetCollisionProfileName(InCollisionProfileName);
        OnPlacementChanged();
    }
    const FName& GetCollisionProfileName() const { return BodyInstance.GetCollisionProfileName(); }
    const FCollisionProfile& GetCollisionProfile() const { return BodyInstance.GetCollisionProfile(); }
    bool IsCollisionProfileKnown() const { return BodyInstance.IsCollisionProfileKnown(); }
    ECollisionChannel GetCollisionObjectType() const { return GetCollisionProfile().ObjectType; }

    /// The body's shape at the component's location; none for components without a simple shape.
    virtual FCollisionShape GetCollisionShape() const { return FCollisionShape(); }

    /// Sweeps the body along Delta against the other actors' bodies (see UWorld::SweepComponent), stops
    /// at the first blocking contact and dispatches the hit (see DispatchBlockingHit).
    bool MoveComponent(const FVector& Delta, const FRotator& NewRotation, bool bSweep,
                       FHitResult* OutHit = nullptr) override;

    /// Tells both sides of a blocking hit that this component's move made: first Owner (its class
    /// graph's ReceiveHit, then this component's OnComponentHit), then the actor hit, with the hit
    /// seen from its side. A side already being destroyed is skipped. Destroy() called from any of it
    /// on either actor is reported as caused by the hit.
    void DispatchBlockingHit(AActor& Owner, const FHitResult& BlockingHit);

    void RegisterComponent() override;

    /// Fired on this component's blocking hits, whichever side moved.
    FComponentHitSignature OnComponentHit;

protected:
    /// Tells the world's collision queries that the body moved, changed size or changed profile.
    void OnPlacementChanged() override;

private:
    friend class FWorldBroadphase;
    /// The body's entry in its world's broadphase; -1 while not registered.
    int32 BroadphaseBody = -1;
};

/// The hit as the other side sees it: normals reversed, Actor and Component naming the mover.
FHitResult GetReversedHit(const FHitResult& Hit, AActor* Mover, UPrimitiveComponent* MoverComponent);
