#pragma once

#include "engine/core/Vector.h"

/// Pitch, yaw and roll in degrees, in 32-bit floats.
struct FRotator
{
    float Pitch = 0.0f;
    float Yaw = 0.0f;
    float Roll = 0.0f;

    static const FRotator ZeroRotator;

    constexpr FRotator() = default;
    constexpr FRotator(float InPitch, float InYaw, float InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}

    FRotator operator+(const FRotator& R) const { return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll}; }
    bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
    bool operator!=(const FRotator& R) const { return !(*this == R); }

    bool ContainsNaN() const
    {
        return !FMath::IsFinite(Pitch) || !FMath::IsFinite(Yaw) || !FMath::IsFinite(Roll);
    }

    /// Forward axis: (cos P cos Y, cos P sin Y, sin P).
    FVector Vector() const;
    /// Turns a local vector by this rotation.
    FVector RotateVector(const FVector& V) const;

    FString ToString() const { return FString::Printf("P=%f Y=%f R=%f", Pitch, Yaw, Roll); }
};

inline constexpr FRotator FRotator::ZeroRotator{0.0f, 0.0f, 0.0f};

std::ostream& operator<<(std::ostream& Out, const FRotator& R);

namespace EAxis
{
enum Type
{
    X,
    Y,
    Z
};
}

/// The rotation matrix of a rotator; its rows are the rotation's forward, right and up axes.
struct FRotationMatrix
{
    explicit FRotationMatrix(const FRotator& Rot);

    FVector GetScaledAxis(EAxis::Type Axis) const { return Axes[Axis]; }
    FVector GetUnitAxis(EAxis::Type Axis) const { return Axes[Axis].GetSafeNormal(); }
    /// Local to world: V.X along the forward axis, V.Y along the right axis, V.Z along the up axis.
    FVector TransformVector(const FVector& V) const
    {
        return Axes[EAxis::X] * V.X + Axes[EAxis::Y] * V.Y + Axes[EAxis::Z] * V.Z;
    }

    FVector Axes[3];
};
