#pragma once

// The graph of a content class: what a Blueprint's event graph does, written in C++ by the content.
// The engine fires its events from the actor's own hooks, after the native work of each hook.

#include "engine/object/Class.h"

class AActor;
class UPrimitiveComponent;
class UInputComponent;
struct FHitResult;

class FActorScript : public FClassScript
{
public:
    /// Fired by AActor::BeginPlay.
    virtual void ReceiveBeginPlay(AActor& Self) { (void)Self; }
    /// Fired by AActor::Tick, before the subclass's own per-frame work that follows its Super::Tick.
    virtual void ReceiveTick(AActor& Self, float DeltaSeconds)
    {
        (void)Self;
        (void)DeltaSeconds;
    }
    /// A blocking hit on one of Self's components, by Self's movement or by another actor's.
    virtual void ReceiveHit(AActor& Self, AActor* Other, UPrimitiveComponent* OtherComp,
                            const FHitResult& Hit)
    {
        (void)Self;
        (void)Other;
        (void)OtherComp;
        (void)Hit;
    }
    /// After a pawn's native input set-up: the graph's own input events.
    virtual void SetupPlayerInput(AActor& Self, UInputComponent& Input)
    {
        (void)Self;
        (void)Input;
    }
};

/// The script of an actor's class chain, if any.
FActorScript* FindActorScript(const AActor& Actor);
