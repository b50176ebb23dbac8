/*
 * Compares two hit results member by member; one difference makes them unequal.
 */
#include "engine/world/HitResult.h"

bool FHitResult::operator==(const FHitResult& Other) const
{
    // A NaN in Time, Distance or PenetrationDepth makes even a result and its own copy unequal.
    return bBlockingHit == Other.bBlockingHit && bStartPenetrating == Other.bStartPenetrating &&
           Time == Other.Time && Distance == Other.Distance && PenetrationDepth == Other.PenetrationDepth &&
           Location == Other.Location && ImpactPoint == Other.ImpactPoint && Normal == Other.Normal &&
           ImpactNormal == Other.ImpactNormal && TraceStart == Other.TraceStart &&
           TraceEnd == Other.TraceEnd && Actor == Other.Actor && Component == Other.Component;
}
