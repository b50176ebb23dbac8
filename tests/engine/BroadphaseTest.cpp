// The world's broadphase narrows which bodies a sweep tests; it must never change the answer. Each
// query here runs twice, with the broadphase and as a plain scan over every body, and the two hits
// must agree exactly, in a world whose bodies move, resize, attach, spawn and go.

#include "tests/engine/WorldFixture.h"

#include <functional>
#include <random>

namespace
{
class BroadphaseTest : public FWorldFixture
{
protected:
    /// Runs the query both ways; the hits must be the same down to the last bit.
    template <class TQuery>
    void ExpectSameAsScan(TQuery&& Query, const char* What)
    {
        FHitResult Fast;
        FHitResult Scan;
        World->SetUseBroadphase(true);
        const bool bFast = Query(Fast);
        World->SetUseBroadphase(false);
        const bool bScan = Query(Scan);
        World->SetUseBroadphase(true);
        ASSERT_EQ(bFast, bScan) << What << " #" << Queries;
        ++Queries;
        if (!bFast)
        {
            return;
        }
        ++Hits;
        NonFloorHits += Fast.Actor != Floor ? 1 : 0;
        EXPECT_EQ(Fast.Actor, Scan.Actor) << What;
        EXPECT_EQ(Fast.Component, Scan.Component) << What;
        EXPECT_EQ(Fast.Time, Scan.Time) << What;
        EXPECT_EQ(Fast.Location, Scan.Location) << What;
        EXPECT_EQ(Fast.ImpactPoint, Scan.ImpactPoint) << What;
        EXPECT_EQ(Fast.Normal, Scan.Normal) << What;
        EXPECT_EQ(Fast.bStartPenetrating, Scan.bStartPenetrating) << What;
        EXPECT_EQ(Fast.PenetrationDepth, Scan.PenetrationDepth) << What;
    }

    float Uniform(float Min, float Max) { return std::uniform_real_distribution<float>(Min, Max)(Random); }
    int32 Pick(int32 Count) { return std::uniform_int_distribution<int32>(0, Count - 1)(Random); }
    FVector Place(float Half, float MinZ, float MaxZ)
    {
        return FVector(Uniform(-Half, Half), Uniform(-Half, Half), Uniform(MinZ, MaxZ));
    }

    void SpawnSomething()
    {
        switch (Pick(3))
        {
        case 0:
            Movers.push_back(
                SpawnBox(Place(4000.0f, -50.0f, 300.0f),
                         FVector(Uniform(5.0f, 300.0f), Uniform(5.0f, 300.0f), Uniform(5.0f, 200.0f))));
            break;
        case 1:
        {
            auto* Shot = Spawn<ATestProjectile>(Place(4000.0f, 0.0f, 300.0f));
            Shot->Sphere->SetSphereRadius(Uniform(1.0f, 120.0f));
            Shot->Sphere->SetCollisionProfileName(Profiles[Pick(NumProfiles)]);
            Movers.push_back(Shot);
            break;
        }
        default:
            Movers.push_back(Spawn<ATestCharacter>(Place(4000.0f, 88.5f, 300.0f)));
            break;
        }
    }

    void SweepAtRandom()
    {
        const FVector Start = Place(4500.0f, -100.0f, 400.0f);
        // Mostly a frame's step; now and then one long enough to cross the level.
        const float Length = Pick(20) == 0 ? Uniform(2000.0f, 20000.0f) : Uniform(0.0f, 400.0f);
        const FVector End =
            Start +
            FVector(Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f)).GetSafeNormal() *
                Length;
        const float Radius = Pick(10) == 0 ? 0.0f : Uniform(0.5f, 90.0f);
        const FCollisionProfile* Profile = FCollisionProfiles::Find(Profiles[Pick(NumProfiles)]);
        const AActor* Ignore = Pick(3) == 0 ? Movers[Pick(int32(Movers.size()))] : nullptr;
        ExpectSameAsScan([&](FHitResult& Hit)
                         { return World->SweepSphere(Hit, Start, End, Radius, *Profile, Ignore); },
                         "sphere sweep");
        ACharacter* Walker = FindCharacter();
        if (!Walker)
        {
            return;
        }
        const UCapsuleComponent& Capsule = *Walker->GetCapsuleComponent();
        const FVector From = Capsule.GetComponentLocation();
        const FVector To = From + (End - Start) * 0.25f;
        ExpectSameAsScan([&](FHitResult& Hit) { return World->SweepComponent(Hit, Capsule, From, To); },
                         "capsule sweep");
    }

    ACharacter* FindCharacter()
    {
        for (size_t Tries = 0; Tries < Movers.size(); ++Tries)
        {
            if (auto* Walker = Cast<ACharacter>(Movers[Pick(int32(Movers.size()))]))
            {
                return Walker;
            }
        }
        return nullptr;
    }

    static constexpr int32 NumProfiles = 5;
    const char* Profiles[NumProfiles] = {"BlockAll", "Pawn", "Projectile", "BlockAllDynamic", "OverlapAll"};
    std::mt19937 Random{20150401u};
    std::vector<AActor*> Movers;
    int32 Queries = 0;
    int32 Hits = 0;
    int32 NonFloorHits = 0;
    const AActor* Floor = nullptr;
};

TEST_F(BroadphaseTest, EverySweepFindsWhatAScanOfEveryBodyFinds)
{
    Floor = SpawnFloor();
    // Walls longer than the grid takes into its cells.
    SpawnBox(FVector(0.0f, 1500.0f, 150.0f), FVector(4000.0f, 20.0f, 150.0f), "LongWall");
    SpawnBox(FVector(-1500.0f, 0.0f, 150.0f), FVector(20.0f, 4000.0f, 150.0f), "CrossWall");
    // Two bodies in one place: of equal hits, the one registered first.
    SpawnBox(FVector(700.0f, 700.0f, 50.0f), FVector(40.0f, 40.0f, 40.0f), "Twin1");
    SpawnBox(FVector(700.0f, 700.0f, 50.0f), FVector(40.0f, 40.0f, 40.0f), "Twin2");
    for (int32 Index = 0; Index < 150; ++Index)
    {
        SpawnSomething();
    }
    // A body whose parent carries it: the world is not told when the parent moves.
    auto* Holder = Spawn<ATestTicker>(FVector(300.0f, -300.0f, 100.0f), FRotator(), "Holder");
    auto* Carried = NewObject<USphereComponent>(Holder, USphereComponent::StaticClass(), "Carried");
    Carried->AttachTo(Holder->GetRootComponent());
    Carried->RelativeLocation = FVector(50.0f, 0.0f, 0.0f);
    Carried->SetSphereRadius(60.0f);
    Carried->RegisterComponent();
    World->BeginPlay();

    for (int32 Round = 0; Round < 40; ++Round)
    {
        for (int32 Gone = 0; Gone < 4; ++Gone)
        {
            const int32 Index = Pick(int32(Movers.size()));
            World->DestroyActor(Movers[Index]);
            Movers.erase(Movers.begin() + Index);
            SpawnSomething();
        }
        if (Round % 4 == 0)
        {
            // Written behind the world's back: seen from the next frame on.
            if (auto* Box = Cast<AStaticBoxActor>(Movers[Pick(int32(Movers.size()))]))
            {
                Box->BoxComponent->BoxExtent = FVector(Uniform(5.0f, 900.0f), 30.0f, 60.0f);
            }
            Step(1);
        }
        // The first query after spawns catches up on them; the moves after it must be followed one by one.
        SweepAtRandom();
        for (AActor* Mover : Movers)
        {
            if (Pick(2) == 0)
            {
                Mover->SetActorLocation(Mover->GetActorLocation() + Place(300.0f, -20.0f, 20.0f));
            }
        }
        Holder->SetActorLocation(Place(3000.0f, 0.0f, 200.0f));
        if (auto* Shot = Cast<ATestProjectile>(Movers[Pick(int32(Movers.size()))]))
        {
            Shot->Sphere->SetSphereRadius(Uniform(1.0f, 400.0f));
        }
        for (int32 Sweep = 0; Sweep < 100; ++Sweep)
        {
            SweepAtRandom();
            if (HasFatalFailure())
            {
                return;
            }
        }
    }
    EXPECT_GT(Hits, Queries / 8) << "the sweeps met bodies often enough to compare hits";
    EXPECT_GT(NonFloorHits, Queries / 20) << "and not only the floor";
}

TEST_F(BroadphaseTest, BodiesCrowdingOneCellComeAndGoManyTimesAndAreAllFound)
{
    // More boxes in one cell than its bucket holds in place, in a row along the sweeps' path: which of
    // them is there decides what is hit first. Each leaves the cell and comes back many times, in every
    // order, so that each place and each of the rest is let go and taken again: a body lost, kept twice
    // or a node not given back (there are only so many) shows in the hits or stops the test.
    constexpr int32 NumBoxes = 8;
    std::vector<AStaticBoxActor*> Boxes;
    std::vector<bool> bInCell;
    const auto Home = [](int32 Box) { return FVector(30.0f + 25.0f * float(Box), 128.0f, 40.0f); };
    for (int32 Box = 0; Box < NumBoxes; ++Box)
    {
        Boxes.push_back(SpawnBox(Home(Box), FVector(5.0f, 5.0f, 5.0f)));
        bInCell.push_back(true);
    }
    World->BeginPlay();
    const FCollisionProfile& Profile = *FCollisionProfiles::Find("BlockAll");
    int32 Present = NumBoxes;
    int32 MinPresent = NumBoxes;
    int32 RoundsWithABox = 0;
    for (int32 Round = 0; Round < 3000; ++Round)
    {
        const int32 Box = Pick(NumBoxes);
        bInCell[Box] = !bInCell[Box];
        Present += bInCell[Box] ? 1 : -1;
        MinPresent = std::min(MinPresent, Present);
        RoundsWithABox += Present > 0 ? 1 : 0;
        // Away: in cells of their own, one box a cell.
        Boxes[Box]->SetActorLocation(bInCell[Box] ? Home(Box)
                                                  : FVector(1000.0f + 300.0f * float(Box), 0.0f, 40.0f));
        const FVector Start(-100.0f, 128.0f, 40.0f);
        const FVector End(300.0f, 128.0f, 40.0f);
        ExpectSameAsScan([&](FHitResult& Hit)
                         { return World->SweepSphere(Hit, Start, End, 2.0f, Profile, nullptr); },
                         "sweep along the crowded cell");
        if (HasFatalFailure())
        {
            return;
        }
    }
    EXPECT_EQ(Hits, RoundsWithABox) << "a sweep hits whenever a box is in the cell";
    EXPECT_LE(MinPresent, 1) << "the cell was all but emptied and filled again";
}

TEST_F(BroadphaseTest, SweepsFarOutsideTheGridAndBodiesThatAreNotFiniteAgreeWithTheScan)
{
    SpawnBox(FVector(2e9f, 0.0f, 0.0f), FVector(100.0f, 100.0f, 100.0f), "FarAway");
    SpawnBox(FVector(0.0f, 0.0f, 0.0f), FVector(1e30f, 1e30f, 10.0f), "Endless");
    auto* Odd = Spawn<ATestProjectile>(FVector(0.0f, 0.0f, 50.0f), FRotator(), "Odd");
    Odd->Sphere->SetSphereRadius(-5.0f);
    World->BeginPlay();
    const FCollisionProfile& Profile = *FCollisionProfiles::Find("BlockAll");
    const FVector Starts[] = {FVector(2e9f - 500.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 500.0f),
                              FVector(-1e20f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 50.0f)};
    const FVector Moves[] = {FVector(1000.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, -600.0f),
                             FVector(2e20f, 0.0f, 0.0f), FVector()};
    for (const FVector& Start : Starts)
    {
        for (const FVector& Move : Moves)
        {
            ExpectSameAsScan(
                [&](FHitResult& Hit)
                { return World->SweepSphere(Hit, Start, Start + Move, 20.0f, Profile, nullptr); },
                "far sweep");
        }
    }
    EXPECT_GT(Hits, 0);
}
} // namespace

// A move's gather is kept for the queries the same body makes next (a slide, the floor below, the next
// frame's step), and a sweep repeated exactly among unchanged bodies is answered as before; whatever
// another body does in between must show in those queries as it does in a scan.
class KeptGatherTest : public BroadphaseTest
{
};

TEST_F(KeptGatherTest, WhatOtherBodiesDoBetweenTwoQueriesOfOneMoverShowsInTheSecond)
{
    enum class EBetween
    {
        Nothing,
        MoveIntoPath,
        MoveOutOfPath,
        GrowIntoPath,
        SpawnInPath,
        DestroyInPath,
        MoverMovesOn,
        OtherActorQueries,
        OtherActorQueriesThenMoveIntoPath,
        MoveIntoPathThenMoverMovesOn,
        LowerIntoPathInItsCells,
        StopBlocking,
        CarriedIntoPath,
        WrittenThenFrame,
        AskedWhileBeingDestroyed,
        LongWallIntoPath,
        GrowIntoEveryQuery,
    };
    struct FCase
    {
        const char* What;
        EBetween Between;
        /// Starts in the mover's path (else 600 cm off it).
        bool bObstacleInPath;
        /// The second query: the same move again, or the floor check below where the first one ended.
        bool bFloorCheck;
        /// What the second query hits: "Obstacle", "Newcomer", "Floor" or "" for nothing.
        const char* ExpectedHit;
    };
    const FCase Cases[] = {
        {"nothing happens", EBetween::Nothing, true, false, "Obstacle"},
        {"nothing happens, the floor below", EBetween::Nothing, false, true, "Floor"},
        {"another body is moved into the path", EBetween::MoveIntoPath, false, false, "Obstacle"},
        {"another body is moved under the mover", EBetween::MoveIntoPath, false, true, "Obstacle"},
        {"the body in the path is moved away", EBetween::MoveOutOfPath, true, false, ""},
        {"a body off the path grows into it", EBetween::GrowIntoPath, false, false, "Obstacle"},
        {"a body is spawned in the path", EBetween::SpawnInPath, false, false, "Newcomer"},
        {"the body in the path is destroyed", EBetween::DestroyInPath, true, false, ""},
        {"the mover itself moves on", EBetween::MoverMovesOn, true, false, "Obstacle"},
        {"another actor's query comes between", EBetween::OtherActorQueries, false, false, ""},
        {"another actor's query, then a body moved into the path",
         EBetween::OtherActorQueriesThenMoveIntoPath, false, false, "Obstacle"},
        {"a body is moved into the path, then the mover moves on", EBetween::MoveIntoPathThenMoverMovesOn,
         false, false, "Obstacle"},
        {"a body high above the path is lowered into it, staying in its cells",
         EBetween::LowerIntoPathInItsCells, false, false, "Obstacle"},
        {"the body in the path stops blocking", EBetween::StopBlocking, true, false, ""},
        {"a body is carried into the path by its holder", EBetween::CarriedIntoPath, false, false, "Holder"},
        {"a body off the path has its size written into it, then a frame passes", EBetween::WrittenThenFrame,
         false, false, "Obstacle"},
        {"the body in the path is asked about while it is being destroyed",
         EBetween::AskedWhileBeingDestroyed, true, false, ""},
        {"a wall long enough for every query to test is moved into the path", EBetween::LongWallIntoPath,
         false, false, "Obstacle"},
        {"a body off the path grows long enough for every query to test, across the path",
         EBetween::GrowIntoEveryQuery, false, false, "Obstacle"},
    };
    SpawnFloor();
    // Stands with its capsule's bottom 0.5 cm above the floor's top.
    auto* Mover = Spawn<ATestCharacter>(FVector(0.0f, 0.0f, 88.5f), FRotator(), "Mover");
    auto* Bystander = Spawn<ATestCharacter>(FVector(-900.0f, 0.0f, 88.5f), FRotator(), "Bystander");
    World->BeginPlay();
    // Settled on the floor: a frame leaves it where it stands.
    Step(1);
    const UCapsuleComponent& Capsule = *Mover->GetCapsuleComponent();
    const FVector Home = Capsule.GetComponentLocation();
    const FVector InPath(60.0f, 0.0f, 60.0f);
    const FVector OffPath(60.0f, 600.0f, 60.0f);
    const FVector ObstacleExtent(10.0f, 50.0f, 50.0f);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Mover->SetActorLocation(Home);
        // High above the path (the capsule's top is at 176.5 cm), over the cells it crosses.
        const FVector Above = InPath + FVector(0.0f, 0.0f, 340.0f);
        const FVector ObstacleAt = Case.bObstacleInPath                                ? InPath
                                   : Case.Between == EBetween::LowerIntoPathInItsCells ? Above
                                                                                       : OffPath;
        // Along the path's side, well off it, spanning more cells than the grid takes.
        const bool bLongWall = Case.Between == EBetween::LongWallIntoPath;
        AStaticBoxActor* Obstacle = bLongWall ? SpawnBox(InPath + FVector(2000.0f, 0.0f, 0.0f),
                                                         FVector(10.0f, 3000.0f, 50.0f), "Obstacle")
                                              : SpawnBox(ObstacleAt, ObstacleExtent, "Obstacle");
        AStaticBoxActor* Newcomer = nullptr;
        ATestTicker* Holder = nullptr;
        if (Case.Between == EBetween::CarriedIntoPath)
        {
            // A body whose parent carries it: the world is not told when the parent moves.
            Holder = Spawn<ATestTicker>(FVector(0.0f, -900.0f, 100.0f), FRotator(), "Holder");
            auto* Carried = NewObject<USphereComponent>(Holder, USphereComponent::StaticClass(), "Carried");
            Carried->AttachTo(Holder->GetRootComponent());
            Carried->SetSphereRadius(30.0f);
            Carried->RegisterComponent();
        }
        const FVector Move(30.0f, 0.0f, 0.0f);
        FHitResult First;
        World->SweepComponent(First, Capsule, Home, Home + Move);
        switch (Case.Between)
        {
        case EBetween::Nothing:
            break;
        case EBetween::MoveIntoPath:
            // Under the mover: its top 0.3 cm above the floor's, so it comes before the floor.
            Obstacle->SetActorLocation(Case.bFloorCheck ? FVector(0.0f, 0.0f, -49.7f) : InPath);
            break;
        case EBetween::LongWallIntoPath:
            Obstacle->SetActorLocation(InPath);
            break;
        case EBetween::GrowIntoEveryQuery:
            Obstacle->BoxComponent->InitBoxExtent(FVector(10.0f, 3000.0f, 50.0f));
            break;
        case EBetween::MoveOutOfPath:
            Obstacle->SetActorLocation(OffPath);
            break;
        case EBetween::GrowIntoPath:
            Obstacle->BoxComponent->InitBoxExtent(FVector(10.0f, 700.0f, 50.0f));
            break;
        case EBetween::SpawnInPath:
            Newcomer = SpawnBox(InPath, ObstacleExtent, "Newcomer");
            break;
        case EBetween::DestroyInPath:
            World->DestroyActor(Obstacle);
            Obstacle = nullptr;
            break;
        case EBetween::MoverMovesOn:
            Mover->SetActorLocation(Home + FVector(5.0f, 0.0f, 0.0f));
            break;
        case EBetween::OtherActorQueries:
        case EBetween::OtherActorQueriesThenMoveIntoPath:
        {
            FHitResult Other;
            const FVector From = Bystander->GetActorLocation();
            World->SweepComponent(Other, *Bystander->GetCapsuleComponent(), From, From + Move);
            if (Case.Between == EBetween::OtherActorQueriesThenMoveIntoPath)
            {
                Obstacle->SetActorLocation(InPath);
            }
            break;
        }
        case EBetween::MoveIntoPathThenMoverMovesOn:
            Obstacle->SetActorLocation(InPath);
            Mover->SetActorLocation(Home + FVector(5.0f, 0.0f, 0.0f));
            break;
        case EBetween::LowerIntoPathInItsCells:
            Obstacle->SetActorLocation(InPath);
            break;
        case EBetween::StopBlocking:
            Obstacle->BoxComponent->SetCollisionProfileName("OverlapAll");
            break;
        case EBetween::CarriedIntoPath:
            Holder->SetActorLocation(InPath);
            break;
        case EBetween::WrittenThenFrame:
            Obstacle->BoxComponent->BoxExtent = FVector(10.0f, 700.0f, 50.0f);
            Step(1);
            break;
        case EBetween::AskedWhileBeingDestroyed:
            break;
        }
        const FVector From = Capsule.GetComponentLocation();
        const FVector To = Case.bFloorCheck ? From - FVector(0.0f, 0.0f, 2.4f) : From + Move;
        ASSERT_EQ(From, Case.Between == EBetween::MoverMovesOn ||
                                Case.Between == EBetween::MoveIntoPathThenMoverMovesOn
                            ? Home + FVector(5.0f, 0.0f, 0.0f)
                            : Home);
        auto SecondQuery = [&]
        {
            FHitResult Second;
            const bool bHit = World->SweepComponent(Second, Capsule, From, To);
            EXPECT_EQ(bHit ? Second.Actor->GetName().ToStd() : std::string(), Case.ExpectedHit);
            ExpectSameAsScan([&](FHitResult& Hit) { return World->SweepComponent(Hit, Capsule, From, To); },
                             Case.What);
        };
        if (Case.Between == EBetween::AskedWhileBeingDestroyed)
        {
            // Asked as the world tells of the destruction, before the body leaves it.
            struct FAskOnDestroy : UWorld::FListener
            {
                std::function<void()> Ask;
                int32 Asked = 0;
                void OnActorDestroyed(AActor&, EDestroyCause) override
                {
                    Ask();
                    ++Asked;
                }
            } Listener;
            Listener.Ask = SecondQuery;
            World->AddListener(&Listener);
            World->DestroyActor(Obstacle);
            World->RemoveListener(&Listener);
            Obstacle = nullptr;
            EXPECT_EQ(Listener.Asked, 1);
        }
        else
        {
            SecondQuery();
        }

        for (AActor* Gone :
             {static_cast<AActor*>(Obstacle), static_cast<AActor*>(Newcomer), static_cast<AActor*>(Holder)})
        {
            if (Gone)
            {
                World->DestroyActor(Gone);
            }
        }
    }
}
