/*
 * Checks how the world runs frames: the order in which actors and their components tick, how frame
 * start times follow from the step, when a life span ends an actor, and what destruction does
 * during and between frames. Tests spawn actors, call BeginPlay and step frames, with OnTick
 * lambdas acting in a frame picked by its number, which is 1 in the first. Order is read from the
 * shared log, cleared before a frame is compared, and the ends of actors from the recorder
 * listening to the world.
 */
#include "tests/engine/WorldFixture.h"

#include <cmath>

namespace
{
using WorldTest = FWorldFixture;

// Builds the expected log as a list to compare with TestLog() in one go, so a missing or extra
// tick fails just as a misplaced one does.
std::vector<std::string> Frame(std::initializer_list<const char*> Entries)
{
    return std::vector<std::string>(Entries.begin(), Entries.end());
}

TEST_F(WorldTest, ActorsTickInSpawnOrderWithTheirComponentsAfterThemAndLateSpawnsBeginAtOnce)
{
    Spawn<ATestTicker>(FVector(), FRotator(), "A");
    auto* B = Spawn<ATestTicker>(FVector(), FRotator(), "B");
    auto* C = Spawn<ATestTicker>(FVector(), FRotator(), "C");
    C->PrimaryActorTick.bCanEverTick = false;
    B->OnTick = [this](ATestTicker&)
    {
        if (World->GetFrameNumber() == 2)
        {
            Spawn<ATestTicker>(FVector(), FRotator(), "D");
        }
    };
    World->Tick();
    EXPECT_TRUE(TestLog().empty()) << "nothing ticks before play begins";
    EXPECT_EQ(World->GetFrameNumber(), 0) << "and no frame passes";

    World->BeginPlay();
    EXPECT_EQ(TestLog(), Frame({"A.BeginPlay", "B.BeginPlay", "C.BeginPlay"}));
    TestLog().clear();
    Step(1);
    EXPECT_EQ(TestLog(), Frame({"A", "A.Component", "B", "B.Component", "C.Component"}))
        << "an actor that never ticks still has its components ticked";
    TestLog().clear();
    Step(1);
    // D.BeginPlay stands between B and B.Component because the spawn runs inside B's own tick,
    // before B's component gets its turn.
    EXPECT_EQ(TestLog(), Frame({"A", "A.Component", "B", "D.BeginPlay", "B.Component", "C.Component", "D",
                                "D.Component"}))
        << "a spawn during the frame begins play at once and ticks after everyone else";
    TestLog().clear();
    Step(1);
    EXPECT_EQ(TestLog(), Frame({"A", "A.Component", "B", "B.Component", "C.Component", "D", "D.Component"}));
}

TEST_F(WorldTest, TheCurrentActorIsTheOneWhoseCodeRunsAndNoOneBetweenFrames)
{
    auto* A = Spawn<ATestTicker>(FVector(), FRotator(), "A");
    auto* B = Spawn<ATestTicker>(FVector(), FRotator(), "B");
    std::vector<std::pair<std::string, std::string>> Seen;
    const auto NameOf = [](const AActor* Actor) { return Actor ? Actor->GetName().ToStd() : "none"; };
    const auto Record = [&](ATestTicker& Self)
    {
        Seen.push_back({Self.GetName().ToStd(), NameOf(World->GetCurrentActor())});
        if (&Self == B && World->GetFrameNumber() == 1)
        {
            // D begins play inside B's tick; B is current again afterwards.
            Spawn<ATestTicker>(FVector(), FRotator(), "D")->OnTick = [&](ATestTicker& D) {
                Seen.push_back({D.GetName().ToStd(), NameOf(World->GetCurrentActor())});
            };
            // A world that cleared the current actor after D's nested begin-play, instead of
            // restoring the one before, would give "none" here.
            Seen.push_back({"B after spawn", NameOf(World->GetCurrentActor())});
        }
    };
    A->OnTick = Record;
    B->OnTick = Record;
    World->BeginPlay();
    EXPECT_EQ(World->GetCurrentActor(), nullptr) << "begin-play is over";
    Step(1);
    const std::vector<std::pair<std::string, std::string>> Expected = {
        {"A", "A"}, {"B", "B"}, {"B after spawn", "B"}, {"D", "D"}};
    EXPECT_EQ(Seen, Expected);
    EXPECT_EQ(World->GetCurrentActor(), nullptr) << "between frames nobody's code runs";
}

TEST_F(WorldTest, ActorsThatNeverTickStayOffTheFrameUntilATickingComponentRegistersInSpawnOrder)
{
    auto* Quiet = Spawn<AActor>(FVector(), FRotator(), "Quiet");
    Spawn<ATestTicker>(FVector(), FRotator(), "A");
    for (int32 Index = 0; Index < 50; ++Index)
    {
        Spawn<AActor>();
    }
    World->BeginPlay();
    EXPECT_EQ(World->NumActorsOnTickList(), 1) << "actors with nothing to tick cost a frame nothing";
    Step(1);
    EXPECT_EQ(TestLog(), Frame({"A.BeginPlay", "A", "A.Component"}));

    // Play has begun and Quiet is off the tick list, so registering this part is what brings Quiet
    // in. Quiet was spawned before A, so its part must log before A although it registered later.
    auto* Part = NewObject<UTestTickComponent>(Quiet, UTestTickComponent::StaticClass(), "Part");
    Part->RegisterComponent();
    auto* Later = Spawn<AActor>(FVector(), FRotator(), "Later");
    NewObject<UTestTickComponent>(Later, UTestTickComponent::StaticClass(), "Part")->RegisterComponent();
    TestLog().clear();
    Step(1);
    EXPECT_EQ(TestLog(), Frame({"Quiet.Component", "A", "A.Component", "Later.Component"}))
        << "an actor joins the frame where it was spawned, not where its component came";
    EXPECT_EQ(World->NumActorsOnTickList(), 3);

    World->DestroyActor(Quiet);
    TestLog().clear();
    Step(1);
    EXPECT_EQ(TestLog(), Frame({"A", "A.Component", "Later.Component"}));
    EXPECT_EQ(World->NumActorsOnTickList(), 2);
}

enum class EPartDeed
{
    MakesAPart,
    DestroysP3,
    DestroysItsActor,
};

// One row of the table: who acts, what it does, and the logs that must follow. Frame 1 is left out
// because nothing has happened yet and it reads P1, P2, P3 in each row.
struct FPartTickCase
{
    const char* What;
    /// Which of P1, P2, P3 acts, on frame 2.
    int32 Actor;
    EPartDeed Deed;
    std::vector<std::string> Frame2;
    std::vector<std::string> Frame3;
};

/// P1, P2 and P3 tick in the order they joined the actor; what a part's tick makes or destroys counts
/// at once, the parts being taken as they stand after it.
TEST_F(WorldTest, APartMadeOrDestroyedByAPartsTickCountsInTheSameFrame)
{
    const FPartTickCase Cases[] = {
        {"a part made by the first ticks after the others",
         0,
         EPartDeed::MakesAPart,
         {"P1", "P2", "P3", "New"},
         {"P1", "P2", "P3", "New"}},
        {"a part made by the last ticks after it",
         2,
         EPartDeed::MakesAPart,
         {"P1", "P2", "P3", "New"},
         {"P1", "P2", "P3", "New"}},
        {"a part destroyed before its turn does not tick",
         0,
         EPartDeed::DestroysP3,
         {"P1", "P2"},
         {"P1", "P2"}},
        {"after an actor is destroyed its parts stop", 1, EPartDeed::DestroysItsActor, {"P1", "P2"}, {}},
    };
    for (const FPartTickCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        auto* Owner = Spawn<ATestTicker>();
        // Keeps the owner's own lines out of the log, which must hold the names of the parts
        // alone.
        Owner->bLog = false;
        std::vector<UTestTickComponent*> Parts;
        for (const char* Name : {"P1", "P2", "P3"})
        {
            auto* Part = NewObject<UTestTickComponent>(Owner, UTestTickComponent::StaticClass(), Name);
            Part->OnTick = [](UTestTickComponent& Self) { TestLog().push_back(Self.GetName().ToStd()); };
            Part->RegisterComponent();
            Parts.push_back(Part);
        }
        UTestTickComponent* Later = Parts[2];
        // Replaces the plain logging tick of the acting part, so it has to log its own name before
        // it acts. Case refers to an element of Cases, which outlives the parts that hold this
        // lambda.
        Parts[size_t(Case.Actor)]->OnTick = [this, &Case, Later](UTestTickComponent& Self)
        {
            TestLog().push_back(Self.GetName().ToStd());
            // Acting in each frame would add a second New in frame 3, and would use P3 again after
            // it was destroyed.
            if (World->GetFrameNumber() != 2)
            {
                return;
            }
            AActor* Actor = Self.GetOwner();
            switch (Case.Deed)
            {
            case EPartDeed::MakesAPart:
            {
                auto* Made = NewObject<UTestTickComponent>(Actor, UTestTickComponent::StaticClass(), "New");
                Made->OnTick = [](UTestTickComponent& Part) { TestLog().push_back(Part.GetName().ToStd()); };
                Made->RegisterComponent();
                break;
            }
            case EPartDeed::DestroysP3:
                DestroyObject(Later);
                break;
            case EPartDeed::DestroysItsActor:
                Actor->Destroy();
                break;
            }
        };
        World->BeginPlay();
        Step(1);
        EXPECT_EQ(TestLog(), Frame({"P1", "P2", "P3"}));
        for (const auto& Expected : {Case.Frame2, Case.Frame3})
        {
            TestLog().clear();
            Step(1);
            EXPECT_EQ(TestLog(), Expected);
        }
        // Gives the next row an empty world, a frame count from 0 and an empty log. The order
        // matters: SetUp overwrites World, and the fixture's own TearDown later destroys the world
        // made last.
        TearDown();
        SetUp();
    }
}

// Start times must equal (N - 1) * step, worked out in double and rounded once to float: frame 1
// starts at 0, frame 1234 after 1233 steps. Adding 0.1f in float 5000 times would gather rounding
// error and fail the exact comparison.
TEST_F(WorldTest, FrameNStartsAtNMinusOneStepsWithoutDrift)
{
    constexpr float StepSeconds = 0.1f;
    World->SetFixedDeltaSeconds(StepSeconds);
    auto* Ticker = Spawn<ATestTicker>();
    Ticker->bLog = false;
    std::vector<float> StartTimes;
    Ticker->OnTick = [&StartTimes](ATestTicker& Self)
    {
        StartTimes.push_back(Self.GetWorld()->GetTimeSeconds());
        if (Self.GetWorld()->GetFrameNumber() == 1234)
        {
            GEngine->AddOnScreenDebugMessage(-1, 1.0f, FColor::Green, "frame 1234");
        }
    };
    // GEngine outlives the test, so messages left by others would upset the count of one below.
    GEngine->ClearMessages();
    World->BeginPlay();
    constexpr int32 Frames = 5000;
    Step(Frames);

    ASSERT_EQ(StartTimes.size(), size_t(Frames));
    for (int32 N = 1; N <= Frames; ++N)
    {
        ASSERT_EQ(StartTimes[size_t(N - 1)], float(double(N - 1) * double(StepSeconds))) << "frame " << N;
    }
    // After the last tick the clock already shows the start of frame 5001, while
    // GetFrameStartSeconds still gives that of frame 5000.
    EXPECT_EQ(World->GetTimeSeconds(), float(double(Frames) * double(StepSeconds)))
        << "between frames: the next start";
    EXPECT_EQ(World->GetFrameStartSeconds(), StartTimes.back());
    ASSERT_EQ(GEngine->GetMessages().size(), 1u);
    EXPECT_EQ(GEngine->GetMessages()[0].GameTime, StartTimes[1233]);
    GEngine->ClearMessages();
}

// Frames are counted from where the step last changed. Two steps of 0.5 put the third frame's
// start at 1.0, and the fourth starts one step of 0.1f after that.
TEST_F(WorldTest, ATestStepStartsANewRunOfFramesWhereTheLastEnded)
{
    World->BeginPlay();
    World->Tick(0.5f);
    World->Tick(0.5f);
    World->Tick(0.1f);
    EXPECT_EQ(World->GetFrameStartSeconds(), 1.0f);
    World->Tick(0.1f);
    EXPECT_EQ(World->GetFrameStartSeconds(), float(1.0 + double(0.1f)));
    World->Tick(std::nanf(""));
    World->Tick(-1.0f);
    EXPECT_EQ(World->GetFrameNumber(), 4) << "a step that is not a time passes no frame";
}

TEST_F(WorldTest, MessagesReadThePlayingWorldsClockUntilItGoes)
{
    World->BeginPlay();
    Step(3);
    ASSERT_EQ(GEngine->GetPlayWorld(), World);
    EXPECT_EQ(GEngine->GetGameTime(), World->GetTimeSeconds());
    DestroyObject(World);
    EXPECT_EQ(GEngine->GetPlayWorld(), nullptr);
    EXPECT_EQ(GEngine->GetGameTime(), 0.0f);
    // The test destroyed the world itself, so TearDown needs a new one; with the old pointer it
    // would destroy the same world twice.
    World = NewObject<UWorld>();
}

struct FLifeSpanCase
{
    float Step;
    float LifeSpan;
    /// For an actor that began play before the first frame.
    int64 EndFrame;
};

class LifeSpanTest : public FWorldFixture, public testing::WithParamInterface<FLifeSpanCase>
{
};

// Three actors get the same span: Placed ticks, Still has nothing to tick, and Late is spawned in
// frame 10. Forever has no span and is there to spawn Late.
TEST_P(LifeSpanTest, EndsOnTheFirstFrameStartingAtBeginPlayPlusTheSpan)
{
    const FLifeSpanCase Case = GetParam();
    constexpr int64 LateSpawnFrame = 10;
    World->SetFixedDeltaSeconds(Case.Step);
    auto* Placed = Spawn<ATestTicker>(FVector(), FRotator(), "Placed");
    Placed->bLog = false;
    Placed->InitialLifeSpan = Case.LifeSpan;
    // Nothing to tick, only a life span.
    auto* Still = Spawn<AActor>(FVector(), FRotator(), "Still");
    Still->InitialLifeSpan = Case.LifeSpan;
    auto* Forever = Spawn<ATestTicker>(FVector(), FRotator(), "Forever");
    Forever->bLog = false;
    Forever->OnTick = [&Case](ATestTicker& Self)
    {
        if (Self.GetWorld()->GetFrameNumber() == LateSpawnFrame)
        {
            FActorSpawnParameters Parameters;
            Parameters.Name = "Late";
            auto* Late = Self.GetWorld()->SpawnActor<ATestTicker>(ATestTicker::StaticClass(), FVector(),
                                                                  FRotator(), Parameters);
            Late->bLog = false;
            Late->SetLifeSpan(Case.LifeSpan);
        }
    };
    World->BeginPlay();
    // Late ends in frame EndFrame + 9, so this runs six frames past the last end expected.
    Step(int32(Case.EndFrame + LateSpawnFrame + 5));

    const FDestroyRecorder::FEntry* PlacedEnd = Destroyed.Find("Placed");
    const FDestroyRecorder::FEntry* LateEnd = Destroyed.Find("Late");
    ASSERT_NE(PlacedEnd, nullptr);
    ASSERT_NE(LateEnd, nullptr);
    EXPECT_EQ(PlacedEnd->Frame, Case.EndFrame);
    EXPECT_EQ(PlacedEnd->Cause, EDestroyCause::LifeSpan);
    // Frame 10 is itself the first frame of Late's life, hence the minus one: with EndFrame 13,
    // Late goes in frame 22.
    EXPECT_EQ(LateEnd->Frame, LateSpawnFrame + Case.EndFrame - 1)
        << "counted from the frame it began play in";
    EXPECT_EQ(LateEnd->Cause, EDestroyCause::LifeSpan);
    const FDestroyRecorder::FEntry* StillEnd = Destroyed.Find("Still");
    ASSERT_NE(StillEnd, nullptr);
    EXPECT_EQ(StillEnd->Frame, Case.EndFrame) << "an actor that never ticks ends as well";
    EXPECT_EQ(StillEnd->Cause, EDestroyCause::LifeSpan);
    // Both pointers lead into the recorder's one vector, so the lower address is the entry
    // recorded first. They stay valid because no frame runs, and nothing is added, after Find.
    EXPECT_LT(PlacedEnd, StillEnd) << "in spawn order";
    EXPECT_EQ(Destroyed.Find("Forever"), nullptr);
    EXPECT_EQ(World->FindActorByName("Placed"), nullptr);
}

// EndFrame is the first N for which (N - 1) * Step reaches LifeSpan. With a step of 0.7, frame 5
// starts at 4 * 0.7 = 2.8 and ends a span of 2.8 exactly, while a span of 3.0 waits for frame 6 at
// 3.5. The last row's span is shorter than a step: frame 1 starts at 0 and still runs, and frame 2
// ends it.
INSTANTIATE_TEST_SUITE_P(Steps, LifeSpanTest,
                         testing::Values(FLifeSpanCase{1.0f / 60.0f, 3.0f, 181},
                                         FLifeSpanCase{1.0f / 30.0f, 3.0f, 91}, FLifeSpanCase{0.1f, 3.0f, 31},
                                         FLifeSpanCase{0.3f, 3.0f, 11}, FLifeSpanCase{0.25f, 3.0f, 13},
                                         FLifeSpanCase{0.7f, 2.8f, 5}, FLifeSpanCase{0.7f, 3.0f, 6},
                                         FLifeSpanCase{1.0f / 60.0f, 0.01f, 2}));

TEST_F(WorldTest, AnActorWithALifeSpanTicksEveryFrameBeforeItsEnd)
{
    auto* Ticker = Spawn<ATestTicker>();
    Ticker->bLog = false;
    Ticker->InitialLifeSpan = 3.0f;
    int32 Ticks = 0;
    Ticker->OnTick = [&Ticks](ATestTicker&) { ++Ticks; };
    World->BeginPlay();
    Step(60);
    EXPECT_NEAR(Ticker->GetLifeSpan(), 2.0f, 1e-5f);
    Step(200);
    // At 60 frames a second, frame 181 is the first to start at 3 seconds, and the actor goes
    // before its tick there.
    EXPECT_EQ(Ticks, 180);
}

TEST_F(WorldTest, AnActorDestroyedMidFrameStaysReadableStopsTickingAndGoesAtTheEnd)
{
    Spawn<ATestTicker>(FVector(), FRotator(), "A");
    auto* B = Spawn<ATestTicker>(FVector(1.0f, 2.0f, 3.0f), FRotator(), "B");
    auto* C = Spawn<ATestTicker>(FVector(4.0f, 5.0f, 6.0f), FRotator(), "C");
    auto* D = Spawn<ATestTicker>(FVector(), FRotator(), "D");
    // In frame 2 B destroys C, whose turn is still to come, and then itself while its own tick is
    // running.
    B->OnTick = [C](ATestTicker& Self)
    {
        if (Self.GetWorld()->GetFrameNumber() == 2)
        {
            C->Destroy();
            Self.Destroy();
            Self.Destroy();
        }
    };
    bool bSeenReadable = false;
    D->OnTick = [&](ATestTicker& Self)
    {
        if (Self.GetWorld()->GetFrameNumber() != 2)
        {
            return;
        }
        const auto& Actors = Self.GetWorld()->GetActors();
        // D ticks after B's and C's turns but within the same frame. C is looked up in the world's
        // list first, and its members are read only if it is still there.
        bSeenReadable = std::find(Actors.begin(), Actors.end(), C) != Actors.end() &&
                        C->IsPendingKillPending() && C->GetActorLocation() == FVector(4.0f, 5.0f, 6.0f) &&
                        B->GetName() == "B";
    };
    World->BeginPlay();
    Step(1);
    TestLog().clear();
    Step(1);
    EXPECT_EQ(TestLog(), Frame({"A", "A.Component", "B", "D", "D.Component"}))
        << "B's components and all of C stop at once";
    EXPECT_TRUE(bSeenReadable);
    EXPECT_EQ(World->FindActorByName("B"), nullptr);
    EXPECT_EQ(World->FindActorByName("C"), nullptr);
    ASSERT_EQ(Destroyed.Entries.size(), 2u) << "a second Destroy is ignored";
    // Entries follow the order of the Destroy calls, not of spawning: B was spawned first, but C
    // was destroyed first.
    EXPECT_EQ(Destroyed.Entries[0].Name, "C");
    EXPECT_EQ(Destroyed.Entries[0].Cause, EDestroyCause::Destroyed);
    EXPECT_EQ(Destroyed.Entries[1].Name, "B");

    auto* E = Spawn<ATestTicker>(FVector(), FRotator(), "E");
    EXPECT_TRUE(E->Destroy());
    EXPECT_EQ(World->FindActorByName("E"), nullptr) << "outside a frame the actor goes at once";
}

TEST_F(WorldTest, WithoutAGameModeBeginPlayStartsEveryActor)
{
    auto* A = Spawn<ATestTicker>();
    World->BeginPlay();
    EXPECT_TRUE(A->HasActorBegunPlay());
    EXPECT_EQ(World->GetGravityZ(), -980.0f);
}
} // namespace
