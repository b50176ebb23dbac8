#pragma once

// What the benchmark programs share: a started engine, grid-like waypoint graphs, and a reporter that
// prints the interleaved comparisons of the run.

#include "engine/runtime/Engine.h"
#include "engine/world/World.h"
#include "game/principal/PathWaypoint.h"

#include <benchmark/benchmark.h>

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

/// The usual console table, then the line of every interleaved comparison (bench/Interleaved.h).
class FRatioReporter : public benchmark::ConsoleReporter
{
public:
    /// In colour on a terminal only.
    FRatioReporter();

    void Finalize() override;
};

/// Starts the engine, runs the benchmarks with Reporter, prints its ratios. Leaves the engine's objects
/// to the end of the process: taking large worlds apart one object at a time costs more than the runs.
int RunBenchmarks(int argc, char** argv, FRatioReporter& Reporter);
