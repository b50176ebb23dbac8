#pragma once

#include "engine/core/CoreTypes.h"

#include <cmath>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define SKARNET_HAS_RSQRT 1
#else
#define SKARNET_HAS_RSQRT 0
#endif

#define PI (3.1415926535897932f)
#define SMALL_NUMBER (1.e-8f)
#define KINDA_SMALL_NUMBER (1.e-4f)
#define BIG_NUMBER (3.4e+38f)
#define MAX_FLT 3.402823466e+38F

struct FMath
{
    /// The platform's fast reciprocal square root: the processor's estimate (about 12 bits) refined by
    /// one Newton-Raphson step, r' = 0.5 r (3 - s r^2). Only the portable fallback is exact.
    static float InvSqrt(float S)
    {
#if SKARNET_HAS_RSQRT
        const float R = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(S)));
        return InvSqrtRefine(S, R);
#else
        return 1.0f / std::sqrt(S);
#endif
    }

    /// One Newton-Raphson step on an estimate R of 1/sqrt(S), in the order the processor path uses.
    static float InvSqrtRefine(float S, float R)
    {
        const float HalfR = 0.5f * R;
        const float RSquared = R * R;
        const float SRSquared = S * RSquared;
        return HalfR * (3.0f - SRSquared);
    }

    static float Sqrt(float V)
    {
        return std::sqrt(V);
    }
    static float Abs(float V)
    {
        return std::fabs(V);
    }
    static float Square(float V)
    {
        return V * V;
    }
    static float Sin(float V)
    {
        return std::sin(V);
    }
    static float Cos(float V)
    {
        return std::cos(V);
    }
    static float DegreesToRadians(float Degrees)
    {
        return Degrees * (PI / 180.0f);
    }
    static bool IsFinite(float V)
    {
        return std::isfinite(V);
    }
    static bool IsNaN(float V)
    {
        return std::isnan(V);
    }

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

    static void SinCos(float* OutSin, float* OutCos, float Radians)
    {
        *OutSin = std::sin(Radians);
        *OutCos = std::cos(Radians);
    }
};
