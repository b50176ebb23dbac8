#pragma once

#include "engine/core/CoreMinimal.h"

class AActor;
class UWorld;

namespace Content
{
/// True when no wall (a StaticBox) stands on the straight line From -> To; IgnoreA and IgnoreB (the
/// one who looks and the one looked at) never block.
bool HasClearSightLine(UWorld& World, const FVector& From, const FVector& To, const AActor* IgnoreA,
                       const AActor* IgnoreB);
} // namespace Content
