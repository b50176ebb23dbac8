#pragma once

#include "engine/core/CoreMinimal.h"

class AActor;
class UWorld;

namespace Content
{
/// True when no wall (a StaticBox) stands on the straight line From -> To; IgnoreA and IgnoreB (the
/// one who looks and the one looked at) never block.
/// Where a principal looks, on the ground plane (unit length, or zero): along its walk, or its forward
/// axis when it stands.
FVector GetSightFacing(const AActor& Principal);

bool HasClearSightLine(UWorld& World, const FVector& From, const FVector& To, const AActor* IgnoreA,
                       const AActor* IgnoreB);
} // namespace Content
