/*
 * Ties a component to its actor and world through its chain of outers, and tracks whether it has
 * begun play. RegisterComponent lets a component made late catch up with an actor already at play.
 */
#include "engine/world/ActorComponent.h"

#include "engine/object/ClassBinder.h"
#include "engine/world/Actor.h"
#include "engine/world/World.h"

IMPLEMENT_CLASS(UActorComponent, "/Script/Engine", "ActorComponent", nullptr, CLASS_DefaultToInstanced)
void UActorComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

UActorComponent::UActorComponent(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer) {}

AActor* UActorComponent::FindOwner() const
{
    for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        if (AActor* Actor = Cast<AActor>(Outer))
        {
            // Only a found owner is cached; after a null result the next GetOwner searches again.
            CachedOwner = Actor;
            return Actor;
        }
    }
    return nullptr;
}

UWorld* UActorComponent::GetWorld() const
{
    AActor* Owner = GetOwner();
    return Owner ? Owner->GetWorld() : nullptr;
}

void UActorComponent::RegisterComponent()
{
    AActor* Owner = GetOwner();
    if (Owner && Owner->HasActorBegunPlay() && !bHasBegunPlay)
    {
        BeginPlay();
    }
    if (UWorld* World = Owner ? Owner->GetWorld() : nullptr)
    {
        World->RefreshFrameLists(*Owner);
    }
}

void UActorComponent::BeginPlay()
{
    // An override must reach this line, or AActor::EndPlay skips the component and registering it
    // again repeats its BeginPlay.
    bHasBegunPlay = true;
}

void UActorComponent::TickComponent(float) {}

void UActorComponent::EndPlay()
{
    bHasBegunPlay = false;
}
