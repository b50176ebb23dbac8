#pragma once

#include "engine/core/Vector.h"

/// The shape of a primitive component's body, centred on the component. Capsules stand along Z and
/// boxes are axis-aligned whatever the component's rotation. [sizes in cm]
struct FCollisionShape
{
    enum class EKind : uint8
    {
        None,
        Sphere,
        Capsule,
        Box,
    };

    EKind Kind = EKind::None;
    float Radius = 0.0f;
    /// Capsule: half the whole height, caps included.
    float HalfHeight = 0.0f;
    /// Box: half the size along each axis.
    FVector Extent;

    static FCollisionShape MakeSphere(float InRadius) { return {EKind::Sphere, InRadius, 0.0f, FVector()}; }
    static FCollisionShape MakeCapsule(float InRadius, float InHalfHeight)
    {
        return {EKind::Capsule, InRadius, InHalfHeight, FVector()};
    }
    static FCollisionShape MakeBox(const FVector& InExtent) { return {EKind::Box, 0.0f, 0.0f, InExtent}; }
    bool IsNone() const { return Kind == EKind::None; }
    /// The same shape down to the sign of zero and the payload of NaN.
    bool BitwiseEquals(const FCollisionShape& Other) const
    {
        return Kind == Other.Kind && SameBits(Radius, Other.Radius) &&
               SameBits(HalfHeight, Other.HalfHeight) && Extent.BitwiseEquals(Other.Extent);
    }
};
