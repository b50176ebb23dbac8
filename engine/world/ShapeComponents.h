/*
 * Gives collision bodies a size that is turned into an FCollisionShape on request. The shape is
 * built anew on each call, so the next query sees a changed size, while the setters also call
 * OnPlacementChanged to bring the broadphase up to date. Before registration that call does
 * nothing and the size is just stored.
 */
#pragma once

#include "engine/world/PrimitiveComponent.h"

/// A sphere collision body. [radius in cm]
class USphereComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(USphereComponent, UPrimitiveComponent)
    explicit USphereComponent(const FObjectInitializer& ObjectInitializer);

    void InitSphereRadius(float InSphereRadius) { SetSphereRadius(InSphereRadius); }
    void SetSphereRadius(float InSphereRadius)
    {
        SphereRadius = InSphereRadius;
        OnPlacementChanged();
    }
    float GetScaledSphereRadius() const { return SphereRadius; }
    FCollisionShape GetCollisionShape() const override { return FCollisionShape::MakeSphere(SphereRadius); }

    // Writing this field directly skips OnPlacementChanged; the broadphase refresh at the start of
    // UWorld::Tick picks it up.
    float SphereRadius = 32.0f;
};

/// An upright capsule collision body; HalfHeight includes the hemispherical caps.
class UCapsuleComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UCapsuleComponent, UPrimitiveComponent)
    explicit UCapsuleComponent(const FObjectInitializer& ObjectInitializer);

    void InitCapsuleSize(float InRadius, float InHalfHeight)
    {
        CapsuleRadius = InRadius;
        CapsuleHalfHeight = InHalfHeight;
        // One call after both fields are stored, so the broadphase is not updated with a new
        // radius and an old height.
        OnPlacementChanged();
    }
    float GetScaledCapsuleRadius() const { return CapsuleRadius; }
    float GetScaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
    FCollisionShape GetCollisionShape() const override
    {
        return FCollisionShape::MakeCapsule(CapsuleRadius, CapsuleHalfHeight);
    }

    float CapsuleRadius = 22.0f;
    // With radius 22, the defaults leave a straight part of 2 * (44 - 22) = 44 cm between the
    // caps.
    float CapsuleHalfHeight = 44.0f;
};

/// An axis-aligned box collision body. [extent: half size per axis, cm]
class UBoxComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UBoxComponent, UPrimitiveComponent)
    explicit UBoxComponent(const FObjectInitializer& ObjectInitializer);

    void InitBoxExtent(const FVector& InBoxExtent)
    {
        BoxExtent = InBoxExtent;
        OnPlacementChanged();
    }
    FVector GetScaledBoxExtent() const { return BoxExtent; }
    /// Axis-aligned: the component's rotation does not turn the box.
    FCollisionShape GetCollisionShape() const override { return FCollisionShape::MakeBox(BoxExtent); }

    FVector BoxExtent{32.0f, 32.0f, 32.0f};
};
