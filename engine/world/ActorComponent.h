#pragma once

#include "engine/object/Class.h"

class AActor;
class UWorld;

struct FComponentTickFunction
{
    /// Whether the component's TickComponent runs each frame, after its owner's Tick.
    bool bCanEverTick = false;
};

/// A part of an actor, created as a default sub-object of it.
class UActorComponent : public UObject
{
    DECLARE_CLASS(UActorComponent, UObject)
    explicit UActorComponent(const FObjectInitializer& ObjectInitializer);

    FComponentTickFunction PrimaryComponentTick;

    /// The actor this component belongs to: its nearest actor outer.
    AActor* GetOwner() const { return CachedOwner ? CachedOwner : FindOwner(); }
    UWorld* GetWorld() const;

    /// Makes the component known to its world: primitives join its collision queries, and on an actor
    /// already at play the component begins play. The world does it for the components an actor has
    /// when it is spawned; components made later call it.
    virtual void RegisterComponent();

    virtual void BeginPlay();
    virtual void TickComponent(float DeltaTime);
    virtual void EndPlay();
    bool HasBegunPlay() const { return bHasBegunPlay; }

private:
    AActor* FindOwner() const;

    bool bHasBegunPlay = false;
    /// GetOwner's answer once found: an object's outer never changes.
    mutable AActor* CachedOwner = nullptr;
};
