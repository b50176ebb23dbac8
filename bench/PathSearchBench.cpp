// The principal's route search on grid graphs of 10^3, 10^4 and 10^5 waypoints, from one corner to the
// far one, against the plain passes it replaces and against the Boost Graph Library's breadth-first
// search over the same links.
//
// The plain passes expand every entry again on every pass and scan the list for membership: about
// passes x entries x links x entries steps, growing as the 2.5th power of the size on a grid. They run
// at 10^3, at 10^4 for three searches only (about a second each), and not at 10^5 (minutes each).

#include "bench/BenchWorld.h"
#include "tests/game/PathSearchOracle.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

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

void BM_PrincipalSearch(benchmark::State& State)
{
    FSearchSetup& Setup = SetupFor(static_cast<int32>(State.range(0)));
    for (auto _ : State)
    {
        Setup.Principal->ShortestPath.Reset();
        Setup.Principal->AStar();
        benchmark::DoNotOptimize(Setup.Principal->ShortestPath.GetData());
    }
    CheckPath(State, *Setup.Principal, Setup.Graph);
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_PlainPasses(benchmark::State& State)
{
    FSearchSetup& Setup = SetupFor(static_cast<int32>(State.range(0)));
    const int32 MaxSteps = static_cast<int32>(Setup.Graph.Waypoints.size());
    for (auto _ : State)
    {
        Setup.Principal->ShortestPath.Reset();
        PathSearchOracle::AStar(*Setup.Principal, MaxSteps);
        benchmark::DoNotOptimize(Setup.Principal->ShortestPath.GetData());
    }
    CheckPath(State, *Setup.Principal, Setup.Graph);
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_BoostBreadthFirstSearch(benchmark::State& State)
{
    FSearchSetup& Setup = SetupFor(static_cast<int32>(State.range(0)));
    const FBoostGraph& Graph = *Setup.Boost;
    std::vector<FVertex> Predecessors(boost::num_vertices(Graph));
    for (auto _ : State)
    {
        boost::breadth_first_search(Graph, boost::vertex(0, Graph),
                                    boost::visitor(boost::make_bfs_visitor(boost::record_predecessors(
                                        Predecessors.data(), boost::on_tree_edge()))));
        benchmark::DoNotOptimize(Predecessors.data());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_PrincipalSearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostBreadthFirstSearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPasses)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPasses)->Arg(10000)->Iterations(3)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    FRatioReporter Reporter;
    for (const char* Size : {"1000", "10000", "100000"})
    {
        Reporter.AddRatio(std::string("search / Boost BFS at ") + Size,
                          std::string("BM_PrincipalSearch/") + Size,
                          std::string("BM_BoostBreadthFirstSearch/") + Size);
    }
    Reporter.AddRatio("plain passes / search at 1000", "BM_PlainPasses/1000", "BM_PrincipalSearch/1000");
    Reporter.AddRatio("plain passes / search at 10000", "BM_PlainPasses/10000/iterations:3",
                      "BM_PrincipalSearch/10000");
    return RunBenchmarks(argc, argv, Reporter);
}
