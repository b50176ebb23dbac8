/*
 * Builds a grid of linked waypoints in a world of its own and wraps a run of the benchmark
 * library. MakeGrid spawns the waypoints row by row, then turns the index links from Adjacency
 * into NearbyNodes pointers, so an index-based graph built from Adjacency has the same links in
 * the same order. RunBenchmarks starts the engine first; the reporter's Finalize puts the
 * comparison lines gathered during the run below the table.
 */
#include "bench/BenchWorld.h"

#include "bench/Interleaved.h"

#include "engine/runtime/EngineLoop.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

FBenchGraph FBenchGraph::MakeGrid(int32 Count, float Spacing, bool bBeginPlay)
{
    FBenchGraph Graph;
    Graph.World = NewObject<UWorld>();
    // Rounded, so the last row may be short: 1000 gives 32 columns, 31 full rows and a row of 8.
    Graph.Width = static_cast<int32>(std::lround(std::sqrt(static_cast<double>(Count))));
    for (int32 I = 0; I < Count; ++I)
    {
        const FVector Location(Spacing * static_cast<float>(I % Graph.Width),
                               Spacing * static_cast<float>(I / Graph.Width), 0.0f);
        auto* Waypoint =
            Graph.World->SpawnActor<APathWaypoint>(APathWaypoint::StaticClass(), Location, FRotator());
        Waypoint->SetRootComponent(Waypoint->CreateDefaultSubobject<USceneComponent>("Root"));
        Waypoint->SetActorLocation(Location);
        Graph.Waypoints.push_back(Waypoint);
    }
    // Links can point forward, to I + 1 or I + Width, so all waypoints must exist before this.
    const std::vector<std::vector<int32>> Links = Graph.Adjacency();
    for (int32 I = 0; I < Count; ++I)
    {
        for (int32 To : Links[static_cast<size_t>(I)])
        {
            Graph.Waypoints[static_cast<size_t>(I)]->NearbyNodes.Add(
                Graph.Waypoints[static_cast<size_t>(To)]);
        }
    }
    if (bBeginPlay)
    {
        Graph.World->BeginPlay();
    }
    return Graph;
}

std::vector<std::vector<int32>> FBenchGraph::Adjacency() const
{
    const int32 Count = static_cast<int32>(Waypoints.size());
    std::vector<std::vector<int32>> Links(static_cast<size_t>(Count));
    for (int32 I = 0; I < Count; ++I)
    {
        const int32 Column = I % Width;
        auto& Out = Links[static_cast<size_t>(I)];
        // The second test matters in a short last row, where the last waypoint has no right
        // neighbour though its column is not the last.
        if (Column + 1 < Width && I + 1 < Count)
        {
            Out.push_back(I + 1);
        }
        if (I + Width < Count)
        {
            Out.push_back(I + Width);
        }
        if (Column > 0)
        {
            Out.push_back(I - 1);
        }
        if (I >= Width)
        {
            Out.push_back(I - Width);
        }
    }
    return Links;
}

FRatioReporter::FRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void FRatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    PrintInterleavedSummary();
}

int RunBenchmarks(int argc, char** argv, FRatioReporter& Reporter)
{
    FEngineLoop::Start();
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left here is a mistyped option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
