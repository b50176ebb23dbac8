// The engine's own sine, cosine, arc tangent and remainder: their accuracy against the C library's
// double functions over the angles and lengths the game uses and far beyond, and their special values.

#include "engine/core/UnrealMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

/// |Got - Exact| in units in the last place of a float of Exact's size (denormal spacing at least).
double UlpError(float Got, double Exact)
{
    int Exponent = 0;
    std::frexp(Exact, &Exponent);
    const double Ulp = std::ldexp(1.0, std::max(Exponent - 24, -149));
    return std::fabs(static_cast<double>(Got) - Exact) / Ulp;
}

/// The worst error of Fn against Reference over a sweep, and where it was.
struct FWorst
{
    double Ulps = 0.0;
    float At = 0.0f;
    void Take(double Ulps_, float At_)
    {
        if (!(Ulps_ <= Ulps))
        {
            Ulps = Ulps_;
            At = At_;
        }
    }
};

/// Held bounds, in ulp. Measured worst: sine 0.82 and cosine 0.80 over every 7th finite float, arc
/// tangent 1.78 over 3e8 random pairs.
constexpr double SinCosUlps = 1.0;
constexpr double Atan2Ulps = 2.0;

struct FSweep
{
    const char* What;
    float Low;
    float High;
    /// Every Stride-th float between Low and High (both >= 0; negatives are taken too).
    uint32 Stride;
};

TEST(MathFunctions, SineAndCosineAreWithinOneUlp)
{
    const FSweep Sweeps[] = {
        {"below an eighth turn", 0.0f, 0.8f, 997},
        {"the sight cone and rotator angles, up to 8 turns", 0.8f, 50.3f, 211},
        {"far rotator angles, up to 1e6 degrees", 50.3f, 17453.3f, 401},
        {"beyond, up to the largest float", 17453.3f, std::numeric_limits<float>::max(), 100003},
    };
    for (const FSweep& Sweep : Sweeps)
    {
        FWorst Sin, Cos, SinCos;
        for (uint32 Bits = std::bit_cast<uint32>(Sweep.Low); Bits <= std::bit_cast<uint32>(Sweep.High);
             Bits += Sweep.Stride)
        {
            for (const float X : {std::bit_cast<float>(Bits), -std::bit_cast<float>(Bits)})
            {
                Sin.Take(UlpError(FMath::Sin(X), std::sin(static_cast<double>(X))), X);
                Cos.Take(UlpError(FMath::Cos(X), std::cos(static_cast<double>(X))), X);
                float S = 0.0f, C = 0.0f;
                FMath::SinCos(&S, &C, X);
                SinCos.Take(S == FMath::Sin(X) && C == FMath::Cos(X) ? 0.0 : 1e9, X);
            }
        }
        EXPECT_LE(Sin.Ulps, SinCosUlps) << Sweep.What << ": sine at " << Sin.At;
        EXPECT_LE(Cos.Ulps, SinCosUlps) << Sweep.What << ": cosine at " << Cos.At;
        EXPECT_EQ(SinCos.Ulps, 0.0) << Sweep.What << ": SinCos differs from Sin and Cos at " << SinCos.At;
    }
}

TEST(MathFunctions, SineAndCosineOfSpecialValues)
{
    EXPECT_EQ(std::bit_cast<uint32>(FMath::Sin(0.0f)), 0u);
    EXPECT_EQ(std::bit_cast<uint32>(FMath::Sin(-0.0f)), 0x80000000u) << "the sign of zero is kept";
    EXPECT_EQ(FMath::Cos(0.0f), 1.0f);
    EXPECT_EQ(FMath::Cos(-0.0f), 1.0f);
    EXPECT_EQ(FMath::Sin(1e-30f), 1e-30f);
    EXPECT_EQ(FMath::Sin(-1e-40f), -1e-40f) << "a denormal";
    EXPECT_EQ(FMath::Cos(1e-5f), 1.0f);
    for (const float X : {Inf, -Inf, NaN})
    {
        EXPECT_TRUE(std::isnan(FMath::Sin(X))) << X;
        EXPECT_TRUE(std::isnan(FMath::Cos(X))) << X;
        float S = 0.0f, C = 0.0f;
        FMath::SinCos(&S, &C, X);
        EXPECT_TRUE(std::isnan(S) && std::isnan(C)) << X;
    }
    // Right angles land on exact values, as the rotation axes need.
    EXPECT_EQ(FMath::Cos(FMath::DegreesToRadians(90.0f)), -4.37113883e-08f);
    EXPECT_EQ(FMath::Sin(FMath::DegreesToRadians(90.0f)), 1.0f);
    EXPECT_EQ(FMath::Sin(FMath::DegreesToRadians(180.0f)), -8.74227766e-08f);
}

TEST(MathFunctions, ArcTangentIsWithinTwoUlp)
{
    // A deterministic spread of directions: from the game's lengths (centimetres, up to a few km) to the
    // float range's ends, in all four quadrants.
    uint64 State = 0x9e3779b97f4a7c15ull;
    const auto Next = [&State]
    {
        State ^= State << 13;
        State ^= State >> 7;
        State ^= State << 17;
        return State;
    };
    FWorst Game, Wide;
    float WorstX = 0.0f;
    for (int32 I = 0; I < 1000000; ++I)
    {
        const uint64 R = Next();
        const float Y = static_cast<float>(static_cast<int32>(R)) * 1e-5f;
        const float X = static_cast<float>(static_cast<int32>(R >> 32)) * 1e-5f;
        Game.Take(UlpError(FMath::Atan2(Y, X), std::atan2(static_cast<double>(Y), static_cast<double>(X))),
                  Y);
        const float WY = std::bit_cast<float>(static_cast<uint32>(R) & 0xff7fffffu);
        const float WX = std::bit_cast<float>(static_cast<uint32>(R >> 32) & 0xff7fffffu);
        const double Before = Wide.Ulps;
        Wide.Take(
            UlpError(FMath::Atan2(WY, WX), std::atan2(static_cast<double>(WY), static_cast<double>(WX))), WY);
        WorstX = Wide.Ulps != Before ? WX : WorstX;
    }
    EXPECT_LE(Game.Ulps, Atan2Ulps) << "at Y = " << Game.At;
    EXPECT_LE(Wide.Ulps, Atan2Ulps) << "at Y = " << Wide.At << ", X = " << WorstX;
}

TEST(MathFunctions, ArcTangentOfZerosAndInfinitiesIsTheCLibrarys)
{
    const float Values[] = {0.0f, -0.0f, 1e-45f, -1e-45f, 1.0f, -1.0f, 3.0e38f, -3.0e38f, Inf, -Inf};
    for (const float Y : Values)
    {
        for (const float X : Values)
        {
            const float Expected = std::atan2(Y, X);
            const float Got = FMath::Atan2(Y, X);
            EXPECT_LE(UlpError(Got, std::atan2(static_cast<double>(Y), static_cast<double>(X))), 0.5)
                << "atan2(" << Y << ", " << X << ") = " << Got << ", the C library gives " << Expected;
            EXPECT_EQ(std::signbit(Got), std::signbit(Expected)) << "atan2(" << Y << ", " << X << ")";
        }
    }
    EXPECT_TRUE(std::isnan(FMath::Atan2(NaN, 1.0f)));
    EXPECT_TRUE(std::isnan(FMath::Atan2(1.0f, NaN)));
}

TEST(MathFunctions, RemainderIsExact)
{
    struct FCase
    {
        float X, Y, Expected;
    };
    const FCase Cases[] = {
        {725.0f, 360.0f, 5.0f},
        {-725.0f, 360.0f, -5.0f},
        {725.0f, -360.0f, 5.0f},
        {360.0f, 360.0f, 0.0f},
        {-360.0f, 360.0f, -0.0f},
        {-1e-6f, 360.0f, -1e-6f},
        {1e30f, 360.0f, std::fmod(1e30f, 360.0f)},
        {3.0e38f, 1e-45f, 0.0f},
        {1e-44f, 3e-45f, 1e-45f},
        {5.5f, Inf, 5.5f},
        {0.1f, 0.03f, std::fmod(0.1f, 0.03f)},
    };
    for (const FCase& Case : Cases)
    {
        const float Got = FMath::Fmod(Case.X, Case.Y);
        EXPECT_EQ(std::bit_cast<uint32>(Got), std::bit_cast<uint32>(Case.Expected))
            << "fmod(" << Case.X << ", " << Case.Y << ") = " << Got;
    }
    for (const auto& [X, Y] : {std::pair{Inf, 1.0f}, {1.0f, 0.0f}, {NaN, 1.0f}, {1.0f, NaN}, {-Inf, Inf}})
    {
        EXPECT_TRUE(std::isnan(FMath::Fmod(X, Y))) << "fmod(" << X << ", " << Y << ")";
    }
    // The C library's fmod is exact too: both must agree bit for bit on every pair.
    uint64 State = 0x2545f4914f6cdd1dull;
    int32 Differ = 0;
    for (int32 I = 0; I < 1000000; ++I)
    {
        State ^= State << 13;
        State ^= State >> 7;
        State ^= State << 17;
        const float X = std::bit_cast<float>(static_cast<uint32>(State) & 0xff7fffffu);
        const float Y = I % 2 ? std::bit_cast<float>(static_cast<uint32>(State >> 32) & 0xff7fffffu)
                              : static_cast<float>(static_cast<int32>(State >> 40)) * 0.37f;
        if (Y != 0.0f && std::bit_cast<uint32>(FMath::Fmod(X, Y)) != std::bit_cast<uint32>(std::fmod(X, Y)) &&
            Differ++ < 5)
        {
            ADD_FAILURE() << "fmod(" << X << ", " << Y << ") = " << FMath::Fmod(X, Y) << ", exact is "
                          << std::fmod(X, Y);
        }
    }
    EXPECT_EQ(Differ, 0);
}
} // namespace
