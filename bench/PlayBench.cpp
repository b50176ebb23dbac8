// How fast `skarnet play` plays a crowded level, and how fast a large level loads.
//
// The crowd (bench/CrowdLevel.h): a square grid of waypoints 300 cm apart and principals patrolling
// three-hop routes on it. Each figure is timed in one process against a second side, the two
// alternating (bench/Interleaved.h):
// - CrowdVsReference: play through the play session (no trace, no console) against the flat-array loop
//   of bench/CrowdReference.h doing the same per-agent work, at 1,000 and 10,000 principals on 1e4
//   waypoints and 1,000 principals on 1e5; ns per principal-frame of each, and the real-time factor.
// - TickReadAheadVsNone: the crowd of 1,000 to 10,000 principals with the tick's read-ahead against
//   without it (UWorld::SetTickReadAheadMinActors), for where the default size lies.
// - TraceVsNoTrace: the same play with --trace to a file against without.
// LoadCrowd: reading, checking, spawning and beginning play of crowd levels of 1e3 to 1e6 waypoints
// (ns per waypoint stays flat when loading is linear). LoadAndCheck: what each stage of `skarnet check`
// costs on the 1e4 level. PlaceLookups: the reader's lookups of places, from the root against from the
// place looked up last, interleaved.

#include "sim/play/PlaySession.h"

#include "bench/CrowdLevel.h"
#include "bench/CrowdReference.h"
#include "bench/Interleaved.h"
#include "engine/world/World.h"
#include "sim/check/LevelCheck.h"
#include "sim/io/JsonReader.h"
#include "sim/level/LevelReader.h"
#include "sim/spawn/LevelSpawn.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace
{
constexpr double Step = 1.0 / 60.0;
constexpr float Spacing = 300.0f;
constexpr int RouteHops = 3;

const std::string& CrowdLevel(const FCrowdShape& Shape)
{
    static std::map<std::pair<int, int>, std::string> Texts;
    std::string& Text = Texts[{Shape.GridSide, Shape.Principals}];
    if (Text.empty())
    {
        Text = MakeCrowdLevel(Shape);
    }
    return Text;
}

/// Swallows what the play prints.
class FNullBuffer : public std::streambuf
{
protected:
    int overflow(int C) override { return C; }
    std::streamsize xsputn(const char*, std::streamsize N) override { return N; }
};

/// A play session of the crowd, loaded and begun in Prepare, played in Run, taken apart in the next
/// Prepare (leaving the world is not part of play).
struct FCrowdPlay
{
    FCrowdShape Shape;
    double Seconds = 1.0;
    std::string TracePath;
    FNullBuffer Null;
    std::ostream Out{&Null};
    std::ostringstream Err;
    std::unique_ptr<FPlaySession> Session;
    int32 TickReadAheadMinActors = UWorld::DefaultTickReadAheadMinActors;
    bool bFailed = false;

    void Prepare()
    {
        Session.reset();
        Session = std::make_unique<FPlaySession>(Out, Err);
        FPlayOptions Options;
        Options.bQuiet = true;
        Options.Seconds = Seconds;
        Options.Step = Step;
        Options.TracePath = TracePath;
        bFailed =
            Session->LoadText(Options, CrowdLevel(Shape), "crowd.json") != 0 || Session->BeginPlay() != 0;
        if (!bFailed)
        {
            Session->GetWorld()->SetTickReadAheadMinActors(TickReadAheadMinActors);
        }
    }
    void Run()
    {
        if (bFailed)
        {
            return;
        }
        Session->Run();
        benchmark::DoNotOptimize(Session->GetFrame());
        if (!TracePath.empty())
        {
            // Writing the file out is part of tracing.
            Session->Finish();
        }
    }
    double PrincipalFrames() const { return Shape.Principals * std::ceil(Seconds / Step - 1e-6); }
};

FInterleavedSide PlaySide(const std::shared_ptr<FCrowdPlay>& Play, const char* Name)
{
    return {Name, [Play] { Play->Run(); }, Play->PrincipalFrames(), [Play] { Play->Prepare(); }};
}

std::string TempTracePath()
{
    return "/tmp/skarnet-play-bench-" + std::to_string(getpid()) + ".jsonl";
}

/// Arguments: principals, waypoints along a side, game seconds per sample.
void CrowdVsReference(benchmark::State& State)
{
    auto Play = std::make_shared<FCrowdPlay>();
    Play->Shape = {static_cast<int>(State.range(1)), static_cast<int>(State.range(0))};
    Play->Seconds = static_cast<double>(State.range(2));
    const int32_t Frames = static_cast<int32_t>(std::ceil(Play->Seconds / Step - 1e-6));
    auto Reference =
        std::make_shared<FCrowdReference>(Play->Shape.Principals, Play->Shape.GridSide, Spacing, RouteHops);
    const FInterleavedSide Loop{"flat loop",
                                [Reference, Frames]
                                {
                                    Reference->Run(Frames, static_cast<float>(Step));
                                    benchmark::DoNotOptimize(Reference->Checksum());
                                },
                                Play->PrincipalFrames()};
    const std::string Label = std::to_string(Play->Shape.Principals) + " principals, " +
                              std::to_string(Play->Shape.GridSide * Play->Shape.GridSide) + " waypoints";
    MeasureInterleaved(State, "crowd / flat loop, " + Label, PlaySide(Play, "crowd"), Loop, 5);
    if (Play->bFailed)
    {
        State.SkipWithError(("the crowd level does not play: " + Play->Err.str()).c_str());
        return;
    }
    const double NsPerPrincipalFrame = State.counters["A_ns_per_unit"];
    State.counters["real_time_factor"] = 1e9 * Step / (NsPerPrincipalFrame * Play->Shape.Principals);
    std::printf("%s: %.3g ns per principal-frame, %.2fx real time\n", Label.c_str(), NsPerPrincipalFrame,
                static_cast<double>(State.counters["real_time_factor"]));
}
BENCHMARK(CrowdVsReference)
    ->ArgNames({"principals", "side", "seconds"})
    ->Args({1000, 100, 10})
    ->Args({10000, 100, 2})
    ->Args({1000, 316, 10})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

/// Arguments: principals, game seconds per sample. The crowd on 1e4 waypoints with the tick's read-ahead
/// at every size against without it, to place the size from which the world asks ahead by default.
void TickReadAheadVsNone(benchmark::State& State)
{
    auto Ahead = std::make_shared<FCrowdPlay>();
    auto None = std::make_shared<FCrowdPlay>();
    Ahead->Shape = None->Shape = {100, static_cast<int>(State.range(0))};
    Ahead->Seconds = None->Seconds = static_cast<double>(State.range(1));
    Ahead->TickReadAheadMinActors = 0;
    None->TickReadAheadMinActors = std::numeric_limits<int32>::max();
    MeasureInterleaved(State, "read-ahead / none, " + std::to_string(Ahead->Shape.Principals) + " principals",
                       PlaySide(Ahead, "read-ahead"), PlaySide(None, "none"), 5);
    if (Ahead->bFailed || None->bFailed)
    {
        State.SkipWithError("the crowd level does not play");
    }
}
BENCHMARK(TickReadAheadVsNone)
    ->ArgNames({"principals", "seconds"})
    ->Args({1000, 10})
    ->Args({2000, 5})
    ->Args({3000, 4})
    ->Args({4000, 3})
    ->Args({10000, 2})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void TraceVsNoTrace(benchmark::State& State)
{
    auto Traced = std::make_shared<FCrowdPlay>();
    auto Plain = std::make_shared<FCrowdPlay>();
    Traced->Seconds = Plain->Seconds = static_cast<double>(State.range(0));
    Traced->TracePath = TempTracePath();
    // Nine rounds: the traced side runs a second thread, and the shared machine's load falls on it too.
    MeasureInterleaved(State, "--trace / no trace, 1000 principals, 10000 waypoints",
                       PlaySide(Traced, "trace"), PlaySide(Plain, "no trace"), 9);
    Traced->Session.reset();
    struct stat Written = {};
    if (stat(Traced->TracePath.c_str(), &Written) == 0)
    {
        State.counters["trace_MB"] = static_cast<double>(Written.st_size) / 1e6;
        std::printf("trace of %g s: %.1f MB\n", Traced->Seconds, static_cast<double>(Written.st_size) / 1e6);
    }
    std::remove(Traced->TracePath.c_str());
    if (Traced->bFailed || Plain->bFailed)
    {
        State.SkipWithError("the crowd level does not play");
    }
}
BENCHMARK(TraceVsNoTrace)
    ->ArgName("seconds")
    ->Arg(5)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

/// Argument: waypoints along a side. Reads, checks, spawns and begins play, as `skarnet play` does.
void LoadCrowd(benchmark::State& State)
{
    const FCrowdShape Shape{static_cast<int>(State.range(0)), 100};
    const std::string& Text = CrowdLevel(Shape);
    FNullBuffer Null;
    std::ostream Out(&Null);
    std::ostringstream Err;
    for (auto _ : State)
    {
        auto Session = std::make_unique<FPlaySession>(Out, Err);
        FPlayOptions Options;
        Options.bQuiet = true;
        Options.Frames = 0;
        if (Session->LoadText(Options, Text, "crowd.json") != 0 || Session->BeginPlay() != 0)
        {
            State.SkipWithError(("the crowd level does not load: " + Err.str()).c_str());
            return;
        }
        State.PauseTiming();
        Session.reset();
        State.ResumeTiming();
    }
    const double Waypoints = static_cast<double>(Shape.GridSide) * Shape.GridSide;
    State.counters["waypoints"] = Waypoints;
    State.counters["ns_per_waypoint"] = benchmark::Counter(
        Waypoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(LoadCrowd)
    ->ArgName("side")
    ->Arg(32)
    ->Arg(100)
    ->Arg(316)
    ->Arg(1000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
    const std::string& Text = CrowdLevel(FCrowdShape{});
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
        FLevelReadResult Read = ReadLevelText(Text, "crowd.json");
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
    State.counters["bytes"] = static_cast<double>(Text.size());
}
BENCHMARK(LoadAndCheck)
    ->ArgName("stage")
    ->Arg(ReadOnly)
    ->Arg(ReadAndValidate)
    ->Arg(ReadAndCheck)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

/// Argument: waypoints along a side. Every place of the crowd level looked up in the order of the file,
/// as the reader asks for them: from the root each time against from where the last lookup ended,
/// interleaved. Each key's place too, as the reader asks for members' keys.
void PlaceLookups(benchmark::State& State)
{
    const std::string& Text = CrowdLevel(FCrowdShape{static_cast<int>(State.range(0)), 100});
    auto Parse = ParseJsonWithPositions(Text);
    if (!std::holds_alternative<FJsonDocument>(Parse))
    {
        State.SkipWithError("the crowd level does not parse");
        return;
    }
    auto Document = std::make_shared<const FJsonDocument>(std::move(std::get<FJsonDocument>(Parse)));
    auto Pointers = std::make_shared<std::vector<std::string>>();
    for (size_t Index = 0; Index < Document->PlaceCount(); ++Index)
    {
        Pointers->push_back(Document->PlaceAt(Index).Pointer);
    }
    const double Lookups = 2.0 * static_cast<double>(Pointers->size());
    const FInterleavedSide FromRoot{"from the root",
                                    [Document, Pointers]
                                    {
                                        size_t Sum = 0;
                                        for (const std::string& Pointer : *Pointers)
                                        {
                                            Sum += Document->PosOrNearest(Pointer).Offset;
                                            Sum += Document->KeyPos(Pointer).Offset;
                                        }
                                        benchmark::DoNotOptimize(Sum);
                                    },
                                    Lookups};
    const FInterleavedSide FromLast{"from the last place",
                                    [Document, Pointers]
                                    {
                                        size_t Sum = 0;
                                        FJsonLookupHint Hint;
                                        for (const std::string& Pointer : *Pointers)
                                        {
                                            Sum += Document->PosOrNearest(Pointer, Hint).Offset;
                                            Sum += Document->KeyPos(Pointer, Hint).Offset;
                                        }
                                        benchmark::DoNotOptimize(Sum);
                                    },
                                    Lookups};
    MeasureInterleaved(State,
                       "place lookups from the root / from the last place, " +
                           std::to_string(State.range(0) * State.range(0)) + " waypoints",
                       FromRoot, FromLast, 7);
}
BENCHMARK(PlaceLookups)
    ->ArgName("side")
    ->Arg(32)
    ->Arg(316)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

class FSummaryReporter : public benchmark::ConsoleReporter
{
public:
    FSummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        PrintInterleavedSummary();
    }
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    FSummaryReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
