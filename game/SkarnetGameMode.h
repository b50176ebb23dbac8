#pragma once

#include "engine/gameplay/GameMode.h"

/// A plain game mode: everything as the engine's game mode does it.
UCLASS()
class ASkarnetGameMode : public AGameMode
{
    DECLARE_CLASS(ASkarnetGameMode, AGameMode)

    explicit ASkarnetGameMode(const FObjectInitializer& ObjectInitializer);
};
