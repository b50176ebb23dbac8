// How much the world's broadphase saves a swept query: the same sweeps in the same world of about
// 2,000 bodies (a floor, 500 characters with two each, 1,000 boxes over 300 m x 300 m), answered through
// the broadphase and by the plain scan over every body. The ratio "scan / broadphase" is the speed-up.

#include "bench/BenchWorld.h"
#include "bench/Interleaved.h"

#include "engine/gameplay/Character.h"
#include "engine/world/CollisionProfile.h"
#include "engine/world/HitResult.h"
#include "engine/world/ShapeComponents.h"
#include "engine/world/StaticBoxActor.h"

#include <random>

namespace
{
/// cm on each side of the level.
constexpr float LevelSize = 30000.0f;
/// Each character has two bodies: its capsule and its mesh (which has no shape).
constexpr int32 NumCharacters = 500;
constexpr int32 NumProps = 1000;
constexpr int32 NumSweeps = 4096;

struct FSweep
{
    FVector Start;
    FVector End;
};

struct FCollisionWorld
{
    UWorld* World = nullptr;
    std::vector<FSweep> Sweeps;
};

/// Characters' frame steps and floor checks: a 10 cm move sideways, then 2.4 cm down.
FCollisionWorld MakeWorld()
{
    FCollisionWorld Made;
    Made.World = NewObject<UWorld>();
    std::mt19937 Random(7u);
    std::uniform_real_distribution<float> Across(0.0f, LevelSize);
    auto* Floor = Made.World->SpawnActor<AStaticBoxActor>(
        AStaticBoxActor::StaticClass(), FVector(0.5f * LevelSize, 0.5f * LevelSize, -10.0f), FRotator());
    Floor->BoxComponent->InitBoxExtent(FVector(0.5f * LevelSize, 0.5f * LevelSize, 10.0f));
    for (int32 Index = 0; Index < NumCharacters; ++Index)
    {
        Made.World->SpawnActor(ACharacter::StaticClass(), FVector(Across(Random), Across(Random), 88.5f),
                               FRotator());
    }
    for (int32 Index = 0; Index < NumProps; ++Index)
    {
        auto* Box = Made.World->SpawnActor<AStaticBoxActor>(
            AStaticBoxActor::StaticClass(), FVector(Across(Random), Across(Random), 50.0f), FRotator());
        Box->BoxComponent->InitBoxExtent(FVector(40.0f, 40.0f, 50.0f));
    }
    std::uniform_real_distribution<float> Turn(-1.0f, 1.0f);
    for (int32 Index = 0; Index < NumSweeps; ++Index)
    {
        const FVector Start(Across(Random), Across(Random), 34.5f);
        const FVector Step = FVector(Turn(Random), Turn(Random), 0.0f).GetSafeNormal() * 10.0f;
        Made.Sweeps.push_back({Start, Start + Step});
        Made.Sweeps.push_back({Start + Step, Start + Step - FVector(0.0f, 0.0f, 2.4f)});
    }
    return Made;
}

const FCollisionWorld& SharedWorld()
{
    static const FCollisionWorld Made = MakeWorld();
    return Made;
}

void BM_Sweep(benchmark::State& State)
{
    const FCollisionWorld& Made = SharedWorld();
    Made.World->SetUseBroadphase(State.range(0) != 0);
    const FCollisionProfile& Profile = *FCollisionProfiles::Find("Pawn");
    size_t Next = 0;
    int64 Hits = 0;
    for (auto _ : State)
    {
        const FSweep& Sweep = Made.Sweeps[Next];
        Next = (Next + 1) % Made.Sweeps.size();
        FHitResult Hit;
        Hits += Made.World->SweepSphere(Hit, Sweep.Start, Sweep.End, 34.0f, Profile, nullptr) ? 1 : 0;
    }
    benchmark::DoNotOptimize(Hits);
    State.counters["bodies"] = Made.World->NumRegisteredPrimitives();
    Made.World->SetUseBroadphase(true);
}

FInterleavedSide SweepSide(const char* Name, bool bBroadphase)
{
    return {Name,
            [bBroadphase]
            {
                const FCollisionWorld& Made = SharedWorld();
                Made.World->SetUseBroadphase(bBroadphase);
                const FCollisionProfile& Profile = *FCollisionProfiles::Find("Pawn");
                int64 Hits = 0;
                for (const FSweep& Sweep : Made.Sweeps)
                {
                    FHitResult Hit;
                    Hits +=
                        Made.World->SweepSphere(Hit, Sweep.Start, Sweep.End, 34.0f, Profile, nullptr) ? 1 : 0;
                }
                benchmark::DoNotOptimize(Hits);
                Made.World->SetUseBroadphase(true);
            },
            static_cast<double>(SharedWorld().Sweeps.size())};
}

void BM_ScanVsBroadphase(benchmark::State& State)
{
    MeasureInterleaved(State, "scan / broadphase", SweepSide("scan", false), SweepSide("broadphase", true),
                       11);
}

BENCHMARK(BM_Sweep)->ArgName("broadphase")->Arg(0)->Arg(1);
BENCHMARK(BM_ScanVsBroadphase)->Iterations(1)->UseManualTime();
} // namespace

int main(int argc, char** argv)
{
    FRatioReporter Reporter;
    return RunBenchmarks(argc, argv, Reporter);
}
