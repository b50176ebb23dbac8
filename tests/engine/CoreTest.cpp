/*
 * Checks core maths, formatting, array and vector helpers against independent references or values
 * worked out by hand. The two large formatting tests form a chain: Printf is held to the C
 * library's snprintf, then FFixedFormat is held to Printf, so a fault in Printf can surface in
 * both. Their inputs join hand-picked edge values with a pseudo-random sequence from a fixed seed,
 * so each run sees the same numbers and a failure can be repeated. The tests share no state and
 * can run in any order.
 */
#include "engine/core/CoreMinimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
TEST(FastInvSqrt, OneNewtonStepOnTheEstimateIsCloseToTheTrueValue)
{
    for (float S : {1e-8f, 1e-4f, 0.25f, 1.0f, 2.0f, 3.0f, 1234.5f, 1e6f, 1e20f})
    {
        const float Fast = FMath::InvSqrt(S);
        // The reference is computed in double so that its own rounding does not matter. Dividing
        // by it gives a relative error, so one bound serves results from 1e4 (S = 1e-8) down to
        // 1e-10 (S = 1e20).
        const double Exact = 1.0 / std::sqrt(static_cast<double>(S));
        // The estimate is good to about 12 bits; one step squares the error to well below 1e-6.
        EXPECT_NEAR(Fast / Exact, 1.0, 5e-6) << S;
    }
}

TEST(FastInvSqrt, RefinementIsTheNewtonRaphsonStep)
{
    // r' = 0.5 r (3 - s r^2): an exact estimate is a fixed point, a rough one moves toward it.
    EXPECT_EQ(FMath::InvSqrtRefine(4.0f, 0.5f), 0.5f);
    // By the formula, 0.5 * 0.7 * (3 - 2 * 0.49) = 0.707, which cuts the error from about 0.0071
    // to 0.0001.
    const float Better = FMath::InvSqrtRefine(2.0f, 0.7f);
    EXPECT_LT(std::fabs(Better - 0.70710678f), std::fabs(0.7f - 0.70710678f));
}

struct FAxesCase
{
    // Pitch, yaw and roll in that order, in degrees.
    FRotator Rotation;
    FVector Forward;
    FVector Right;
};

TEST(RotationAxes, ForwardAndRightFollowPitchYawAndRoll)
{
    const float C30 = std::cos(PI / 6), S30 = std::sin(PI / 6);
    // In the third case yaw 90 turns forward to +Y and pitch 30 then lifts it to (0, cos 30, sin
    // 30), while right stays at -X because pitch does not tilt it. In the last, roll 90 swings
    // right down to -Z and leaves forward alone.
    const FAxesCase Cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},        {{0, 90, 0}, {0, 1, 0}, {-1, 0, 0}},
        {{30, 90, 0}, {0, C30, S30}, {-1, 0, 0}}, {{-45, 0, 0}, {0.70710678f, 0, -0.70710678f}, {0, 1, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const FAxesCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Rotation);
        const FRotationMatrix M(Case.Rotation);
        const FVector Forward = M.GetScaledAxis(EAxis::X);
        const FVector Right = M.GetScaledAxis(EAxis::Y);
        EXPECT_NEAR(Forward.X, Case.Forward.X, 1e-6f);
        EXPECT_NEAR(Forward.Y, Case.Forward.Y, 1e-6f);
        EXPECT_NEAR(Forward.Z, Case.Forward.Z, 1e-6f);
        EXPECT_NEAR(Right.X, Case.Right.X, 1e-6f);
        EXPECT_NEAR(Right.Y, Case.Right.Y, 1e-6f);
        EXPECT_NEAR(Right.Z, Case.Right.Z, 1e-6f);
        // Two routes to the forward direction, compared with the type's own == instead of a
        // tolerance given here.
        EXPECT_EQ(Case.Rotation.Vector(), Forward);
    }
}

TEST(CoreTypes, PrintfFormatsAsTheGameExpects)
{
    EXPECT_EQ(FString::Printf("%f seconds left to idle", -0.2f), "-0.200000 seconds left to idle");
    EXPECT_EQ(FString::Printf("%f, %f, %f", 1.0f, 0.0f, 0.0f), "1.000000, 0.000000, 0.000000");
    const std::string Long(300, 'x');
    EXPECT_EQ(FString::Printf("%s!", Long.c_str()).Len(), 301) << "longer than the small buffer";
}

TEST(CoreTypes, PrintfOfPlainFixedFormatsMatchesTheCLibrary)
{
    // The fast path for "%f"-only formats must print what printf prints, character for character.
    std::vector<double> Values = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  1e-7,
                                  5e-7,
                                  4.9999995e-7,
                                  0.0000005,
                                  1.0000005,
                                  2.5e-6,
                                  123456.7890125,
                                  -1.983333,
                                  3.4028234663852886e38,
                                  -3.4e38,
                                  1e300,
                                  -1.7976931348623157e308,
                                  1.401298464324817e-45,
                                  INFINITY,
                                  -INFINITY,
                                  NAN,
                                  -NAN};
    // Unsigned arithmetic wraps by definition, so the generator below may overflow freely. Copying
    // its raw bits into a float reaches very small and very large exponents that evenly spread
    // numbers would hardly touch.
    uint32 Seed = 12345;
    for (int32 I = 0; I < 20000; ++I)
    {
        Seed = Seed * 1664525u + 1013904223u;
        float Bits;
        static_assert(sizeof(Bits) == sizeof(Seed));
        std::memcpy(&Bits, &Seed, sizeof(Bits));
        Values.push_back(static_cast<double>(Bits));
        // The cast to int32 comes before the subtraction; in unsigned arithmetic a remainder below
        // 1,000,000 would wrap to a huge value. The results lie within about 977 of zero.
        Values.push_back(static_cast<double>(static_cast<int32>(Seed % 2000000u) - 1000000) / 1024.0);
        // Floats where the game's values lie, each side of the largest whole part written without the
        // C library, and doubles that no float holds.
        Values.push_back(static_cast<double>(static_cast<float>(static_cast<int32>(Seed) / 65536.0)));
        Values.push_back(static_cast<double>(static_cast<float>(static_cast<int32>(Seed) / 1e9)));
        // Runs from 8.9e9 to just under 1.09e10, on both sides of the 9e9 edge probed below.
        Values.push_back(static_cast<double>(static_cast<float>(8.9e9 + (Seed % 2000000u) * 1e3)));
        Values.push_back(static_cast<int32>(Seed) / 3e7);
    }
    // Halfway between two millionths: to even, as printf.
    for (const int32 Odd : {1, 3, 5, 7, 9, 1001, 99999, 16777215})
    {
        // With the first scale, 1/128 = 0.0078125 goes down to 0.007812 and 3/128 = 0.0234375 goes
        // up to 0.023438, so neither always rounding halves up nor always down would pass. The
        // smaller scales land off the halfway point.
        for (const double Scale : {0x1p-7, 0x1p-8, 0x1p-10, 0x1p-20})
        {
            Values.push_back(Odd * Scale);
            Values.push_back(-Odd * Scale);
        }
    }
    for (const float Edge : {9e9f, 8.99999949e9f, 9.00000051e9f, 1.17549435e-38f, 0.0000005f, 0.0000015f})
    {
        Values.push_back(Edge);
        // The neighbouring floats on either side, so a comparison that is off by one step at a
        // limit shows up.
        Values.push_back(std::nextafter(Edge, 0.0f));
        Values.push_back(std::nextafter(Edge, 3e38f));
    }
    for (double Value : Values)
    {
        // The longest case is -1.7976931348623157e308: 317 characters for the value, 316 for its
        // negation and 8 for the text around them, 641 in all.
        char Expected[1024];
        std::snprintf(Expected, sizeof(Expected), "%f, %f%% left", Value, -Value);
        // Stops at the first mismatch instead of reporting thousands. Passing the negated value
        // too puts both signs of each number through the formatter.
        ASSERT_EQ(FString::Printf("%f, %f%% left", Value, -Value), FString(Expected)) << Value;
    }
    EXPECT_EQ(FString::Printf("%d of %s", 3, "four"), "3 of four") << "other formats take the general path";
}

TEST(CoreTypes, FixedFormatMakesWhatPrintfMakesOfTheSameFloats)
{
    std::vector<float> Values = {0.0f,     -0.0f,    0.5f, -1.983333f, 1e-7f,     3.4028235e38f,
                                 -3.4e38f, 1.4e-45f, 9e9f, INFINITY,   -INFINITY, NAN};
    uint32 Seed = 54321;
    for (int32 I = 0; I < 5000; ++I)
    {
        Seed = Seed * 1664525u + 1013904223u;
        float Bits;
        std::memcpy(&Bits, &Seed, sizeof(Bits));
        Values.push_back(Bits);
        Values.push_back(static_cast<float>(static_cast<int32>(Seed) / 65536.0));
    }
    for (const float Value : Values)
    {
        // Comparing text lets NaN be checked, which never equals itself as a number, and tells -0
        // from 0.
        ASSERT_EQ(FFixedFormat("%f, %f%% left", {Value, -Value}).ToString(),
                  FString::Printf("%f, %f%% left", Value, -Value))
            << Value;
    }
    // The loop passes two numbers each time; these cover none and four.
    EXPECT_EQ(FFixedFormat("no numbers", {}).ToString(), "no numbers");
    EXPECT_EQ(FFixedFormat("%f, %f, %f, %f", {1.0f, 2.0f, 3.0f, 4.0f}).ToString(),
              "1.000000, 2.000000, 3.000000, 4.000000");
}

TEST(CoreTypes, ArrayPopKeepsItsStorageOnlyWhenAsked)
{
    TArray<int32> Stack{1, 2, 3};
    // The argument says whether the array may shrink, so with false the room for three elements
    // stays while two remain.
    EXPECT_EQ(Stack.Pop(false), 3);
    EXPECT_GE(Stack.Max(), 3) << "no reallocation on the next push";
    EXPECT_EQ(Stack.Last(), 2);
    Stack.Empty();
    EXPECT_EQ(Stack.Num(), 0);
    EXPECT_EQ(Stack.Max(), 0) << "Empty releases the storage";
    EXPECT_EQ(Stack.Find(7), INDEX_NONE);
}

TEST(CoreTypes, SafeNormalOfATinyVectorIsZero)
{
    // The squared length is only 1e-10, too short to give a direction, so callers must be ready
    // for a zero vector instead of a unit one.
    EXPECT_EQ(FVector(1e-5f, 0, 0).GetSafeNormal(), FVector::ZeroVector);
    EXPECT_EQ(FVector(0, 3, 4).GetSafeNormal(), FVector(0, 0.6f, 0.8f));
    EXPECT_TRUE(FVector(NAN, 0, 0).ContainsNaN());
    // Despite its name the check reports infinity as well, so it works as a test for any component
    // that is not finite.
    EXPECT_TRUE(FVector(0, INFINITY, 0).ContainsNaN());
}
} // namespace
