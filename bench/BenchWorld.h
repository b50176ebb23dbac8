#pragma once

// What the benchmark programs share: a started engine, grid-like waypoint graphs, and a reporter that
// prints ratios between runs of the same program.

#include "game/principal/PathWaypoint.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

/// A grid of waypoints in its own world, each linked to its four neighbours both ways, row by row.
struct FBenchGraph
{
    UWorld* World = nullptr;
    std::vector<APathWaypoint*> Waypoints;
    int32 Width = 0;

    /// Count waypoints in rows of about sqrt(Count), Spacing apart [cm]; play begun when bBeginPlay.
    static FBenchGraph MakeGrid(int32 Count, float Spacing, bool bBeginPlay = true);
    /// The neighbours' indices of each waypoint, in NearbyNodes order.
    std::vector<std::vector<int32>> Adjacency() const;
};

/// Prints the usual console table, keeps each run's time per iteration by name, and prints the
/// requested ratios after the last run.
class FRatioReporter : public benchmark::ConsoleReporter
{
public:
    /// In colour on a terminal only.
    FRatioReporter();

    /// Prints "Label: Numerator / Denominator = r" at the end, when both runs happened.
    void AddRatio(std::string Label, std::string Numerator, std::string Denominator);

    void ReportRuns(const std::vector<Run>& Runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> Times;
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> Ratios;
};

/// Starts the engine, runs the benchmarks with Reporter, prints its ratios. Leaves the engine's objects
/// to the end of the process: taking large worlds apart one object at a time costs more than the runs.
int RunBenchmarks(int argc, char** argv, FRatioReporter& Reporter);
