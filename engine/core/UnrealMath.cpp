// Sine, cosine, arc tangent and remainder in 32-bit floats, the same on every target. Arguments are
// reduced exactly with integer arithmetic and 2/pi to 320 bits; the polynomials are minimax fits on
// the reduced ranges, with their coefficients rounded to floats.

#include "engine/core/UnrealMath.h"

#include "engine/core/BitCast.h"

#include <limits>

namespace
{
constexpr uint32 SignBit = 0x80000000u;
constexpr uint32 ImplicitBit = 0x00800000u;
constexpr uint32 MantissaMask = 0x007fffffu;
constexpr int32 MantissaBits = 23;
/// A float's exponent field E and mantissa M (with its implicit bit) stand for M * 2^(E - 150).
constexpr int32 IntegerMantissaBias = 150;

float QuietNaN()
{
    return std::numeric_limits<float>::quiet_NaN();
}

/// 2^Exponent for Exponent in [-149, 127], built from its bits.
float PowerOfTwo(int32 Exponent)
{
    if (Exponent < -126)
    {
        return BitCast<float>(1u << (Exponent + 149));
    }
    return BitCast<float>(static_cast<uint32>(Exponent + 127) << MantissaBits);
}

// ---- Argument reduction ---------------------------------------------------------------------------

/// The bits of 2/pi after the binary point, most significant first.
constexpr uint32 TwoOverPiWords[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
                                     0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0};
constexpr int32 TwoOverPiWordCount = sizeof(TwoOverPiWords) / sizeof(TwoOverPiWords[0]);

uint64 TwoOverPiWord(int32 Index)
{
    // Before the first word lies the integer part of 2/pi, which is zero.
    return Index >= 0 && Index < TwoOverPiWordCount ? TwoOverPiWords[Index] : 0u;
}

/// The 64 bits of 2/pi from bit Position on; bit 1 is the first after the binary point, and bits at 0
/// or before are zero. [Position >= -63]
uint64 TwoOverPiBits(int32 Position)
{
    const int32 Bit = Position - 1;
    const int32 Index = Bit >> 5;
    const int32 Offset = Bit & 31;
    return (TwoOverPiWord(Index) << (32 + Offset)) | (TwoOverPiWord(Index + 1) << Offset) |
           (TwoOverPiWord(Index + 2) >> (32 - Offset));
}

/// pi * 2^-63 as a sum of two floats: a fraction of a quarter turn in units of 2^-62 times this is
/// radians.
constexpr float QuarterTurnUnitHi = 3.406121675e-19f;
constexpr float QuarterTurnUnitLo = -9.478396429e-27f;

/// An angle as Quadrant quarter turns plus Hi + Lo radians, |Hi + Lo| <= pi/4 (a little more for the
/// arguments left unreduced).
struct FReducedAngle
{
    int32 Quadrant = 0;
    float Hi = 0.0f;
    float Lo = 0.0f;
};

/// Hi + Lo = A * B exactly (Dekker's product; exact because contraction is off and nothing overflows).
void ExactProduct(float A, float B, float& OutHi, float& OutLo)
{
    constexpr float Splitter = 4097.0f; // 2^12 + 1 splits a float into two halves of 12 bits.
    const float ASplit = A * Splitter;
    const float AHi = ASplit - (ASplit - A);
    const float ALo = A - AHi;
    const float BSplit = B * Splitter;
    const float BHi = BSplit - (BSplit - B);
    const float BLo = B - BHi;
    OutHi = A * B;
    OutLo = ((AHi * BHi - OutHi) + AHi * BLo + ALo * BHi) + ALo * BLo;
}

/// Reduces a finite X with |X| > pi/4 by the nearest multiple of pi/2, to about 2^-60 radians.
FReducedAngle ReduceByQuarterTurns(float X)
{
    const uint32 Bits = BitCast<uint32>(X) & ~SignBit;
    const uint64 Mantissa = (Bits & MantissaMask) | ImplicitBit;
    const int32 Scale = static_cast<int32>(Bits >> MantissaBits) - IntegerMantissaBias;
    // |X| * 2/pi / 4 = Mantissa * 2^(Scale - 2) * 2/pi. The bits of 2/pi before Scale - 1 only add whole
    // turns; the next 64 give the turn to 2^-64 and 32 more make up for what the product carries.
    const uint64 Head = TwoOverPiBits(Scale - 1);
    const uint64 Tail = TwoOverPiBits(Scale + 63) >> 32;
    const uint64 Turn = Mantissa * Head + ((Mantissa * Tail) >> 32); // |X| * 2/pi mod 4, in 2^-62
    const uint64 Quadrant = (Turn + (1ull << 61)) >> 62;
    const int64 Fraction = static_cast<int64>(Turn - (Quadrant << 62)); // in [-2^61, 2^61)

    const float FractionHi = static_cast<float>(Fraction);
    const float FractionLo = static_cast<float>(Fraction - static_cast<int64>(FractionHi));
    FReducedAngle Angle;
    Angle.Quadrant = static_cast<int32>(Quadrant);
    float ProductLo = 0.0f;
    ExactProduct(FractionHi, QuarterTurnUnitHi, Angle.Hi, ProductLo);
    Angle.Lo = ProductLo + (FractionHi * QuarterTurnUnitLo + FractionLo * QuarterTurnUnitHi);
    const float Sum = Angle.Hi + Angle.Lo;
    Angle.Lo -= Sum - Angle.Hi;
    Angle.Hi = Sum;
    if (BitCast<uint32>(X) & SignBit)
    {
        Angle.Quadrant = (4 - Angle.Quadrant) & 3;
        Angle.Hi = -Angle.Hi;
        Angle.Lo = -Angle.Lo;
    }
    return Angle;
}

/// Below this the sine is the angle and the cosine 1, correctly rounded.
constexpr float TinyAngle = 0x1p-12f;
constexpr float QuarterPi = 0.785398185f;

/// X itself when |X| <= pi/4, otherwise reduced.
FReducedAngle Reduce(float X)
{
    if (FMath::Abs(X) <= QuarterPi)
    {
        return {0, X, 0.0f};
    }
    return ReduceByQuarterTurns(X);
}

// ---- Polynomials on [-pi/4, pi/4] -------------------------------------------------------------------

/// sin(x) = x + x z (S1 + S2 z + S3 z^2 + S4 z^3), z = x^2: relative error below 2^-28 on [0, pi/4].
constexpr float S1 = -1.666666716e-01f;
constexpr float S2 = 8.333331905e-03f;
constexpr float S3 = -1.984008704e-04f;
constexpr float S4 = 2.724989599e-06f;
/// cos(x) = 1 - z/2 + z^2 (C1 + C2 z + C3 z^2): relative error below 2^-30 on [0, pi/4].
constexpr float C1 = 4.166666418e-02f;
constexpr float C2 = -1.388830249e-03f;
constexpr float C3 = 2.454791684e-05f;

/// sin(Hi + Lo) for |Hi + Lo| <= pi/4, Lo at most half an ulp of Hi.
float SinOfReduced(const FReducedAngle& Angle)
{
    const float X = Angle.Hi;
    if (FMath::Abs(X) < TinyAngle)
    {
        return Angle.Lo == 0.0f ? X : X + Angle.Lo; // keeps the sign of a zero
    }
    const float Z = X * X;
    const float Odd = X * Z * (S1 + Z * (S2 + Z * (S3 + Z * S4)));
    // sin(Hi + Lo) = sin(Hi) + Lo cos(Hi), and cos(Hi) = 1 - z/2 is close enough for Lo.
    return X + (Odd + Angle.Lo * (1.0f - 0.5f * Z));
}

/// cos(Hi + Lo) for |Hi + Lo| <= pi/4, Lo at most half an ulp of Hi.
float CosOfReduced(const FReducedAngle& Angle)
{
    const float X = Angle.Hi;
    if (FMath::Abs(X) < TinyAngle)
    {
        return 1.0f;
    }
    const float Z = X * X;
    const float HalfZ = 0.5f * Z;
    const float Head = 1.0f - HalfZ;
    // (1 - Head) is exact, so (1 - Head) - HalfZ is the rounding error of Head.
    const float HeadError = (1.0f - Head) - HalfZ;
    const float Rest = Z * Z * (C1 + Z * (C2 + Z * C3)) - X * Angle.Lo;
    return Head + (HeadError + Rest);
}

float SinOfQuadrant(const FReducedAngle& Angle)
{
    switch (Angle.Quadrant)
    {
    case 0:
        return SinOfReduced(Angle);
    case 1:
        return CosOfReduced(Angle);
    case 2:
        return -SinOfReduced(Angle);
    default:
        return -CosOfReduced(Angle);
    }
}

float CosOfQuadrant(const FReducedAngle& Angle)
{
    switch (Angle.Quadrant)
    {
    case 0:
        return CosOfReduced(Angle);
    case 1:
        return -SinOfReduced(Angle);
    case 2:
        return -CosOfReduced(Angle);
    default:
        return SinOfReduced(Angle);
    }
}

// ---- Arc tangent --------------------------------------------------------------------------------------

/// atan(a) = a + a z (A1 + A2 z + ... + A6 z^5), z = a^2: relative error below 2^-27 for |a| <= 1/2.
constexpr float A1 = -3.333333433e-01f;
constexpr float A2 = 1.999987364e-01f;
constexpr float A3 = -1.427976042e-01f;
constexpr float A4 = 1.100636199e-01f;
constexpr float A5 = -8.232858032e-02f;
constexpr float A6 = 4.221008718e-02f;

float AtanOfReduced(float A)
{
    const float Z = A * A;
    return A + A * Z * (A1 + Z * (A2 + Z * (A3 + Z * (A4 + Z * (A5 + Z * A6)))));
}

/// k pi/4 for k = 0..4 as a sum of two floats.
constexpr float EighthTurnHi[] = {0.0f, 7.853981853e-01f, 1.570796371e+00f, 2.356194496e+00f,
                                  3.141592741e+00f};
constexpr float EighthTurnLo[] = {0.0f, -2.185569414e-08f, -4.371138829e-08f, -5.962440319e-09f,
                                  -8.742277657e-08f};
/// Above this an operand is scaled down so that the sum of the two cannot overflow.
constexpr float LargeOperand = 0x1p126f;
/// Below this both operands are scaled up.
constexpr float SmallOperand = 0x1p-100f;
} // namespace

float FMath::Sin(float V)
{
    if (!IsFinite(V))
    {
        return QuietNaN();
    }
    return SinOfQuadrant(Reduce(V));
}

float FMath::Cos(float V)
{
    if (!IsFinite(V))
    {
        return QuietNaN();
    }
    return CosOfQuadrant(Reduce(V));
}

void FMath::SinCos(float* OutSin, float* OutCos, float Radians)
{
    if (!IsFinite(Radians))
    {
        *OutSin = *OutCos = QuietNaN();
        return;
    }
    const FReducedAngle Angle = Reduce(Radians);
    *OutSin = SinOfQuadrant(Angle);
    *OutCos = CosOfQuadrant(Angle);
}

float FMath::Atan2(float Y, float X)
{
    if (IsNaN(X) || IsNaN(Y))
    {
        return QuietNaN();
    }
    float AX = Abs(X);
    float AY = Abs(Y);
    if (AX >= LargeOperand || AY >= LargeOperand)
    {
        AX *= 0.25f;
        AY *= 0.25f;
    }
    else if (AX < SmallOperand && AY < SmallOperand)
    {
        // Exact, and keeps the tests on the ratio below away from denormal rounding.
        AX *= 0x1p50f;
        AY *= 0x1p50f;
    }
    // The angle of (AX, AY) is EighthTurns pi/4 + Sign atan(A), with |A| <= 1/2. Between the ratios 1/2
    // and 2, AY - AX is exact and A = (AY - AX) / (AY + AX) lies within 1/3.
    int32 EighthTurns = 0;
    float Sign = 1.0f;
    float A = 0.0f;
    if (AX == AY)
    {
        EighthTurns = 1; // Both zero, both infinite or equal: A = 0.
        if (AX == 0.0f)
        {
            EighthTurns = 0;
        }
    }
    else if (AY <= AX * 0.5f)
    {
        A = AY / AX;
    }
    else if (AY >= AX * 2.0f)
    {
        EighthTurns = 2;
        Sign = -1.0f;
        A = AX / AY;
    }
    else
    {
        EighthTurns = 1;
        A = (AY - AX) / (AY + AX);
    }
    if (std::signbit(X))
    {
        EighthTurns = 4 - EighthTurns;
        Sign = -Sign;
    }
    const float Angle = EighthTurnHi[EighthTurns] + (EighthTurnLo[EighthTurns] + Sign * AtanOfReduced(A));
    return std::signbit(Y) ? -Angle : Angle;
}

float FMath::Fmod(float X, float Y)
{
    if (!IsFinite(X) || IsNaN(Y) || Y == 0.0f)
    {
        return QuietNaN();
    }
    const uint32 XBits = BitCast<uint32>(X);
    const uint32 XMagnitude = XBits & ~SignBit;
    const uint32 YMagnitude = BitCast<uint32>(Y) & ~SignBit;
    if (XMagnitude < YMagnitude)
    {
        return X; // Y infinite included.
    }
    // Both as integer mantissas times 2^(Exponent - 150); a denormal's exponent field counts as 1.
    const auto Split = [](uint32 Magnitude, uint64& OutMantissa, int32& OutExponent)
    {
        const int32 Field = static_cast<int32>(Magnitude >> MantissaBits);
        OutMantissa = (Magnitude & MantissaMask) | (Field ? ImplicitBit : 0u);
        OutExponent = Field ? Field : 1;
    };
    uint64 XMantissa, YMantissa;
    int32 XExponent, YExponent;
    Split(XMagnitude, XMantissa, XExponent);
    Split(YMagnitude, YMantissa, YExponent);
    // XMantissa * 2^(XExponent - YExponent) mod YMantissa, 32 bits of the shift at a time.
    uint64 Remainder = XMantissa % YMantissa;
    for (int32 Shift = XExponent - YExponent; Shift > 0; Shift -= 32)
    {
        const int32 Step = Shift < 32 ? Shift : 32;
        Remainder = (Remainder << Step) % YMantissa;
    }
    // Remainder < 2^24 and the exponent is at least that of the smallest denormal: both exact.
    const float Magnitude = static_cast<float>(Remainder) * PowerOfTwo(YExponent - IntegerMantissaBias);
    return (XBits & SignBit) ? -Magnitude : Magnitude;
}
