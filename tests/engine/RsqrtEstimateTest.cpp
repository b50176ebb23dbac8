// The fast reciprocal square root's estimate: the x86 SSE estimate reproduced from the measured table,
// for every class of input, and the instruction itself where the processor estimates as measured.

#include "engine/core/RsqrtEstimateTable.h"
#include "engine/core/UnrealMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
// Enables the comparison with the real instruction. On other processors only the tests against the
// table are built.
#define SKARNET_TEST_HAS_RSQRTSS 1
#endif

namespace
{
// Works on bit patterns because a float comparison would treat +0 and -0 as equal and a NaN as
// different from itself.
uint32 EstimateBits(uint32 InputBits)
{
    return std::bit_cast<uint32>(FMath::InvSqrtEstimate(std::bit_cast<float>(InputBits)));
}

struct FEstimateCase
{
    const char* What;
    uint32 Input;
    uint32 Estimate;
};

// Row 0 holds inputs from 1 up to 2 and row 1 those from 2 up to 4. For 4 the entry of 1 loses one
// from its exponent: 0x3f7ff000 - 0x00800000 = 0x3efff000. Denormals count as zero and give an
// infinity of their sign, other negative inputs give a quiet NaN, and a NaN input keeps its sign
// and payload and gains the quiet bit 0x00400000.
TEST(RsqrtEstimate, GivesTheInstructionsResultForEveryClassOfInput)
{
    const FEstimateCase Cases[] = {
        {"1, first entry of row 0", 0x3f800000, 0x3f7ff000},
        {"2, first entry of row 1", 0x40000000, 0x3f34f800},
        {"last entry of row 0", 0x3fffe000, 0x3f350800},
        {"last entry of row 1", 0x407fe000, 0x3f000800},
        {"4 = 1 * 4: half the estimate of 1", 0x40800000, 0x3efff000},
        {"0.25 = 1 / 4: twice the estimate of 1", 0x3e800000, 0x3ffff000},
        {"0.5 = 2 / 4: twice the estimate of 2", 0x3f000000, 0x3fb4f800},
        {"smallest normal 2^-126 = 1 * 4^-63", 0x00800000, 0x5efff000},
        {"largest normal, row 1 last entry * 2^-63", 0x7f7fffff, 0x1f800800},
        {"low 13 mantissa bits ignored", 0x3f801fff, 0x3f7ff000},
        {"+0", 0x00000000, 0x7f800000},
        {"-0", 0x80000000, 0xff800000},
        {"smallest positive denormal", 0x00000001, 0x7f800000},
        {"largest positive denormal", 0x007fffff, 0x7f800000},
        {"negative denormal", 0x807fffff, 0xff800000},
        {"-1", 0xbf800000, 0xffc00000},
        {"-smallest normal", 0x80800000, 0xffc00000},
        {"-inf", 0xff800000, 0xffc00000},
        {"+inf", 0x7f800000, 0x00000000},
        {"signalling NaN is quieted", 0x7f800001, 0x7fc00001},
        {"negative signalling NaN keeps its sign", 0xff812345, 0xffc12345},
        {"quiet NaN stays", 0x7fc00000, 0x7fc00000},
    };
    for (const FEstimateCase& Case : Cases)
    {
        EXPECT_EQ(EstimateBits(Case.Input), Case.Estimate)
            << Case.What << std::hex << ": input 0x" << Case.Input;
    }
}

TEST(RsqrtEstimate, IsTheMeasuredEntryScaledByTheExponent)
{
    // x = x0 * 4^k with x0 in [1, 4) estimates as x0 times 2^-k, for every exponent there is.
    for (uint32 Parity = 0; Parity < 2; ++Parity)
    {
        for (uint32 Index = 0; Index < 1024; Index += 37)
        {
            const uint32 Entry = GRsqrtEstimateTable[Parity][Index];
            for (int32 K = -63; K <= 63; ++K)
            {
                // Parity 0 gives the odd exponents 1 to 253 and parity 1 the even ones 2 to 254,
                // which together are all the exponents of normal numbers.
                const uint32 Exponent = static_cast<uint32>(127 + static_cast<int32>(Parity) + 2 * K);
                // The low 13 bits are filled with a pattern that the estimate has to ignore.
                const uint32 Input = (Exponent << 23) | (Index << 13) | 0x1555u;
                // Subtracting K from the exponent field multiplies by 2^-K. With parity 0, index 0
                // and K = -1 the input is just above 0.25, and 0x3f7ff000 + 0x00800000 =
                // 0x3ffff000. The arithmetic is signed because K may be negative.
                const uint32 Expected = static_cast<uint32>(static_cast<int32>(Entry) - K * (1 << 23));
                ASSERT_EQ(EstimateBits(Input), Expected) << std::hex << "input 0x" << Input;
            }
        }
    }
}

// Takes every third float from 1 up to 4, about 5.6 million values, and measures relative error
// against a double result. InvSqrtEstimate must stay below about 3.7e-4 and InvSqrt below about
// 4.8e-7.
TEST(RsqrtEstimate, IsGoodToTwelveBitsAndRefinedToTwentyOne)
{
    for (uint32 Bits = 0x3f800000; Bits < 0x40800000; Bits += 3)
    {
        const float S = std::bit_cast<float>(Bits);
        const double Exact = 1.0 / std::sqrt(static_cast<double>(S));
        ASSERT_LT(std::fabs(FMath::InvSqrtEstimate(S) / Exact - 1.0), 1.5 * 0x1p-12) << S;
        ASSERT_LT(std::fabs(FMath::InvSqrt(S) / Exact - 1.0), 0x1p-21) << S;
    }
}

#ifdef SKARNET_TEST_HAS_RSQRTSS
uint32 InstructionBits(uint32 InputBits)
{
    return std::bit_cast<uint32>(_mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(std::bit_cast<float>(InputBits)))));
}

/// How many of the table's 2048 measured inputs this processor estimates differently.
int32 EntriesThisProcessorEstimatesDifferently()
{
    int32 Differ = 0;
    for (uint32 Parity = 0; Parity < 2; ++Parity)
    {
        for (uint32 Index = 0; Index < 1024; ++Index)
        {
            Differ +=
                InstructionBits(((127 + Parity) << 23) | (Index << 13)) != GRsqrtEstimateTable[Parity][Index];
        }
    }
    return Differ;
}

TEST(RsqrtEstimate, MatchesTheInstructionOnAProcessorThatEstimatesAsMeasured)
{
    // The instruction is specified only by an error bound, so processors may differ in the exact
    // bits. A single differing entry is enough to skip the comparison.
    if (const int32 Differ = EntriesThisProcessorEstimatesDifferently())
    {
        GTEST_SKIP() << "this processor's rsqrtss differs from the measured table at " << Differ
                     << " of its 2048 entries; the table is the reference, so the software estimate is "
                        "not compared with this instruction";
    }
    int64 Mismatches = 0;
    const auto Compare = [&](uint32 Input)
    {
        const uint32 Expected = InstructionBits(Input);
        const uint32 Got = EstimateBits(Input);
        // The counter goes up on every mismatch, but only the first five are printed, so a broad
        // failure does not flood the output.
        if (Got != Expected && Mismatches++ < 5)
        {
            ADD_FAILURE() << std::hex << "input 0x" << Input << ": estimate 0x" << Got << ", rsqrtss 0x"
                          << Expected;
        }
    };
    // Every input in [1, 4), where the table was taken.
    for (uint32 Bits = 0x3f800000; Bits < 0x40800000; ++Bits)
    {
        Compare(Bits);
    }
    // A sample of all the others, every sign and exponent included.
    for (uint64 Bits = 0; Bits <= 0xffffffffu; Bits += 4099)
    {
        // The counter is 64 bits wide because a 32-bit one could never exceed 0xffffffff and the
        // loop would not end. The stride is far smaller than the 2^23 values sharing an exponent,
        // so none is skipped.
        Compare(static_cast<uint32>(Bits));
    }
    // The stride can step over exact boundary values, so zeros, denormals, infinities, NaNs and
    // the ends of the normal range are named here.
    for (uint32 Special : {0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu, 0x7f800000u, 0xff800000u,
                           0x7f800001u, 0xffc00000u, 0x00800000u, 0x7f7fffffu, 0xbf800000u})
    {
        Compare(Special);
    }
    EXPECT_EQ(Mismatches, 0);
}
#endif
} // namespace
