#pragma once

#include "engine/core/CoreTypes.h"

#include <string>

class FPlayObserver;
struct FLevelDesc;
struct FSpawnedLevel;

/// A few lines after play: how long it ran, then each principal, the player and any other pawn with
/// its class, where it ended, how far it walked, its state and its flags, then how the bombs ended.
std::string FormatPlaySummary(const FPlayObserver& Observer, const FSpawnedLevel& Level, int64 Frames,
                              float Step);

/// Appends Value to a tenth, as fmt's "{:.1f}" writes it (the summary's places): the float's exact
/// value, rounded to nearest with ties to even; "inf" and "nan" as fmt writes them.
void AppendTenths(std::string& Out, float Value);

/// The same as one JSON document: {"level", "file", "frames", "step", "seconds", "actors": [{"name",
/// "class", "kind", "location", "walked", "alive", "state", "flags": {NAME: BOOL}, "end"}], "bombs":
/// {"thrown", "ends": {"hit a principal": N, ...}, "each": [{"name", "class", "kind", "location", "end",
/// "hit"}]}}. Walked distances in cm.
std::string FormatPlaySummaryJson(const FPlayObserver& Observer, const FLevelDesc& Level, int64 Frames,
                                  float Step);
