#pragma once

#include "engine/core/CoreMinimal.h"
#include "engine/object/Property.h"

class AActor;
class UPrimitiveComponent;

/// The first blocking contact of a sweep.
struct FHitResult
{
    bool bBlockingHit = false;
    /// Did the sweep start inside the other shape?
    bool bStartPenetrating = false;
    /// Fraction of the move, 0 to 1, at which contact happened.
    float Time = 1.0f;
    /// Distance in cm from the start of the move to Location.
    float Distance = 0.0f;
    /// How deep the moving shape started inside the other, along Normal; 0 unless bStartPenetrating.
    /// [cm, >= 0]
    float PenetrationDepth = 0.0f;
    /// Where the moving shape's centre stopped.
    FVector Location;
    FVector ImpactPoint;
    /// Unit normal of the surface hit, pointing toward the moving shape.
    FVector Normal;
    FVector ImpactNormal;
    FVector TraceStart;
    FVector TraceEnd;
    AActor* Actor = nullptr;
    UPrimitiveComponent* Component = nullptr;

    AActor* GetActor() const { return Actor; }
    UPrimitiveComponent* GetComponent() const { return Component; }
    bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }

    bool operator==(const FHitResult& Other) const;
};

template <>
struct TPropertyTraits<FHitResult>
{
    static void Describe(FProperty& P)
    {
        P.Kind = EPropertyKind::Struct;
        P.StructName = "HitResult";
        DescribePropertyStorage<FHitResult>(P);
    }
};
