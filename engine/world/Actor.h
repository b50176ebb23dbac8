#pragma once

#include "engine/world/SceneComponent.h"

#include <vector>

class APawn;
class UPrimitiveComponent;
class UWorld;
struct FHitResult;

struct FActorTickFunction
{
    /// Whether Tick ever runs for this actor. Constructors set it.
    bool bCanEverTick = false;
};

namespace EEndPlayReason
{
enum Type
{
    Destroyed,
    LevelTransition,
    EndPlayInEditor,
    RemovedFromWorld,
    Quit,
};
}

/// Why an actor left the world, as the trace reports it.
enum class EDestroyCause : uint8
{
    Destroyed,
    Hit,
    LifeSpan,
};

/// Something placed or spawned in a world.
class AActor : public UObject
{
    DECLARE_CLASS(AActor, UObject)
    explicit AActor(const FObjectInitializer& ObjectInitializer);

    FActorTickFunction PrimaryActorTick;
    /// Seconds after begin-play at which the world destroys the actor (at the first frame that starts
    /// then or later); 0 lives for ever.
    float InitialLifeSpan = 0.0f;
    /// The pawn responsible for what this actor does (the thrower of a bomb).
    APawn* Instigator = nullptr;

    virtual void BeginPlay();
    virtual void Tick(float DeltaSeconds);
    /// Asks the caches for what the next Tick reads outside the actor and its components (the places
    /// of other actors, say). The world calls it a tick ahead, once the actor's own memory is on its
    /// way; it may read the actor only, and changes nothing but timing. Asks for nothing by default.
    virtual void ReadAheadOfTick() const {}
    virtual void EndPlay(EEndPlayReason::Type Reason);
    bool HasActorBegunPlay() const { return bActorHasBegunPlay; }

    UWorld* GetWorld() const { return OwningWorld; }
    AActor* GetOwner() const { return Owner; }
    void SetOwner(AActor* NewOwner) { Owner = NewOwner; }
    APawn* GetInstigator() const { return Instigator; }

    USceneComponent* GetRootComponent() const { return RootComponent; }
    void SetRootComponent(USceneComponent* NewRoot) { RootComponent = NewRoot; }
    /// The root component's world location; zero without a root component.
    FVector GetActorLocation() const
    {
        return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
    }
    /// Asks the caches for what GetActorLocation reads of Actor (null: nothing): its root pointer and,
    /// at RootHint (its root as last seen, which may have gone stale since), the root's place.
    static void PrefetchActorLocation(const AActor* Actor, const void* RootHint)
    {
        if (Actor)
        {
            FPlatformMisc::Prefetch(&Actor->RootComponent);
        }
        USceneComponent::PrefetchLocation(RootHint);
    }
    /// The root component's world rotation; zero without a root component.
    FRotator GetActorRotation() const;
    bool SetActorLocation(const FVector& NewLocation);
    bool SetActorRotation(const FRotator& NewRotation);
    void SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation);
    FVector GetActorForwardVector() const { return GetActorRotation().Vector(); }
    /// The root component's velocity, in cm/s.
    virtual FVector GetVelocity() const;

    /// Every component this actor owns, in creation order.
    void GetComponents(std::vector<UActorComponent*>& OutComponents) const;
    template <class T>
    T* FindComponentByClass() const;

    /// Asks the world to remove the actor; safe in the middle of a tick. Returns false only when the
    /// actor is not in a world. The actor stays readable until the end of the frame. Called while a
    /// blocking hit of this actor is dispatched, the cause is Hit; otherwise Destroyed.
    bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);
    /// Destroy, with the reason the trace gives.
    bool DestroyWithCause(EDestroyCause Cause);
    bool IsPendingKillPending() const { return bPendingDestroy; }
    /// Sets InitialLifeSpan; after begin-play it also restarts the count from now (0 or a value that
    /// is not finite: lives for ever). [seconds]
    void SetLifeSpan(float InLifespan);
    /// Seconds left before the life span ends; 0 when the actor lives for ever or has not begun play.
    float GetLifeSpan() const;

    /// A blocking hit on MyComp, by this actor's move (bSelfMoved) or by Other's. Fires the class
    /// graph's ReceiveHit; subclasses that override it call this version first.
    virtual void NotifyHit(UPrimitiveComponent* MyComp, AActor* Other, UPrimitiveComponent* OtherComp,
                           bool bSelfMoved, FVector HitLocation, FVector HitNormal, FVector NormalImpulse,
                           const FHitResult& Hit);
    /// NotifyHit, then (unless that destroyed the actor) MyComp's OnComponentHit.
    void DispatchBlockingHit(UPrimitiveComponent* MyComp, UPrimitiveComponent* OtherComp, bool bSelfMoved,
                             const FHitResult& Hit);

protected:
    USceneComponent* RootComponent = nullptr;

private:
    friend class UWorld;
    UWorld* OwningWorld = nullptr;
    AActor* Owner = nullptr;
    bool bActorHasBegunPlay = false;
    bool bPendingDestroy = false;
    bool bHasLifeSpan = false;
    /// Game time at which the life span ends. [seconds; only with bHasLifeSpan]
    double LifeSpanEndSeconds = 0.0;
    /// The last frame the world ticked this actor on, so that no actor ticks twice in one frame.
    int64 LastTickedFrame = 0;
    /// A component that ticks, with its place among the inner objects and its size, for the world to
    /// ask for its memory before it ticks without reading the component first.
    struct FTickingComponent
    {
        UActorComponent* Component;
        size_t InnerIndex;
        int32 Bytes;
    };
    /// The components that tick, in creation order, as of the inner objects' version below: most
    /// actors of a level (waypoints, walls) have none, and the world ticks the others without looking
    /// at the components that do not tick.
    std::vector<FTickingComponent> TickingComponents;
    uint32 ScannedInnerObjectsVersion = ~0u;
    /// Order of spawning in the world, which orders the world's frame lists.
    uint64 SpawnSerial = 0;
    /// Whether the actor is on the world's list of actors that may tick, and on its list of actors
    /// with a life span.
    bool bInTickList = false;
    bool bInLifeSpanList = false;
};

template <class T>
T* AActor::FindComponentByClass() const
{
    for (UObject* Child : GetInnerObjects())
    {
        if (T* Component = Cast<T>(Child))
        {
            return Component;
        }
    }
    return nullptr;
}
