/*
 * Ties the sphere, capsule and box components to their reflected class names; their sizes and
 * shapes live in the header.
 */
#include "engine/world/ShapeComponents.h"

#include "engine/object/ClassBinder.h"

IMPLEMENT_CLASS(USphereComponent, "/Script/Engine", "SphereComponent", nullptr, CLASS_None)
void USphereComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}
// The body keeps its default radius until a setter is called, and joins the broadphase only when
// UWorld::SpawnActor registers the actor's components.
USphereComponent::USphereComponent(const FObjectInitializer& ObjectInitializer)
    : UPrimitiveComponent(ObjectInitializer)
{
}

IMPLEMENT_CLASS(UCapsuleComponent, "/Script/Engine", "CapsuleComponent", nullptr, CLASS_None)
void UCapsuleComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}
UCapsuleComponent::UCapsuleComponent(const FObjectInitializer& ObjectInitializer)
    : UPrimitiveComponent(ObjectInitializer)
{
}

IMPLEMENT_CLASS(UBoxComponent, "/Script/Engine", "BoxComponent", nullptr, CLASS_None)
void UBoxComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}
UBoxComponent::UBoxComponent(const FObjectInitializer& ObjectInitializer)
    : UPrimitiveComponent(ObjectInitializer)
{
}
