#pragma once

#include "object/Class.h"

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
    AActor* GetOwner() const;
    UWorld* GetWorld() const;

    virtual void BeginPlay();
    virtual void TickComponent(float DeltaTime);
    virtual void EndPlay();
    bool HasBegunPlay() const { return bHasBegunPlay; }

private:
    bool bHasBegunPlay = false;
};
