// How fast `skarnet play` plays a crowded level, and how fast a large level loads.
//
// The crowd: a 100 x 100 grid of waypoints 300 cm apart, linked both ways to their neighbours except
// every seventh link along X, which runs one way, and 1,000 principals patrolling three-hop routes on
// it. PlayCrowd/60 plays 60 s of game time at 60 Hz and reports game seconds per wall second (the goal
// is at least 10: ten times real time). LoadAndCheck reads the same level's text, with its 10,000
// waypoints, and checks it as `skarnet check` does (the goal is under a second).

#include "sim/play/PlaySession.h"

#include "sim/check/LevelCheck.h"
#include "sim/level/LevelReader.h"
#include "sim/spawn/LevelSpawn.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>

#include <ostream>
#include <sstream>
#include <streambuf>

namespace
{
constexpr int GridSide = 100;
constexpr int Principals = 1000;
/// cm between neighbouring waypoints.
constexpr float Spacing = 300.0f;
/// Hops between a principal's Start and Goal.
constexpr int RouteHops = 3;
constexpr double Step = 1.0 / 60.0;

std::string WaypointName(int X, int Y)
{
    return fmt::format("W{}_{}", X, Y);
}

/// Every seventh link along X runs one way, from lower X to higher.
bool IsOneWay(int X, int Y)
{
    return (X + GridSide * Y) % 7 == 3;
}

std::string Links(int X, int Y)
{
    std::string Text;
    auto Add = [&Text](int LX, int LY)
    {
        if (LX >= 0 && LY >= 0 && LX < GridSide && LY < GridSide)
        {
            Text += fmt::format("{}\"{}\"", Text.empty() ? "" : ",", WaypointName(LX, LY));
        }
    };
    Add(X + 1, Y);
    if (X == 0 || !IsOneWay(X - 1, Y))
    {
        Add(X - 1, Y);
    }
    Add(X, Y + 1);
    Add(X, Y - 1);
    return Text;
}

std::string MakeCrowdLevel()
{
    std::string Text = "{\"name\": \"crowd\", \"actors\": [\n";
    const float Half = 0.5f * Spacing * GridSide;
    Text += fmt::format("{{\"name\": \"Floor\", \"class\": \"StaticBox\", \"location\": [{}, {}, -10], "
                        "\"properties\": {{\"BoxExtent\": [{}, {}, 10]}}}},\n",
                        Half, Half, Half + Spacing, Half + Spacing);
    Text += "{\"name\": \"Start\", \"class\": \"PlayerStart\", \"location\": [-500, -500, 100]},\n";
    for (int Y = 0; Y < GridSide; ++Y)
    {
        for (int X = 0; X < GridSide; ++X)
        {
            Text += fmt::format("{{\"name\": \"{}\", \"class\": \"PathWaypoint\", "
                                "\"location\": [{}, {}, 0], \"properties\": {{\"NearbyNodes\": [{}]}}}},\n",
                                WaypointName(X, Y), X * Spacing, Y * Spacing, Links(X, Y));
        }
    }
    for (int Index = 0; Index < Principals; ++Index)
    {
        // Spread over the grid; each walks along Y, away from the one-way links along X.
        const int X = (Index * 37) % GridSide;
        const int Y = ((Index * 53) / GridSide * 7) % (GridSide - RouteHops);
        Text +=
            fmt::format("{{\"name\": \"P{}\", \"class\": \"/Game/Blueprints/BP_Principal.BP_Principal_C\", "
                        "\"location\": [{}, {}, 100], \"properties\": {{\"Start\": \"{}\", \"Goal\": \"{}\", "
                        "\"Player\": \"player\"}}}}{}\n",
                        Index, X * Spacing, Y * Spacing, WaypointName(X, Y), WaypointName(X, Y + RouteHops),
                        Index + 1 < Principals ? "," : "");
    }
    Text += "]}\n";
    return Text;
}

const std::string& CrowdLevel()
{
    static const std::string Text = MakeCrowdLevel();
    return Text;
}

/// Swallows what the play prints.
class FNullBuffer : public std::streambuf
{
protected:
    int overflow(int C) override { return C; }
    std::streamsize xsputn(const char*, std::streamsize N) override { return N; }
};

void PlayCrowd(benchmark::State& State)
{
    const double GameSeconds = static_cast<double>(State.range(0));
    FNullBuffer Null;
    std::ostream Out(&Null);
    std::ostringstream Err;
    for (auto _ : State)
    {
        State.PauseTiming();
        auto Session = std::make_unique<FPlaySession>(Out, Err);
        FPlayOptions Options;
        Options.bQuiet = true;
        Options.Seconds = GameSeconds;
        Options.Step = Step;
        if (Session->LoadText(Options, CrowdLevel(), "crowd.json") != 0 || Session->BeginPlay() != 0)
        {
            State.SkipWithError(("the crowd level does not play: " + Err.str()).c_str());
            return;
        }
        State.ResumeTiming();
        Session->Run();
        State.PauseTiming();
        benchmark::DoNotOptimize(Session->GetFrame());
        // Leaving the world is not part of play.
        Session.reset();
        State.ResumeTiming();
    }
    State.counters["game_s_per_wall_s"] = benchmark::Counter(
        GameSeconds * static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
    State.counters["principals"] = Principals;
    State.counters["waypoints"] = GridSide * GridSide;
}
// Argument: game seconds. 60 is the measure; 1 gives a first look in a fraction of the time.
BENCHMARK(PlayCrowd)->Arg(1)->Arg(60)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

enum ELoadStage : int64_t
{
    ReadOnly,
    ReadAndValidate,
    ReadAndCheck,
};

/// Argument: how far to go, so that the run shows what each stage costs on top of the one before.
void LoadAndCheck(benchmark::State& State)
{
    const auto Stage = static_cast<ELoadStage>(State.range(0));
    // The engine must be up for validation, as `skarnet check` starts it.
    {
        FNullBuffer Null;
        std::ostream Out(&Null);
        FPlaySession Warmup(Out, Out);
        FPlayOptions Options;
        Options.Frames = 0;
        Warmup.LoadText(Options, "{\"actors\": []}", "empty.json");
    }
    for (auto _ : State)
    {
        FLevelReadResult Read = ReadLevelText(CrowdLevel(), "crowd.json");
        std::vector<FLevelDiagnostic> Faults;
        if (Stage == ReadAndValidate)
        {
            Faults = ValidateLevel(Read.Level);
        }
        if (Stage == ReadAndCheck)
        {
            Faults = CheckLevel(Read.Level);
        }
        benchmark::DoNotOptimize(Faults.size());
        if (Read.ExitCode != 0 || CountDiagnostics(Faults, FLevelDiagnostic::ESeverity::Error) != 0)
        {
            State.SkipWithError("the crowd level is not valid");
            return;
        }
    }
    State.counters["waypoints"] = GridSide * GridSide;
    State.counters["bytes"] = static_cast<double>(CrowdLevel().size());
}
BENCHMARK(LoadAndCheck)
    ->ArgName("stage")
    ->Arg(ReadOnly)
    ->Arg(ReadAndValidate)
    ->Arg(ReadAndCheck)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
} // namespace

BENCHMARK_MAIN();
