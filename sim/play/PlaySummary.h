#pragma once

#include "engine/core/CoreTypes.h"

#include <string>

class FPlayObserver;
struct FSpawnedLevel;

/// A few lines after play: how long it ran, then each principal, the player and any other pawn with
/// its class, where it ended, how far it walked, its state and its flags, then how the bombs ended.
std::string FormatPlaySummary(const FPlayObserver& Observer, const FSpawnedLevel& Level, int64 Frames,
                              float Step);
