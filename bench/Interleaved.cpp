/*
 * Times two pieces of work against each other and keeps a line of text for each comparison.
 * MeasureInterleaved calls RunInterleaved within a benchmark, turns its medians into manual time
 * and counters, and appends the line to one process-wide list, which PrintInterleavedSummary
 * prints later. That list has no lock, so comparisons have to be measured on one thread.
 */
#include "bench/Interleaved.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{
double SecondsOf(const FInterleavedSide& Side)
{
    // Calling an empty std::function throws, hence the test; the clock starts only after the
    // preparation.
    if (Side.Prepare)
    {
        Side.Prepare();
    }
    const auto Start = std::chrono::steady_clock::now();
    Side.Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Takes a copy because sorting would disturb the caller's round order. Values must not be empty.
// An even count averages the middle two: 1, 2, 4, 9 gives 3.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t Mid = Values.size() / 2;
    return Values.size() % 2 ? Values[Mid] : 0.5 * (Values[Mid - 1] + Values[Mid]);
}

std::vector<std::string>& SummaryLines()
{
    static std::vector<std::string> Lines;
    return Lines;
}
} // namespace

FInterleavedResult RunInterleaved(const FInterleavedSide& A, const FInterleavedSide& B, int Rounds)
{
    // These times are thrown away, so that first-use costs such as cold caches or data built on
    // demand stay out of round 0.
    SecondsOf(A);
    SecondsOf(B);
    std::vector<double> TimesA;
    std::vector<double> TimesB;
    std::vector<double> Ratios;
    for (int Round = 0; Round < Rounds; ++Round)
    {
        double SecondsA = 0.0;
        double SecondsB = 0.0;
        if (Round % 2 == 0)
        {
            SecondsA = SecondsOf(A);
            SecondsB = SecondsOf(B);
        }
        else
        {
            SecondsB = SecondsOf(B);
            SecondsA = SecondsOf(A);
        }
        TimesA.push_back(SecondsA);
        TimesB.push_back(SecondsB);
        Ratios.push_back(SecondsA / SecondsB);
    }
    FInterleavedResult Result;
    Result.Rounds = Rounds;
    // Median and the dereferenced min_element and max_element below need at least one round.
    if (Rounds <= 0)
    {
        return Result;
    }
    Result.MedianA = Median(TimesA);
    Result.MedianB = Median(TimesB);
    // Not the same as MedianA / MedianB: rounds of 2 and 1, 3 and 3, 10 and 4 seconds have ratios
    // 2, 1 and 2.5, so 2 here, while both medians are 3.
    Result.MedianRatio = Median(Ratios);
    Result.MinRatio = *std::min_element(Ratios.begin(), Ratios.end());
    Result.MaxRatio = *std::max_element(Ratios.begin(), Ratios.end());
    return Result;
}

void MeasureInterleaved(benchmark::State& State, const std::string& Label, const FInterleavedSide& A,
                        const FInterleavedSide& B, int Rounds)
{
    FInterleavedResult Result;
    for (auto _ : State)
    {
        Result = RunInterleaved(A, B, Rounds);
        // Reports one typical sample of each side, not the time of all rounds.
        State.SetIterationTime(Result.MedianA + Result.MedianB);
    }
    // A median of 0.02 s over 8192 units gives about 2441 ns per unit.
    const double NsPerUnitA = 1e9 * Result.MedianA / A.Units;
    const double NsPerUnitB = 1e9 * Result.MedianB / B.Units;
    State.counters["ratio"] = Result.MedianRatio;
    State.counters["ratio_min"] = Result.MinRatio;
    State.counters["ratio_max"] = Result.MaxRatio;
    State.counters["A_ns_per_unit"] = NsPerUnitA;
    State.counters["B_ns_per_unit"] = NsPerUnitB;
    char Line[512];
    // snprintf cuts a longer line at 511 characters and still ends it with a null.
    std::snprintf(Line, sizeof(Line),
                  "%s: %s / %s = %.3f [%.3f, %.3f] over %d rounds; %s %.4g ns/unit, %s %.4g ns/unit",
                  Label.c_str(), A.Name.c_str(), B.Name.c_str(), Result.MedianRatio, Result.MinRatio,
                  Result.MaxRatio, Result.Rounds, A.Name.c_str(), NsPerUnitA, B.Name.c_str(), NsPerUnitB);
    SummaryLines().push_back(Line);
}

void PrintInterleavedSummary()
{
    for (const std::string& Line : SummaryLines())
    {
        std::printf("%s\n", Line.c_str());
    }
}
