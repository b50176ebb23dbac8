// The principal's route search on grid graphs of 10^3 to 10^6 waypoints, from one corner to the
// waypoint farthest from it, against the plain passes it replaces and against the Boost Graph Library's
// breadth-first search over the same links, each pair timed alternately in one process (bench/Interleaved.h).
// The search keeps a flat copy of the graph while links and places stay as they are; one comparison reads the
// graph anew for every search.
//
// The plain passes expand every entry again on every pass and scan the list for membership: about
// passes x entries x links x entries steps, growing as the 2.5th power of the size on a grid. They run
// at 10^3, at 10^4 for three rounds only (about a second each), and not beyond (minutes each).

#include "bench/BenchWorld.h"
#include "bench/Interleaved.h"
#include "game/principal/PrincipalPathSearch.h"
#include "tests/game/PathSearchOracle.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace
{
using FBoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;
using FVertex = boost::graph_traits<FBoostGraph>::vertex_descriptor;

/// Waypoints 300 cm apart: farther than an arrival square, as a level would place them.
constexpr float Spacing = 300.0f;

struct FSearchSetup
{
    FBenchGraph Graph;
    APrincipalCharacter* Principal = nullptr;
    std::unique_ptr<FBoostGraph> Boost;
};

/// Hops from the first corner of the grid to waypoint Index.
int32 HopsFromFirst(const FBenchGraph& Graph, int32 Index)
{
    return Index % Graph.Width + Index / Graph.Width;
}

/// The waypoint most hops from the first corner: the far corner of the last full row when the last row
/// is short. With it as the goal the search, like the breadth-first search, discovers every waypoint
/// (the pass that reaches the goal discovers every waypoint as far away as it), and both sides examine
/// the same links.
int32 FarthestFromFirst(const FBenchGraph& Graph)
{
    int32 Farthest = 0;
    for (int32 I = 0; I < static_cast<int32>(Graph.Waypoints.size()); ++I)
    {
        Farthest = HopsFromFirst(Graph, I) > HopsFromFirst(Graph, Farthest) ? I : Farthest;
    }
    return Farthest;
}

/// Built once per size and kept: the benchmark library calls each function several times.
FSearchSetup& SetupFor(int32 Count)
{
    static std::map<int32, FSearchSetup> Setups;
    auto [It, bNew] = Setups.try_emplace(Count);
    FSearchSetup& Setup = It->second;
    if (!bNew)
    {
        return Setup;
    }
    Setup.Graph = FBenchGraph::MakeGrid(Count, Spacing);
    Setup.Principal = Setup.Graph.World->SpawnActor<APrincipalCharacter>(APrincipalCharacter::StaticClass(),
                                                                         FVector(), FRotator());
    Setup.Principal->Start = Setup.Graph.Waypoints.front();
    Setup.Principal->Goal = Setup.Graph.Waypoints[static_cast<size_t>(FarthestFromFirst(Setup.Graph))];
    const std::vector<std::vector<int32>> Links = Setup.Graph.Adjacency();
    Setup.Boost = std::make_unique<FBoostGraph>(static_cast<size_t>(Count));
    for (size_t I = 0; I < Links.size(); ++I)
    {
        for (int32 To : Links[I])
        {
            boost::add_edge(I, static_cast<size_t>(To), *Setup.Boost);
        }
    }
    return Setup;
}

/// Fewest hops from the first corner to the goal, plus one for Start.
int32 ExpectedPathLength(const FBenchGraph& Graph)
{
    return HopsFromFirst(Graph, FarthestFromFirst(Graph)) + 1;
}

void CheckPath(benchmark::State& State, const APrincipalCharacter& Principal, const FBenchGraph& Graph)
{
    if (Principal.ShortestPath.Num() != ExpectedPathLength(Graph))
    {
        State.SkipWithError("the search did not find the fewest-hop route");
    }
    else if (Principal.CheckedNodes.Num() != static_cast<int32>(Graph.Waypoints.size()))
    {
        State.SkipWithError("the search did not discover every waypoint, as the breadth-first search does");
    }
}

/// Links of the grid of Count waypoints: what each search examines once. [edges]
double EdgeCount(const FSearchSetup& Setup)
{
    return static_cast<double>(boost::num_edges(*Setup.Boost));
}

/// The search, Searches times a sample. With bReadAnew, each search first forgets the flat copy of the
/// graph, as after a change to a link or a place, and so reads the graph from the waypoints again.
FInterleavedSide PrincipalSearchSide(FSearchSetup& Setup, int32 Searches, bool bReadAnew = false)
{
    return {bReadAnew ? "search, graph read anew" : "search",
            [&Setup, Searches, bReadAnew]
            {
                for (int32 I = 0; I < Searches; ++I)
                {
                    if (bReadAnew)
                    {
                        FPathSearchGraph::Get().Reset();
                    }
                    Setup.Principal->ShortestPath.Reset();
                    Setup.Principal->AStar();
                    benchmark::DoNotOptimize(Setup.Principal->ShortestPath.GetData());
                }
            },
            EdgeCount(Setup) * Searches};
}

/// Boost's breadth-first search from the first corner, Searches times a sample.
FInterleavedSide BoostBfsSide(FSearchSetup& Setup, int32 Searches)
{
    auto Predecessors = std::make_shared<std::vector<FVertex>>(boost::num_vertices(*Setup.Boost));
    return {"Boost BFS",
            [&Setup, Searches, Predecessors]
            {
                const FBoostGraph& Graph = *Setup.Boost;
                for (int32 I = 0; I < Searches; ++I)
                {
                    boost::breadth_first_search(
                        Graph, boost::vertex(0, Graph),
                        boost::visitor(boost::make_bfs_visitor(
                            boost::record_predecessors(Predecessors->data(), boost::on_tree_edge()))));
                    benchmark::DoNotOptimize(Predecessors->data());
                }
            },
            EdgeCount(Setup) * Searches};
}

/// The search and Boost's breadth-first search over the same links, interleaved. Both visit the
/// whole grid, the goal being the waypoint farthest from Start (FarthestFromFirst).
void BM_SearchVsBoostBfs(benchmark::State& State)
{
    const auto Count = static_cast<int32>(State.range(0));
    FSearchSetup& Setup = SetupFor(Count);
    // About 20 ms a sample on either side.
    const int32 Searches = std::max<int32>(1, 2000000 / Count);
    MeasureInterleaved(State, "search / Boost BFS at " + std::to_string(Count),
                       PrincipalSearchSide(Setup, Searches), BoostBfsSide(Setup, Searches), 11);
    CheckPath(State, *Setup.Principal, Setup.Graph);
    State.counters["edges"] = EdgeCount(Setup);
}

/// The same with the graph read from the waypoints for every search: what a search costs right after
/// a link or a place changed.
void BM_SearchReadAnewVsBoostBfs(benchmark::State& State)
{
    const auto Count = static_cast<int32>(State.range(0));
    FSearchSetup& Setup = SetupFor(Count);
    const int32 Searches = std::max<int32>(1, 1000000 / Count);
    MeasureInterleaved(State, "search, graph read anew / Boost BFS at " + std::to_string(Count),
                       PrincipalSearchSide(Setup, Searches, true), BoostBfsSide(Setup, Searches), 5);
    CheckPath(State, *Setup.Principal, Setup.Graph);
}

/// The plain passes the search replaces, against the search, interleaved.
void BM_PlainPassesVsSearch(benchmark::State& State)
{
    const auto Count = static_cast<int32>(State.range(0));
    FSearchSetup& Setup = SetupFor(Count);
    const int32 MaxSteps = static_cast<int32>(Setup.Graph.Waypoints.size());
    const FInterleavedSide Plain{"plain passes",
                                 [&Setup, MaxSteps]
                                 {
                                     Setup.Principal->ShortestPath.Reset();
                                     PathSearchOracle::AStar(*Setup.Principal, MaxSteps);
                                     benchmark::DoNotOptimize(Setup.Principal->ShortestPath.GetData());
                                 },
                                 EdgeCount(Setup)};
    MeasureInterleaved(State, "plain passes / search at " + std::to_string(Count), Plain,
                       PrincipalSearchSide(Setup, 1), Count > 1000 ? 3 : 11);
    CheckPath(State, *Setup.Principal, Setup.Graph);
}

/// 10^3 to 10^6 waypoints, each comparison timed once by its own rounds.
void OnEverySize(benchmark::internal::Benchmark* Benchmark)
{
    Benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

BENCHMARK(BM_SearchVsBoostBfs)->Apply(OnEverySize);
BENCHMARK(BM_SearchReadAnewVsBoostBfs)->Apply(OnEverySize);
BENCHMARK(BM_PlainPassesVsSearch)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    FRatioReporter Reporter;
    return RunBenchmarks(argc, argv, Reporter);
}
