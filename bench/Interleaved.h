#pragma once

// Two sides of a claim timed in one process, alternately: A then B in one round, B then A in the next,
// so that whatever else the shared machine does falls on both alike. The ratio is taken per round; its
// median, minimum and maximum over the rounds are the figure and its spread.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct FInterleavedSide
{
    FInterleavedSide(std::string InName, std::function<void()> InRun, double InUnits = 1.0,
                     std::function<void()> InPrepare = {})
        : Name(std::move(InName)), Run(std::move(InRun)), Units(InUnits), Prepare(std::move(InPrepare))
    {
    }

    std::string Name;
    /// One sample's work; timed as a whole.
    std::function<void()> Run;
    /// Units of work in one sample (edges, principal-frames, ...), for the per-unit time.
    double Units = 1.0;
    /// Untimed, before each sample (building a world to play, say); may be empty.
    std::function<void()> Prepare;
};

struct FInterleavedResult
{
    /// Seconds per sample, median over the rounds.
    double MedianA = 0.0;
    double MedianB = 0.0;
    /// A's time over B's, per round.
    double MedianRatio = 0.0;
    double MinRatio = 0.0;
    double MaxRatio = 0.0;
    int Rounds = 0;
};

/// Runs Rounds rounds of A and B after one untimed warm-up of each.
FInterleavedResult RunInterleaved(const FInterleavedSide& A, const FInterleavedSide& B, int Rounds);

/// Runs the comparison inside a benchmark (register it with Iterations(1) and UseManualTime), sets the
/// counters (ratio, ratio_min, ratio_max, and ns per unit of each side) and remembers a line for
/// PrintInterleavedSummary.
void MeasureInterleaved(benchmark::State& State, const std::string& Label, const FInterleavedSide& A,
                        const FInterleavedSide& B, int Rounds);

/// "Label: A / B = median [min, max] over N rounds; A x ns/unit, B y ns/unit", one line per comparison
/// measured so far.
void PrintInterleavedSummary();
