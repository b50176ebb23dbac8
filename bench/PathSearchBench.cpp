// The principal's route search on grid graphs of 10^3 to 10^6 waypoints, from one corner to the
// far one, against the plain passes it replaces and against the Boost Graph Library's breadth-first
// search over the same links, each pair timed alternately in one process (bench/Interleaved.h).
//
// The plain passes expand every entry again on every pass and scan the list for membership: about
// passes x entries x links x entries steps, growing as the 2.5th power of the size on a grid. They run
// at 10^3, at 10^4 for three rounds only (about a second each), and not beyond (minutes each).

#include "bench/BenchWorld.h"
#include "bench/Interleaved.h"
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
    Setup.Principal->Goal = Setup.Graph.Waypoints.back();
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

/// Fewest hops from the first corner to the last waypoint of a grid, plus one for Start.
int32 ExpectedPathLength(const FBenchGraph& Graph)
{
    const int32 Last = static_cast<int32>(Graph.Waypoints.size()) - 1;
    return Last % Graph.Width + Last / Graph.Width + 1;
}

void CheckPath(benchmark::State& State, const APrincipalCharacter& Principal, const FBenchGraph& Graph)
{
    if (Principal.ShortestPath.Num() != ExpectedPathLength(Graph))
    {
        State.SkipWithError("the search did not find the fewest-hop route");
    }
}

/// Links of the grid of Count waypoints: what each search examines once. [edges]
double EdgeCount(const FSearchSetup& Setup)
{
    return static_cast<double>(boost::num_edges(*Setup.Boost));
}

FInterleavedSide PrincipalSearchSide(FSearchSetup& Setup, int32 Searches)
{
    return {"search",
            [&Setup, Searches]
            {
                for (int32 I = 0; I < Searches; ++I)
                {
                    Setup.Principal->ShortestPath.Reset();
                    Setup.Principal->AStar();
                    benchmark::DoNotOptimize(Setup.Principal->ShortestPath.GetData());
                }
            },
            EdgeCount(Setup) * Searches};
}

/// The search and Boost's breadth-first search over the same links, interleaved.
void BM_SearchVsBoostBfs(benchmark::State& State)
{
    const auto Count = static_cast<int32>(State.range(0));
    FSearchSetup& Setup = SetupFor(Count);
    // About 20 ms a sample on either side.
    const int32 Searches = std::max<int32>(1, 2000000 / Count);
    auto Predecessors = std::make_shared<std::vector<FVertex>>(boost::num_vertices(*Setup.Boost));
    const FInterleavedSide Boost{
        "Boost BFS",
        [&Setup, Searches, Predecessors]
        {
            const FBoostGraph& Graph = *Setup.Boost;
            for (int32 I = 0; I < Searches; ++I)
            {
                boost::breadth_first_search(Graph, boost::vertex(0, Graph),
                                            boost::visitor(boost::make_bfs_visitor(boost::record_predecessors(
                                                Predecessors->data(), boost::on_tree_edge()))));
                benchmark::DoNotOptimize(Predecessors->data());
            }
        },
        EdgeCount(Setup) * Searches};
    MeasureInterleaved(State, "search / Boost BFS at " + std::to_string(Count),
                       PrincipalSearchSide(Setup, Searches), Boost, 11);
    CheckPath(State, *Setup.Principal, Setup.Graph);
    State.counters["edges"] = EdgeCount(Setup);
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

BENCHMARK(BM_SearchVsBoostBfs)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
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
