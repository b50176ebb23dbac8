// The summary's places to a tenth: the same characters as fmt's "{:.1f}", which the summary wrote them
// with, for the values where a quick rounding could go wrong (ties, signs, the largest and the least
// floats, infinity and NaN) and a sweep of float bit patterns.

#include "sim/play/PlaySummary.h"

#include "engine/core/BitCast.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
void ExpectTenthsAsFmt(float Value)
{
    std::string Out = "at ";
    AppendTenths(Out, Value);
    EXPECT_EQ(Out, "at " + fmt::format("{:.1f}", Value)) << "bits " << BitCast<uint32>(Value);
}

TEST(PlaySummaryTest, WritesTenthsAsFmtDoes)
{
    using FLimits = std::numeric_limits<float>;
    const float Cases[] = {
        0.0f,
        -0.0f,
        0.05f,
        -0.05f,
        0.04f,
        -0.04f,
        0.25f,
        0.75f,
        -0.25f,
        -0.75f,
        1.25f,
        2.5f,
        0.95f,
        9.95f,
        99.95f,
        88.2f,
        29311.1f,
        -11670.1f,
        8388607.5f,
        8388608.0f,
        1e14f,
        9e14f,
        1e15f,
        9e15f,
        1e16f,
        FLimits::max(),
        -FLimits::max(),
        FLimits::min(),
        FLimits::denorm_min(),
        -FLimits::denorm_min(),
        FLimits::infinity(),
        -FLimits::infinity(),
        FLimits::quiet_NaN(),
        -FLimits::quiet_NaN(),
    };
    for (const float Value : Cases)
    {
        ExpectTenthsAsFmt(Value);
    }
    // Ties: a quarter or three quarters past a whole number are exact halves of a tenth.
    for (int32 Whole = 0; Whole < 4096; ++Whole)
    {
        for (const float Part : {0.25f, 0.75f})
        {
            ExpectTenthsAsFmt(static_cast<float>(Whole) + Part);
            ExpectTenthsAsFmt(-(static_cast<float>(Whole) + Part));
        }
    }
}

TEST(PlaySummaryTest, WritesTenthsAsFmtDoesAcrossTheFloats)
{
    // A prime step visits every exponent and sign with varied significands.
    for (uint64 Bits = 0; Bits <= 0xFFFFFFFFull; Bits += 65521)
    {
        ExpectTenthsAsFmt(BitCast<float>(static_cast<uint32>(Bits)));
    }
}
} // namespace
