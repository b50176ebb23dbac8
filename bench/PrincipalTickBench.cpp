// The principal's per-frame step with 1, 100 and 10,000 principals patrolling one graph: time per
// principal, and heap allocations per tick, counted by the shared allocation counter. A tick may
// allocate only while it runs a search (when the principal turns at its goal).
//
// Each frame ticks every principal and then moves it plainly along the direction it asked for, so
// that principals walk, rest, turn and search as in play; the move is part of the time measured.
// The on-screen messages are off (no engine object), as the game's principals only format them when
// there is an engine to show them; separate runs send them to a listener that keeps none, as play does,
// to count what a tick allocates then and what the messages cost against no engine (interleaved).

#include "bench/BenchWorld.h"
#include "bench/Interleaved.h"

#include "game/principal/PrincipalCharacter.h"
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;
/// The character's default walking speed, which the movement input scales. [cm/s]
constexpr float WalkSpeed = 600.0f;
constexpr int32 GraphSide = 20;
constexpr float Spacing = 300.0f;

struct FPatrol
{
    FBenchGraph Graph;
    std::vector<APrincipalCharacter*> Principals;
};

/// Count principals, each between two waypoints at least four links apart, chosen by a seeded draw.
FPatrol& PatrolFor(int32 Count)
{
    static std::map<int32, FPatrol> Patrols;
    auto [It, bNew] = Patrols.try_emplace(Count);
    FPatrol& Patrol = It->second;
    if (!bNew)
    {
        return Patrol;
    }
    Patrol.Graph = FBenchGraph::MakeGrid(GraphSide * GraphSide, Spacing, false);
    std::mt19937 Random(7);
    std::uniform_int_distribution<int32> Pick(0, GraphSide * GraphSide - 1);
    for (int32 I = 0; I < Count; ++I)
    {
        int32 Start = 0;
        int32 Goal = 0;
        while (std::abs(Start % GraphSide - Goal % GraphSide) +
                   std::abs(Start / GraphSide - Goal / GraphSide) <
               4)
        {
            Start = Pick(Random);
            Goal = Pick(Random);
        }
        APathWaypoint* StartWaypoint = Patrol.Graph.Waypoints[static_cast<size_t>(Start)];
        auto* Principal = Patrol.Graph.World->SpawnActor<APrincipalCharacter>(
            APrincipalCharacter::StaticClass(), StartWaypoint->GetActorLocation(), FRotator());
        Principal->Start = StartWaypoint;
        Principal->Goal = Patrol.Graph.Waypoints[static_cast<size_t>(Goal)];
        Principal->MaxSpeed = 300.0f;
        Principal->MaxForce = 600.0f;
        Principal->Deceleration = 3.0f;
        Principal->PrincipalIdleTime = 0.5f;
        Patrol.Principals.push_back(Principal);
    }
    Patrol.Graph.World->BeginPlay();
    return Patrol;
}

/// What one frame of ticks allocated, split by whether the tick ran a search.
struct FAllocationTally
{
    int64 SearchTicks = 0;
    int64 SearchAllocations = 0;
    int64 OtherTicks = 0;
    int64 OtherAllocations = 0;
};

void StepPrincipal(APrincipalCharacter& Principal, FAllocationTally& Tally)
{
    const APathWaypoint* GoalBefore = Principal.Goal;
    const int64 Before = AllocationCounter::Count();
    Principal.Tick(FrameSeconds);
    const int64 Allocated = AllocationCounter::Count() - Before;
    // The wander state searches exactly when it turns at the goal, and turning moves Goal.
    if (Principal.Goal != GoalBefore)
    {
        ++Tally.SearchTicks;
        Tally.SearchAllocations += Allocated;
    }
    else
    {
        ++Tally.OtherTicks;
        Tally.OtherAllocations += Allocated;
    }
    const FVector Input = Principal.ConsumeMovementInputVector();
    Principal.SetActorLocation(Principal.GetActorLocation() + Input * (WalkSpeed * FrameSeconds));
}

void ReportTally(benchmark::State& State, const FAllocationTally& Tally, int32 Count)
{
    using benchmark::Counter;
    State.counters["per_principal"] =
        Counter(static_cast<double>(Count), Counter::kIsIterationInvariantRate | Counter::kInvert);
    State.counters["allocs_per_tick"] =
        Tally.OtherTicks ? static_cast<double>(Tally.OtherAllocations) / static_cast<double>(Tally.OtherTicks)
                         : 0.0;
    State.counters["search_ticks"] = static_cast<double>(Tally.SearchTicks);
    State.counters["allocs_per_search_tick"] =
        Tally.SearchTicks
            ? static_cast<double>(Tally.SearchAllocations) / static_cast<double>(Tally.SearchTicks)
            : 0.0;
}

void BM_PrincipalTick(benchmark::State& State)
{
    const int32 Count = static_cast<int32>(State.range(0));
    FPatrol& Patrol = PatrolFor(Count);
    UEngine* Engine = GEngine;
    GEngine = nullptr;
    FAllocationTally Tally;
    for (auto _ : State)
    {
        for (APrincipalCharacter* Principal : Patrol.Principals)
        {
            StepPrincipal(*Principal, Tally);
        }
    }
    GEngine = Engine;
    ReportTally(State, Tally, Count);
}

/// Takes each message as it comes, as the play session does, and keeps none.
struct FMessageListener
{
    int64 Messages = 0;
    size_t Characters = 0;
    FScopedOnScreenMessageSink Sink{[this](const FOnScreenMessage& Message)
                                    {
                                        ++Messages;
                                        Characters += static_cast<size_t>(Message.Text.Len());
                                    }};
};

void BM_PrincipalTickWithListener(benchmark::State& State)
{
    const int32 Count = static_cast<int32>(State.range(0));
    FPatrol& Patrol = PatrolFor(Count);
    FMessageListener Listener;
    FAllocationTally Tally;
    for (auto _ : State)
    {
        for (APrincipalCharacter* Principal : Patrol.Principals)
        {
            StepPrincipal(*Principal, Tally);
        }
    }
    ReportTally(State, Tally, Count);
    State.counters["messages_per_tick"] =
        static_cast<double>(Listener.Messages) / static_cast<double>(Tally.OtherTicks + Tally.SearchTicks);
}

/// A frame of Count principals with the engine and a listener present, against one without the engine.
void BM_ListenerVsNoEngine(benchmark::State& State)
{
    const int32 Count = static_cast<int32>(State.range(0));
    FPatrol& Patrol = PatrolFor(Count);
    auto Frames = [&Patrol](int32 N)
    {
        FAllocationTally Tally;
        for (int32 Frame = 0; Frame < N; ++Frame)
        {
            for (APrincipalCharacter* Principal : Patrol.Principals)
            {
                StepPrincipal(*Principal, Tally);
            }
        }
    };
    const int32 FramesPerSample = std::max(1, 200000 / Count);
    const double Units = static_cast<double>(Count) * FramesPerSample;
    const FInterleavedSide WithListener{"with a listener",
                                        [&]
                                        {
                                            FMessageListener Listener;
                                            Frames(FramesPerSample);
                                        },
                                        Units};
    const FInterleavedSide NoEngine{"no engine",
                                    [&]
                                    {
                                        UEngine* Engine = GEngine;
                                        GEngine = nullptr;
                                        Frames(FramesPerSample);
                                        GEngine = Engine;
                                    },
                                    Units};
    MeasureInterleaved(State, "principal tick, messages to a listener / no engine, " + std::to_string(Count),
                       WithListener, NoEngine, 11);
}

BENCHMARK(BM_PrincipalTick)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrincipalTickWithListener)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListenerVsNoEngine)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    FRatioReporter Reporter;
    return RunBenchmarks(argc, argv, Reporter);
}
