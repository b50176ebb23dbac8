/*
 * Supplies three-component float arithmetic for positions, directions and velocities. Operators
 * return new values, and the compound assignments are built on them, so each formula exists once.
 * Lengths go through the squared sums, with the 2D forms leaving out Z, and normalizing falls back
 * to the shared zero constant.
 */
#pragma once

#include "engine/core/BitCast.h"
#include "engine/core/String.h"
#include "engine/core/UnrealMath.h"

/// A point or direction, Z up, in 32-bit floats. A world unit is a centimetre: comments give lengths in cm.
struct FVector
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    // Only declared here because the type is still incomplete; the constexpr definitions follow
    // the class.
    static const FVector ZeroVector;
    static const FVector UpVector;

    constexpr FVector() = default;
    constexpr FVector(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}

    FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    FVector operator-() const { return {-X, -Y, -Z}; }
    FVector operator*(float Scale) const { return {X * Scale, Y * Scale, Z * Scale}; }
    FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
    FVector operator/(float Scale) const { return {X / Scale, Y / Scale, Z / Scale}; }
    FVector& operator+=(const FVector& V) { return *this = *this + V; }
    FVector& operator-=(const FVector& V) { return *this = *this - V; }
    FVector& operator*=(float Scale) { return *this = *this * Scale; }
    // Numeric comparison: 0 equals -0, and a vector holding a NaN is unequal even to itself.
    bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    /// Equal down to the sign of zero and the payload of NaN.
    bool BitwiseEquals(const FVector& V) const
    {
        return SameBits(X, V.X) && SameBits(Y, V.Y) && SameBits(Z, V.Z);
    }
    bool operator!=(const FVector& V) const { return !(*this == V); }

    /// Dot product.
    float operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    /// Cross product.
    FVector operator^(const FVector& V) const
    {
        // Order matters: (1, 0, 0) ^ (0, 1, 0) gives (0, 0, 1), and swapping the operands flips
        // the sign. Both | and ^ bind more loosely than + and <, so they need parentheses in
        // larger expressions.
        return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X};
    }

    float SizeSquared() const { return X * X + Y * Y + Z * Z; }
    float Size() const { return FMath::Sqrt(SizeSquared()); }
    float SizeSquared2D() const { return X * X + Y * Y; }
    float Size2D() const { return FMath::Sqrt(SizeSquared2D()); }
    bool IsZero() const { return X == 0.0f && Y == 0.0f && Z == 0.0f; }
    bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
    }
    // True for infinities as well as NaN, since each component must be finite.
    bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z); }

    /// Unit vector along this one, or zero when it is too short to have a direction.
    FVector GetSafeNormal(float Tolerance = SMALL_NUMBER) const
    {
        const float SquareSum = SizeSquared();
        // Tolerance is compared with the squared length, so the default 1e-8 rejects lengths up to
        // about 1e-4. The negated test also sends a NaN sum to the zero vector.
        if (!(SquareSum > Tolerance))
        {
            return ZeroVector;
        }
        return *this * (1.0f / FMath::Sqrt(SquareSum));
    }

    static float Dist(const FVector& A, const FVector& B) { return (A - B).Size(); }
    static float DistSquared(const FVector& A, const FVector& B) { return (A - B).SizeSquared(); }

    FString ToString() const { return FString::Printf("X=%3.3f Y=%3.3f Z=%3.3f", X, Y, Z); }
};

inline FVector operator*(float Scale, const FVector& V)
{
    return V * Scale;
}

std::ostream& operator<<(std::ostream& Out, const FVector& V);

inline constexpr FVector FVector::ZeroVector{0.0f, 0.0f, 0.0f};
inline constexpr FVector FVector::UpVector{0.0f, 0.0f, 1.0f};
