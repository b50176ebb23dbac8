#include "world/PrimitiveComponent.h"

#include "object/ClassBinder.h"

IMPLEMENT_CLASS(UPrimitiveComponent, "/Script/Engine", "PrimitiveComponent", nullptr, CLASS_Abstract)
void UPrimitiveComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

UPrimitiveComponent::UPrimitiveComponent(const FObjectInitializer& ObjectInitializer)
    : USceneComponent(ObjectInitializer)
{
}
