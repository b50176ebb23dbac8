#include "world/World.h"

#include "object/ClassBinder.h"

#include <algorithm>

IMPLEMENT_CLASS(UWorld, "/Script/Engine", "World", nullptr, CLASS_Transient)
void UWorld::StaticBindReflection(TClassBinder<ThisClass>&) {}

UWorld::UWorld(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer) {}

UWorld::~UWorld() = default;

AActor* UWorld::SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
                           const FActorSpawnParameters& SpawnParameters)
{
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
    {
        return nullptr;
    }
    auto* Actor = static_cast<AActor*>(StaticConstructObject(Class, this, SpawnParameters.Name));
    if (!Actor)
    {
        return nullptr;
    }
    Actor->OwningWorld = this;
    Actor->Owner = SpawnParameters.Owner;
    Actor->Instigator = SpawnParameters.Instigator;
    Actor->SetActorLocationAndRotation(Location, Rotation);
    Actors.push_back(Actor);
    for (FListener* Listener : Listeners)
    {
        Listener->OnActorSpawned(*Actor);
    }
    if (bBegunPlay)
    {
        BeginPlayFor(*Actor);
    }
    return Actor;
}

void UWorld::BeginPlay()
{
    bBegunPlay = true;
    BeginPlayForActors();
}

void UWorld::BeginPlayForActors()
{
    // Index loop: begin-play may spawn.
    for (size_t I = 0; I < Actors.size(); ++I)
    {
        if (!Actors[I]->HasActorBegunPlay() && !Actors[I]->IsPendingKillPending())
        {
            BeginPlayFor(*Actors[I]);
        }
    }
}

void UWorld::BeginPlayFor(AActor& Actor)
{
    Actor.BeginPlay();
}

void UWorld::Tick(float DeltaSeconds)
{
    ++FrameNumber;
    bInTick = true;
    for (size_t I = 0; I < Actors.size(); ++I)
    {
        AActor* Actor = Actors[I];
        if (Actor->IsPendingKillPending() || !Actor->HasActorBegunPlay())
        {
            continue;
        }
        if (Actor->PrimaryActorTick.bCanEverTick)
        {
            Actor->Tick(DeltaSeconds);
        }
        for (UObject* Inner : Actor->GetInnerObjects())
        {
            auto* Component = Cast<UActorComponent>(Inner);
            if (Component && Component->PrimaryComponentTick.bCanEverTick && !Actor->IsPendingKillPending())
            {
                Component->TickComponent(DeltaSeconds);
            }
        }
    }
    bInTick = false;
    TimeSeconds += DeltaSeconds;
    RemovePendingActors();
}

bool UWorld::DestroyActor(AActor* Actor, EDestroyCause Cause)
{
    if (!Actor || Actor->OwningWorld != this)
    {
        return false;
    }
    if (Actor->bPendingDestroy)
    {
        return true;
    }
    Actor->bPendingDestroy = true;
    for (FListener* Listener : Listeners)
    {
        Listener->OnActorDestroyed(*Actor, Cause);
    }
    if (Actor->HasActorBegunPlay())
    {
        Actor->EndPlay(EEndPlayReason::Destroyed);
    }
    PendingDestroy.push_back(Actor);
    if (!bInTick)
    {
        RemovePendingActors();
    }
    return true;
}

void UWorld::RemovePendingActors()
{
    for (AActor* Actor : PendingDestroy)
    {
        Actors.erase(std::find(Actors.begin(), Actors.end(), Actor));
        DestroyObject(Actor);
    }
    PendingDestroy.clear();
}

AActor* UWorld::FindActorByName(const FName& Name) const
{
    for (AActor* Actor : Actors)
    {
        if (Actor->GetName() == Name)
        {
            return Actor;
        }
    }
    return nullptr;
}

void UWorld::RemoveListener(FListener* Listener)
{
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), Listener), Listeners.end());
}
