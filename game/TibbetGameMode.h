#pragma once

#include "engine/gameplay/GameMode.h"

/// The game's mode: the player joins as the Tibbet character Blueprint and the match starts at once.
UCLASS()
class ATibbetGameMode : public AGameMode
{
    DECLARE_CLASS(ATibbetGameMode, AGameMode)

    explicit ATibbetGameMode(const FObjectInitializer& ObjectInitializer);

    void StartPlay() override;
};
