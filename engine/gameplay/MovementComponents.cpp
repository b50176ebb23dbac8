/*
 * Registers the movement classes and defines their constructors, along with the choice of the
 * component to move. The character and projectile constructors add nothing of their own: they run
 * through their base constructors, which is where ticking is switched on. The two base classes are
 * registered as abstract, the character and projectile movements are not.
 */
#include "gameplay/CharacterMovementComponent.h"
#include "gameplay/Pawn.h"
#include "gameplay/ProjectileMovementComponent.h"
#include "object/ClassBinder.h"
#include "world/Actor.h"

IMPLEMENT_CLASS(UMovementComponent, "/Script/Engine", "MovementComponent", nullptr, CLASS_Abstract)
void UMovementComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}
UMovementComponent::UMovementComponent(const FObjectInitializer& ObjectInitializer) : UActorComponent(ObjectInitializer)
{
    // Set in the common base, so the derived movements can tick without setting it themselves.
    PrimaryComponentTick.bCanEverTick = true;
}

void UMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
    UpdatedComponent = NewUpdatedComponent;
}

void UMovementComponent::BeginPlay()
{
    Super::BeginPlay();
    // Fills in the owner's root only when nothing was chosen earlier, and goes through the virtual
    // setter so that an override sees this default too.
    if (!UpdatedComponent && GetOwner())
    {
        SetUpdatedComponent(GetOwner()->GetRootComponent());
    }
}

IMPLEMENT_CLASS(UPawnMovementComponent, "/Script/Engine", "PawnMovementComponent", nullptr, CLASS_Abstract)
void UPawnMovementComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}
UPawnMovementComponent::UPawnMovementComponent(const FObjectInitializer& ObjectInitializer)
    : UMovementComponent(ObjectInitializer)
{
}

APawn* UPawnMovementComponent::GetPawnOwner() const
{
    // Looked up and cast on each call; an owner that is no pawn gives nullptr.
    return Cast<APawn>(GetOwner());
}

IMPLEMENT_CLASS(UCharacterMovementComponent, "/Script/Engine", "CharacterMovementComponent", nullptr, CLASS_None)
void UCharacterMovementComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}
UCharacterMovementComponent::UCharacterMovementComponent(const FObjectInitializer& ObjectInitializer)
    : UPawnMovementComponent(ObjectInitializer)
{
}

IMPLEMENT_CLASS(UProjectileMovementComponent, "/Script/Engine", "ProjectileMovementComponent", nullptr, CLASS_None)
void UProjectileMovementComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}
UProjectileMovementComponent::UProjectileMovementComponent(const FObjectInitializer& ObjectInitializer)
    : UMovementComponent(ObjectInitializer)
{
}
