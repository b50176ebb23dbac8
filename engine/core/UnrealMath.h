#pragma once

#include "engine/core/CoreTypes.h"

#include <cmath>

#define PI (3.1415926535897932f)
#define SMALL_NUMBER (1.e-8f)
#define KINDA_SMALL_NUMBER (1.e-4f)
#define BIG_NUMBER (3.4e+38f)
#define MAX_FLT 3.402823466e+38F

/// The platform's math. Every result is the same on every processor, compiler and target: the
/// functions below use only + - * / and the square root (each correctly rounded), integer arithmetic
/// and tables, never the processor's estimate instructions or the C library's transcendental
/// functions, and the build keeps floating point contraction off.
struct FMath
{
    /// The platform's fast reciprocal square root: the estimate below (about 12 bits) refined by one
    /// Newton-Raphson step, r' = 0.5 r (3 - s r^2).
    static float InvSqrt(float S) { return InvSqrtRefine(S, InvSqrtEstimate(S)); }

    /// The x86 SSE reciprocal square root estimate (rsqrtss), bit for bit, computed from the table
    /// measured on an Intel processor: +0 and positive denormals give +inf, -0 and negative denormals
    /// -inf, other negative numbers the default NaN, +inf 0, and a NaN comes back quieted.
    static float InvSqrtEstimate(float S);

    /// One Newton-Raphson step on an estimate R of 1/sqrt(S), in the order the platform writes it.
    static float InvSqrtRefine(float S, float R)
    {
        const float HalfR = 0.5f * R;
        const float RSquared = R * R;
        const float SRSquared = S * RSquared;
        return HalfR * (3.0f - SRSquared);
    }

    static float Sqrt(float V) { return std::sqrt(V); }
    static float Abs(float V) { return std::fabs(V); }
    static float Square(float V) { return V * V; }
    /// Sine of an angle in radians. [within 1 ulp of the true value for every finite float; NaN for
    /// an infinity or a NaN]
    static float Sin(float V);
    /// Cosine of an angle in radians, with the same accuracy as Sin.
    static float Cos(float V);
    /// Both at once, as Sin and Cos give them.
    static void SinCos(float* OutSin, float* OutCos, float Radians);
    /// Angle of (X, Y) from the X axis in radians, in [-PI, PI], with the C library's atan2 results for
    /// zeros and infinities. [within 2 ulp of the true value]
    static float Atan2(float Y, float X);
    /// X - n Y for the integer n that is X / Y rounded towards zero: exact, with the sign of X; NaN when
    /// X is not finite or Y is zero or NaN, X itself when Y is infinite.
    static float Fmod(float X, float Y);
    static float DegreesToRadians(float Degrees) { return Degrees * (PI / 180.0f); }
    static bool IsFinite(float V) { return std::isfinite(V); }
    static bool IsNaN(float V) { return std::isnan(V); }

    template <class T>
    static T Min(T A, T B)
    {
        return A < B ? A : B;
    }
    template <class T>
    static T Max(T A, T B)
    {
        return A < B ? B : A;
    }
    template <class T>
    static T Clamp(T V, T Lo, T Hi)
    {
        return V < Lo ? Lo : (Hi < V ? Hi : V);
    }
};
