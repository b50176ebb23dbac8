#pragma once

#include "engine/world/Actor.h"

/// Where the game mode spawns a player's pawn: at its location, facing its yaw.
class APlayerStart : public AActor
{
    DECLARE_CLASS(APlayerStart, AActor)
    explicit APlayerStart(const FObjectInitializer& ObjectInitializer);
};
