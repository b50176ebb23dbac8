#pragma once

#include "engine/world/Actor.h"

class UBoxComponent;

/// A placed wall, floor or block: an axis-aligned box that blocks everything ("BlockAll").
class AStaticBoxActor : public AActor
{
    DECLARE_CLASS(AStaticBoxActor, AActor)
    explicit AStaticBoxActor(const FObjectInitializer& ObjectInitializer);

    /// Half the box's size along each axis, given to the box at begin-play. [cm, each >= 0]
    FVector BoxExtent{50.0f, 50.0f, 50.0f};
    /// The body and root component.
    UBoxComponent* BoxComponent = nullptr;

    void BeginPlay() override;
};
