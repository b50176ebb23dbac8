// What the engine's own math costs against the processor's and the C library's: the reciprocal square
// root from the measured estimate table against the rsqrtss instruction with the same refinement, and
// the engine's sine, cosine and arc tangent against std::sin, std::cos and std::atan2 in floats. The
// ratios "engine / processor" and "engine / C library" are what a bit-for-bit trace on every machine
// costs per call.

#include "bench/BenchWorld.h"
#include "bench/Interleaved.h"

#include "engine/core/UnrealMath.h"

#include <cmath>
#include <random>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define SKARNET_BENCH_HAS_RSQRT 1
#else
#define SKARNET_BENCH_HAS_RSQRT 0
#endif

namespace
{
constexpr int Count = 1 << 16;

/// Squared lengths as the game normalises them: from a few mm to a few km, spread evenly in magnitude.
const std::vector<float>& SquaredLengths()
{
    static const std::vector<float> Values = []
    {
        std::mt19937 Random(7);
        std::uniform_real_distribution<float> Exponent(-2.0f, 12.0f);
        std::vector<float> Made(Count);
        for (float& Value : Made)
        {
            Value = std::pow(10.0f, Exponent(Random));
        }
        return Made;
    }();
    return Values;
}

/// Angles in radians over a few turns either way, and points around the origin for the arc tangent.
const std::vector<float>& Angles()
{
    static const std::vector<float> Values = []
    {
        std::mt19937 Random(11);
        std::uniform_real_distribution<float> Angle(-4.0f * PI, 4.0f * PI);
        std::vector<float> Made(Count);
        for (float& Value : Made)
        {
            Value = Angle(Random);
        }
        return Made;
    }();
    return Values;
}

const std::vector<float>& Coordinates()
{
    static const std::vector<float> Values = []
    {
        std::mt19937 Random(13);
        std::uniform_real_distribution<float> Coordinate(-5000.0f, 5000.0f);
        std::vector<float> Made(2 * Count);
        for (float& Value : Made)
        {
            Value = Coordinate(Random);
        }
        return Made;
    }();
    return Values;
}

template <typename FFunction>
FInterleavedSide OverInputs(const char* Name, const std::vector<float>& Inputs, FFunction Function)
{
    return {Name,
            [&Inputs, Function]
            {
                float Sum = 0.0f;
                for (const float Input : Inputs)
                {
                    Sum += Function(Input);
                }
                benchmark::DoNotOptimize(Sum);
            },
            static_cast<double>(Inputs.size())};
}

void BM_InvSqrt(benchmark::State& State)
{
#if SKARNET_BENCH_HAS_RSQRT
    MeasureInterleaved(
        State, "InvSqrt", OverInputs("table", SquaredLengths(), [](float S) { return FMath::InvSqrt(S); }),
        OverInputs("rsqrtss", SquaredLengths(),
                   [](float S)
                   { return FMath::InvSqrtRefine(S, _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(S)))); }),
        15);
#else
    State.SkipWithError("this processor has no rsqrtss");
#endif
}

void BM_Sin(benchmark::State& State)
{
    MeasureInterleaved(State, "Sin", OverInputs("engine", Angles(), [](float A) { return FMath::Sin(A); }),
                       OverInputs("C library", Angles(), [](float A) { return std::sin(A); }), 15);
}

void BM_Cos(benchmark::State& State)
{
    MeasureInterleaved(State, "Cos", OverInputs("engine", Angles(), [](float A) { return FMath::Cos(A); }),
                       OverInputs("C library", Angles(), [](float A) { return std::cos(A); }), 15);
}

FInterleavedSide Atan2Side(const char* Name, float (*Function)(float, float))
{
    return {Name,
            [Function]
            {
                const std::vector<float>& Xy = Coordinates();
                float Sum = 0.0f;
                for (size_t Index = 0; Index + 1 < Xy.size(); Index += 2)
                {
                    Sum += Function(Xy[Index + 1], Xy[Index]);
                }
                benchmark::DoNotOptimize(Sum);
            },
            static_cast<double>(Count)};
}

void BM_Atan2(benchmark::State& State)
{
    MeasureInterleaved(State, "Atan2",
                       Atan2Side("engine", [](float Y, float X) { return FMath::Atan2(Y, X); }),
                       Atan2Side("C library", [](float Y, float X) { return std::atan2(Y, X); }), 15);
}

BENCHMARK(BM_InvSqrt)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Sin)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Cos)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Atan2)->Iterations(1)->UseManualTime();
} // namespace

int main(int argc, char** argv)
{
    FRatioReporter Reporter;
    return RunBenchmarks(argc, argv, Reporter);
}
