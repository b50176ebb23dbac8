// CalcForce as the principal uses it (seek alone) and with every behaviour switched on, against a
// plain inline seek with the same lower bound on length as the baseline.

#include "bench/BenchWorld.h"
#include "bench/Interleaved.h"

#include <memory>

#include "game/principal/SteeringBehaviors.h"

namespace
{
// The setup holds plain pointers and deletes neither object, so a copy of it refers to the same
// steering object and target.
struct FSteeringSetup
{
    USteeringBehaviors* Steering = nullptr;
    AActor* Target = nullptr;
};

// Seek is on either way and bEverything switches the other four behaviours together. All weights
// and limits are set in both cases, so two setups differ only in those switches.
FSteeringSetup MakeSteering(bool bEverything)
{
    FSteeringSetup Setup;
    Setup.Steering = NewObject<USteeringBehaviors>();
    Setup.Target = NewObject<AActor>();
    // An actor keeps its location and velocity in its root component, so this must come before the
    // two calls below.
    Setup.Target->SetRootComponent(Setup.Target->CreateDefaultSubobject<USceneComponent>("Root"));
    Setup.Target->SetActorLocation({900, -300, 0});
    Setup.Target->GetRootComponent()->ComponentVelocity = FVector(0, 150, 0);
    USteeringBehaviors& S = *Setup.Steering;
    S.SetMaxSpeed(300.0f);
    S.SetMaxForce(600.0f);
    S.SetDeceleration(3.0f);
    S.SetSeekWeight(1.0f);
    S.SetArriveWeight(1.0f);
    S.SetPursueWeight(1.0f);
    S.SetWanderWeight(1.0f);
    S.SetAvoidObstaclesWeight(1.0f);
    S.SetTargetBody(Setup.Target);
    S.SetSeek(true);
    S.SetArrive(bEverything);
    S.SetPursue(bEverything);
    S.SetWander(bEverything);
    S.SetAvoidObstacles(bEverything);
    return Setup;
}

/// The owner walks along a line of targets, as a frame of principals would feed it.
FVector OwnerAt(int64 Frame)
{
    // X runs from 0 to 999 and starts over, so frame 1234 gives 234. The owner therefore stays
    // over 1,100 cm from the seek target at (2000, 500, 0), and the offset between them is never
    // zero.
    return {static_cast<float>(Frame % 1000), 0.0f, 0.0f};
}

void BM_CalcForce(benchmark::State& State)
{
    FSteeringSetup Setup = MakeSteering(State.range(0) != 0);
    int64 Frame = 0;
    for (auto _ : State)
    {
        Setup.Steering->SetOwnerLocation(OwnerAt(Frame++));
        Setup.Steering->SetTargetLocation({2000, 500, 0});
        benchmark::DoNotOptimize(Setup.Steering->CalcForce());
    }
}

void BM_InlineSeekBaseline(benchmark::State& State)
{
    int64 Frame = 0;
    const float MaxForce = 600.0f;
    for (auto _ : State)
    {
        FVector Owner = OwnerAt(Frame++);
        // Makes the compiler treat Owner as unknown, so that it can't work the force out ahead of
        // time.
        benchmark::DoNotOptimize(Owner);
        const FVector Force = FVector(2000, 500, 0) - Owner;
        // Stretches a force shorter than MaxForce and leaves a longer one alone. At X = 0 the
        // length is about 2062, 600 / 2062 is 0.29, and Max gives 1.
        const float Factor = FMath::Max(MaxForce / Force.Size(), 1.0f);
        benchmark::DoNotOptimize(Force * Factor);
    }
}

constexpr int64 CallsPerSample = 200000;

FInterleavedSide CalcForceSide(const char* Name, bool bEverything)
{
    // Built here, outside the timed lambda, which shares ownership of the setup and so keeps it
    // after this function returns.
    auto Setup = std::make_shared<FSteeringSetup>(MakeSteering(bEverything));
    return {Name,
            [Setup]
            {
                for (int64 Frame = 0; Frame < CallsPerSample; ++Frame)
                {
                    Setup->Steering->SetOwnerLocation(OwnerAt(Frame));
                    Setup->Steering->SetTargetLocation({2000, 500, 0});
                    benchmark::DoNotOptimize(Setup->Steering->CalcForce());
                }
            },
            CallsPerSample};
}

FInterleavedSide InlineSeekSide()
{
    return {"inline seek",
            []
            {
                const float MaxForce = 600.0f;
                for (int64 Frame = 0; Frame < CallsPerSample; ++Frame)
                {
                    FVector Owner = OwnerAt(Frame);
                    benchmark::DoNotOptimize(Owner);
                    const FVector Force = FVector(2000, 500, 0) - Owner;
                    const float Factor = FMath::Max(MaxForce / Force.Size(), 1.0f);
                    benchmark::DoNotOptimize(Force * Factor);
                }
            },
            CallsPerSample};
}

void BM_SeekVsInline(benchmark::State& State)
{
    MeasureInterleaved(State, "seek alone / inline seek", CalcForceSide("seek alone", false),
                       InlineSeekSide(), 11);
}

// Each side makes its own setup, so neither changes the other's steering state as they alternate.
void BM_EverythingVsSeek(benchmark::State& State)
{
    MeasureInterleaved(State, "every behaviour / seek alone", CalcForceSide("every behaviour", true),
                       CalcForceSide("seek alone", false), 11);
}

BENCHMARK(BM_CalcForce)->ArgName("everything")->Arg(0)->Arg(1);
BENCHMARK(BM_InlineSeekBaseline);
// One iteration is enough because the 11 rounds are taken inside MeasureInterleaved.
BENCHMARK(BM_SeekVsInline)->Iterations(1)->UseManualTime();
BENCHMARK(BM_EverythingVsSeek)->Iterations(1)->UseManualTime();
} // namespace

int main(int argc, char** argv)
{
    FRatioReporter Reporter;
    return RunBenchmarks(argc, argv, Reporter);
}
