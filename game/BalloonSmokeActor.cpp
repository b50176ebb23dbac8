/*
 * Registers the smoke actor's class without binding any properties or functions, and passes
 * begin-play and ticking straight to the base actor; stink bombs recognise it by class alone.
 */
#include "game/BalloonSmokeActor.h"

#include "game/Skarnet.h"

IMPLEMENT_CLASS(ABalloonSmokeActor, SKARNET_PACKAGE, "BalloonSmokeActor", nullptr, CLASS_None)
void ABalloonSmokeActor::StaticBindReflection(TClassBinder<ThisClass>&) {}

ABalloonSmokeActor::ABalloonSmokeActor(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    PrimaryActorTick.bCanEverTick = true;
}

void ABalloonSmokeActor::BeginPlay()
{
    Super::BeginPlay();
}

void ABalloonSmokeActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
}
