/*
 * Builds an actor with a plain scene component as its root, which gives the start its location and
 * rotation.
 */
#include "engine/gameplay/PlayerStart.h"

#include "engine/object/ClassBinder.h"

IMPLEMENT_CLASS(APlayerStart, "/Script/Engine", "PlayerStart", nullptr, CLASS_None)
void APlayerStart::StaticBindReflection(TClassBinder<ThisClass>&) {}

APlayerStart::APlayerStart(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("SceneComponent");
}
