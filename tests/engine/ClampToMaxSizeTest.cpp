// UMovementComponent::ClampToMaxSize answers without a square root wherever the vector is clearly
// short enough; the answer must be the one its size decides, ClampToMaxSizeBySize's, bit for bit, and
// most of all where the size rounds to the limit.

#include "engine/gameplay/MovementComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
uint32_t Bits(float F)
{
    uint32_t B = 0;
    std::memcpy(&B, &F, sizeof(B));
    return B;
}

bool SameBits(const FVector& A, const FVector& B)
{
    return Bits(A.X) == Bits(B.X) && Bits(A.Y) == Bits(B.Y) && Bits(A.Z) == Bits(B.Z);
}

/// F moved by Steps ulps (toward +infinity when positive).
float Ulps(float F, int Steps)
{
    for (; Steps > 0; --Steps)
    {
        F = std::nextafter(F, std::numeric_limits<float>::infinity());
    }
    for (; Steps < 0; ++Steps)
    {
        F = std::nextafter(F, -std::numeric_limits<float>::infinity());
    }
    return F;
}

::testing::AssertionResult AnswersAsItsSizeDecides(const FVector& V, float MaxSize)
{
    const FVector Fast = UMovementComponent::ClampToMaxSize(V, MaxSize);
    const FVector BySize = UMovementComponent::ClampToMaxSizeBySize(V, MaxSize);
    if (SameBits(Fast, BySize))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "clamping " << V << " to " << MaxSize << " gives " << Fast << ", by its size " << BySize;
}
} // namespace

TEST(ClampToMaxSizeTest, VectorsAroundTheLimitComeOutAsTheirSizeDecides)
{
    // Limits as the game uses them (input scale, walking speed), ones whose squares are subnormal or
    // lose bits to underflow, a subnormal one, and ones near and past where the clamp scales first.
    const float Limits[] = {1.0f,   0.33f,  600.0f,  1e-20f, 4e-21f, 3e-22f, 2.7e-23f,
                            1e-40f, 1e-17f, 9.9e16f, 1e17f,  2e18f,  1e30f,  3e38f};
    int32 KeptOverTheSquare = 0;
    int32 Clamped = 0;
    for (const float Limit : Limits)
    {
        SCOPED_TRACE(Limit);
        for (int32 Turn = 0; Turn < 97; ++Turn)
        {
            const float Angle = 0.0654f * float(Turn);
            // Along X first: a single square, which rounds as the limit's own square does.
            const float Lift = Turn == 0 ? 0.0f : 0.21f * float(Turn % 5) - 0.4f;
            const FVector Direction =
                FVector(std::cos(Angle), std::sin(Angle), Lift).GetSafeNormal() * (Turn % 2 ? -1.0f : 1.0f);
            for (int32 Step = -4; Step <= 4; ++Step)
            {
                const FVector V = Direction * Ulps(Limit, Step);
                EXPECT_TRUE(AnswersAsItsSizeDecides(V, Limit));
                EXPECT_TRUE(AnswersAsItsSizeDecides(V, Ulps(Limit, -Step)));
                const double Square = double(V.SizeSquared());
                const bool bKept = SameBits(UMovementComponent::ClampToMaxSizeBySize(V, Limit), V);
                KeptOverTheSquare += bKept && Square > double(Limit) * double(Limit);
                Clamped += !bKept;
            }
        }
    }
    // The sweep reaches both sides of the shortcut's edge: vectors whose square is past the limit's
    // but whose rounded size is not, and vectors that are shortened.
    EXPECT_GT(KeptOverTheSquare, 100);
    EXPECT_GT(Clamped, 1000);
}

TEST(ClampToMaxSizeTest, UnusualVectorsAndLimitsComeOutAsTheirSizeDecides)
{
    const float Inf = std::numeric_limits<float>::infinity();
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Tiny = std::numeric_limits<float>::denorm_min();
    struct FCase
    {
        const char* What;
        FVector V;
        float MaxSize;
    };
    const FCase Cases[] = {
        {"zero to a limit", FVector(0.0f, -0.0f, 0.0f), 1.0f},
        {"a vector whose square is 0 to a limit", FVector(1e-30f, -1e-30f, Tiny), 1e-38f},
        {"a vector whose square is 0 to no length", FVector(1e-30f, 0.0f, 0.0f), 0.0f},
        {"to a negative limit", FVector(3.0f, 4.0f, 0.0f), -1.0f},
        {"to a limit that is not a number", FVector(3.0f, 4.0f, 0.0f), NaN},
        {"to an infinite limit", FVector(3e38f, 3e38f, 3e38f), Inf},
        {"a vector that is not a number", FVector(NaN, 0.0f, 0.0f), 1.0f},
        {"an infinite vector", FVector(0.0f, -Inf, 0.0f), 1e10f},
        {"a vector whose square overflows", FVector(3e20f, 4e20f, 0.0f), 5e20f},
        {"a vector whose square overflows, just too long", FVector(3e20f, Ulps(4e20f, 1), 0.0f), 5e20f},
        {"exactly the limit", FVector(3.0f, 4.0f, 0.0f), 5.0f},
        {"an ulp past the limit", FVector(3.0f, Ulps(4.0f, 1), 0.0f), 5.0f},
        {"the largest components", FVector(3.4e38f, -3.4e38f, 3.4e38f), 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_TRUE(AnswersAsItsSizeDecides(Case.V, Case.MaxSize)) << Case.What;
    }
}
