// The reciprocal square root estimate of x86 SSE (rsqrtss), reproduced in software so that the fast
// reciprocal square root, and every trace that depends on it, is the same on every processor.
//
// The table comes from engine/core/RsqrtEstimateTable.txt: the instruction's results measured on an
// Intel Xeon (2.60 GHz) at the 2 x 1024 inputs ((127 + p) << 23) | (i << 13), i.e. the inputs in [1, 4).
// On that processor the estimate of a normal positive x = x0 * 4^k, x0 in [1, 4), depends only on the
// parity p of x's exponent and the top 10 bits i of its mantissa, and is estimate(x0) * 2^-k; this
// matched the instruction on every one of the 2^32 inputs. Other makers' processors estimate
// differently, which is why the instruction itself is never used.

#include "engine/core/BitCast.h"
#include "engine/core/RsqrtEstimateTable.h"
#include "engine/core/UnrealMath.h"

const uint32 GRsqrtEstimateTable[2][1024] = {
#include "engine/core/RsqrtEstimateTable.inc"
};

namespace
{
constexpr uint32 SignBit = 0x80000000u;
constexpr uint32 QuietBit = 0x00400000u;
constexpr uint32 SmallestNormal = 0x00800000u;
constexpr uint32 PositiveInfinity = 0x7f800000u;
constexpr uint32 NegativeInfinity = 0xff800000u;
/// What the instruction gives for a negative number: the processor's default NaN.
constexpr uint32 DefaultNaN = 0xffc00000u;
constexpr int32 ExponentBias = 127;
constexpr int32 MantissaBits = 23;
constexpr int32 TableIndexShift = MantissaBits - 10;
} // namespace

float FMath::InvSqrtEstimate(float S)
{
    const uint32 Bits = BitCast<uint32>(S);
    const uint32 Magnitude = Bits & ~SignBit;
    if (Magnitude > PositiveInfinity)
    {
        return BitCast<float>(Bits | QuietBit);
    }
    if (Bits & SignBit)
    {
        return BitCast<float>(Magnitude < SmallestNormal ? NegativeInfinity : DefaultNaN);
    }
    if (Magnitude < SmallestNormal)
    {
        return BitCast<float>(PositiveInfinity);
    }
    if (Magnitude == PositiveInfinity)
    {
        return 0.0f;
    }
    // S = S0 * 4^Quarters with S0 in [1, 4); the estimate of S is that of S0 times 2^-Quarters.
    const int32 Exponent = static_cast<int32>(Bits >> MantissaBits) - ExponentBias;
    const int32 Parity = Exponent & 1;
    const int32 Quarters = (Exponent - Parity) / 2;
    const uint32 Estimate0 = GRsqrtEstimateTable[Parity][(Bits >> TableIndexShift) & 0x3ffu];
    // The estimates of S0 lie in (0.5, 1] and |Quarters| <= 63: the exponent stays normal.
    return BitCast<float>(Estimate0 - (static_cast<uint32>(Quarters) << MantissaBits));
}
