/*
 * Moves a collision body through the world and tells both actors of a blocking hit. MoveComponent
 * sweeps, places the body, fills the caller's result and only then dispatches, so handlers find
 * the body where it stopped. Registration and later placement changes are passed on to the world
 * for its broadphase.
 */
#include "engine/world/PrimitiveComponent.h"

#include "engine/object/ClassBinder.h"
#include "engine/world/Actor.h"
#include "engine/world/World.h"

IMPLEMENT_CLASS(UPrimitiveComponent, "/Script/Engine", "PrimitiveComponent", nullptr, CLASS_Abstract)
void UPrimitiveComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

UPrimitiveComponent::UPrimitiveComponent(const FObjectInitializer& ObjectInitializer)
    : USceneComponent(ObjectInitializer)
{
}

bool UPrimitiveComponent::MoveComponent(const FVector& Delta, const FRotator& NewRotation, bool bSweep,
                                        FHitResult* OutHit)
{
    const FVector Start = GetComponentLocation();
    FHitResult Hit;
    Hit.TraceStart = Start;
    Hit.TraceEnd = Start + Delta;
    Hit.Location = Start + Delta;
    // A refused move still fills OutHit: no blocking hit, and Location is the end that was asked
    // for.
    if (Delta.ContainsNaN() || NewRotation.ContainsNaN())
    {
        if (OutHit)
        {
            *OutHit = Hit;
        }
        return false;
    }
    UWorld* World = GetWorld();
    AActor* Owner = GetOwner();
    const bool bBlocked = bSweep && World && Owner && !Delta.IsZero() &&
                          World->SweepComponent(Hit, *this, Start, Start + Delta);
    // A blocked move shortens the translation only; the new rotation is taken whole.
    SetWorldLocationAndRotation(bBlocked ? Hit.Location : Start + Delta, NewRotation);
    if (OutHit)
    {
        *OutHit = Hit;
    }
    if (bBlocked)
    {
        DispatchBlockingHit(*Owner, Hit);
    }
    return true;
}

void UPrimitiveComponent::DispatchBlockingHit(AActor& Owner, const FHitResult& BlockingHit)
{
    UPrimitiveComponent* OtherComp = BlockingHit.Component;
    AActor* OtherActor = BlockingHit.Actor;
    // While this scope lives, UWorld::DestroyActor only queues actors, so the pointers used below
    // outlast a handler that destroys one.
    FScopedHitDispatch Scope(Owner.GetWorld(), &Owner, OtherActor);
    {
        FScopedCurrentActor Current(Owner.GetWorld(), &Owner);
        Owner.DispatchBlockingHit(this, OtherComp, true, BlockingHit);
    }
    // Tested after the owner's handlers have run, as they may have destroyed the other actor.
    if (OtherComp && OtherActor && !OtherActor->IsPendingKillPending())
    {
        FScopedCurrentActor Current(Owner.GetWorld(), OtherActor);
        OtherActor->DispatchBlockingHit(OtherComp, this, false, GetReversedHit(BlockingHit, &Owner, this));
    }
}

void UPrimitiveComponent::RegisterComponent()
{
    if (UWorld* World = GetWorld())
    {
        World->RegisterPrimitive(this);
    }
    Super::RegisterComponent();
}

void UPrimitiveComponent::OnPlacementChanged()
{
    if (BroadphaseBody < 0)
    {
        return;
    }
    if (UWorld* World = GetWorld())
    {
        World->UpdatePrimitive(*this);
    }
}

FHitResult GetReversedHit(const FHitResult& Hit, AActor* Mover, UPrimitiveComponent* MoverComponent)
{
    // Time, the locations and the trace stay those of the mover.
    FHitResult Reversed = Hit;
    Reversed.Normal = -Hit.Normal;
    Reversed.ImpactNormal = -Hit.ImpactNormal;
    Reversed.Actor = Mover;
    Reversed.Component = MoverComponent;
    return Reversed;
}
