#pragma once

#include "engine/world/Actor.h"

/// A cloud of balloon smoke. Stink bombs stop at it instead of bursting.
UCLASS()
class ABalloonSmokeActor : public AActor
{
    DECLARE_CLASS(ABalloonSmokeActor, AActor)

    explicit ABalloonSmokeActor(const FObjectInitializer& ObjectInitializer);

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
};
