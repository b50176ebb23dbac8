// A floor check known without a sweep (UWorld::FindFloorArea), and a level move known to meet nothing
// there, must give what the sweep gives. Each case finds the area of a floor check, changes something,
// and checks again or moves somewhere else: inside the area the sweep, run as a plain scan over every
// body, must find what the area holds; at each of the area's bounds the shortcut must fall back, and
// the sweep's own answer there shows why.

#include "tests/engine/WorldFixture.h"

#include "engine/world/FloorArea.h"

namespace
{
class FloorAreaTest : public FWorldFixture
{
};

TEST_F(FloorAreaTest, AFloorCheckIsKnownOnlyWhereTheSweepWouldFindTheSameContact)
{
    enum class EBetween
    {
        Nothing,
        PutAMatUnderTheNextCheck,
        MoveABodyHighAboveInTheSameCells,
        LowerTheHighBodyOntoTheNextCheck,
        RaiseTheFloor,
        RaiseTheSlab,
        GrowTheCapsule,
        TurnTheBroadphaseOff,
    };
    enum class EFrom
    {
        Home,
        /// 40 cm from the floor's edge along +X.
        TheEdge,
        /// On a slab off the floor, small enough for the broadphase's cells.
        TheSlab,
    };
    struct FCase
    {
        const char* What;
        /// Where the area is found.
        EFrom From;
        EBetween Between;
        /// The second check's start, from the first's. [cm]
        FVector Offset;
        bool bExpectInArea;
        /// Outside the area: the sweep there finds another contact than the area's (else the same).
        bool bSweepDiffers;
    };
    const FCase Cases[] = {
        {"the same place", EFrom::Home, EBetween::Nothing, FVector(0.0f, 0.0f, 0.0f), true, false},
        {"a step along X", EFrom::Home, EBetween::Nothing, FVector(40.0f, 0.0f, 0.0f), true, false},
        {"a step back along Y", EFrom::Home, EBetween::Nothing, FVector(0.0f, -40.0f, 0.0f), true, false},
        {"to the area's corner", EFrom::Home, EBetween::Nothing, FVector(48.0f, 48.0f, 0.0f), true, false},
        {"beyond the area's reach, over a low step", EFrom::Home, EBetween::Nothing,
         FVector(130.0f, 0.0f, 0.0f), false, true},
        {"past the floor's edge", EFrom::TheEdge, EBetween::Nothing, FVector(45.0f, 0.0f, 0.0f), false, true},
        {"toward the floor's edge, still clear of it", EFrom::TheEdge, EBetween::Nothing,
         FVector(4.0f, 0.0f, 0.0f), true, false},
        {"a mat is put down under the next check", EFrom::Home, EBetween::PutAMatUnderTheNextCheck,
         FVector(20.0f, 0.0f, 0.0f), false, true},
        {"a body high above moves within the same cells", EFrom::Home,
         EBetween::MoveABodyHighAboveInTheSameCells, FVector(20.0f, 0.0f, 0.0f), true, false},
        {"the body high above is lowered onto the next check, within the same cells", EFrom::Home,
         EBetween::LowerTheHighBodyOntoTheNextCheck, FVector(5.0f, 0.0f, 0.0f), false, true},
        {"the floor is raised a hair", EFrom::Home, EBetween::RaiseTheFloor, FVector(0.0f, 0.0f, 0.0f), false,
         true},
        {"a hair higher", EFrom::Home, EBetween::Nothing, FVector(0.0f, 0.0f, 0.1f), false, true},
        {"the capsule grows", EFrom::Home, EBetween::GrowTheCapsule, FVector(0.0f, 0.0f, 0.0f), false, true},
        {"on a slab off the floor, a step along Y", EFrom::TheSlab, EBetween::Nothing,
         FVector(0.0f, 30.0f, 0.0f), true, false},
        {"the slab is raised a hair, within its cells", EFrom::TheSlab, EBetween::RaiseTheSlab,
         FVector(0.0f, 0.0f, 0.0f), false, true},
        {"the broadphase is turned off", EFrom::Home, EBetween::TurnTheBroadphaseOff,
         FVector(0.0f, 0.0f, 0.0f), false, false},
    };
    AStaticBoxActor* Floor = SpawnFloor();
    const FVector FloorCenter = Floor->GetActorLocation();
    // Its top 0.3 cm above the floor's, well beyond the reach of a check at home's area.
    SpawnBox(FVector(150.0f, 0.0f, -0.7f), FVector(20.0f, 20.0f, 1.0f), "Step");
    // Over the mover, over the four cells around home.
    const FVector HighCenter(0.0f, 0.0f, 400.0f);
    auto* High = SpawnBox(HighCenter, FVector(10.0f, 10.0f, 10.0f), "High");
    // Its top level with the floor's, 2,000 cm past its edge, over 4 x 4 cells.
    const FVector SlabCenter(12000.0f, 0.0f, -50.0f);
    auto* Slab = SpawnBox(SlabCenter, FVector(300.0f, 300.0f, 50.0f), "Slab");
    // Stands with its capsule's bottom 0.5 cm above the floor's top.
    auto* Mover = Spawn<ATestCharacter>(FVector(0.0f, 0.0f, 88.5f), FRotator(), "Mover");
    World->BeginPlay();
    UCapsuleComponent& Capsule = *Mover->GetCapsuleComponent();
    const FVector Down(0.0f, 0.0f, 2.4f);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const FVector From = Case.From == EFrom::TheEdge   ? FVector(10000.0f - 40.0f, 0.0f, 88.5f)
                             : Case.From == EFrom::TheSlab ? FVector(SlabCenter.X, SlabCenter.Y, 88.5f)
                                                           : FVector(0.0f, 0.0f, 88.5f);
        Mover->SetActorLocation(From);
        FHitResult First;
        ASSERT_TRUE(World->SweepComponent(First, Capsule, From, From - Down));
        ASSERT_EQ(First.Actor, Case.From == EFrom::TheSlab ? Slab : Floor);
        FFloorArea Area;
        ASSERT_TRUE(World->FindFloorArea(Capsule, From, From - Down, First, Area));
        EXPECT_EQ(Area.Time, First.Time);

        const FVector To = From + Case.Offset;
        AStaticBoxActor* Mat = nullptr;
        switch (Case.Between)
        {
        case EBetween::Nothing:
            break;
        case EBetween::PutAMatUnderTheNextCheck:
            // Its top 0.3 cm above the floor's.
            Mat = SpawnBox(FVector(To.X, To.Y, -0.7f), FVector(30.0f, 30.0f, 1.0f), "Mat");
            break;
        case EBetween::MoveABodyHighAboveInTheSameCells:
            High->SetActorLocation(High->GetActorLocation() + FVector(1.0f, 0.0f, 0.0f));
            break;
        case EBetween::LowerTheHighBodyOntoTheNextCheck:
            // Its top 0.3 cm above the floor's.
            High->SetActorLocation(FVector(To.X, To.Y, -9.7f));
            break;
        case EBetween::RaiseTheFloor:
            Floor->SetActorLocation(FloorCenter + FVector(0.0f, 0.0f, 0.1f));
            break;
        case EBetween::RaiseTheSlab:
            Slab->SetActorLocation(SlabCenter + FVector(0.0f, 0.0f, 0.1f));
            break;
        case EBetween::GrowTheCapsule:
            Capsule.InitCapsuleSize(34.0f, 88.1f);
            break;
        case EBetween::TurnTheBroadphaseOff:
            World->SetUseBroadphase(false);
            break;
        }
        Mover->SetActorLocation(To);
        const bool bInArea = World->IsInFloorArea(Capsule, To, To - Down, Area);
        EXPECT_EQ(bInArea, Case.bExpectInArea);

        World->SetUseBroadphase(false);
        FHitResult Scan;
        const bool bScanHit = World->SweepComponent(Scan, Capsule, To, To - Down);
        World->SetUseBroadphase(true);
        const bool bSameContact = bScanHit && !Scan.bStartPenetrating && Scan.Time == First.Time &&
                                  Scan.ImpactNormal.BitwiseEquals(FVector::UpVector);
        EXPECT_EQ(bSameContact, !Case.bSweepDiffers);
        if (bInArea)
        {
            EXPECT_TRUE(bSameContact);
            EXPECT_EQ(Scan.Time, Area.Time);
        }

        if (Mat)
        {
            World->DestroyActor(Mat);
            Step(1);
        }
        Floor->SetActorLocation(FloorCenter);
        Slab->SetActorLocation(SlabCenter);
        High->SetActorLocation(HighCenter);
        Capsule.InitCapsuleSize(34.0f, 88.0f);
    }
}

TEST_F(FloorAreaTest, ALevelMoveIsKnownToMeetNothingOnlyWhereItsSweepMeetsNothing)
{
    enum class EBetween
    {
        Nothing,
        PutAMatInThePath,
        GrowTheCapsule,
        MoveACrateInTheSameCellsIntoThePath,
        MoveACrateWithinTheSameCells,
    };
    struct FCase
    {
        const char* What;
        EBetween Between;
        /// The move, from home at the floor check's height. [cm]
        FVector Start;
        FVector End;
        bool bExpectClear;
        /// What the move's sweep hits: "Kerb", "Beam", ... or "" for nothing.
        const char* ExpectedHit;
    };
    const FVector Home(0.0f, 0.0f, 88.5f);
    const FCase Cases[] = {
        {"a step along X", EBetween::Nothing, Home, Home + FVector(40.0f, 0.0f, 0.0f), true, ""},
        {"from the area's corner to the next", EBetween::Nothing, Home + FVector(-48.0f, -48.0f, 0.0f),
         Home + FVector(48.0f, 48.0f, 0.0f), true, ""},
        {"on beyond the area, into a kerb", EBetween::Nothing, Home, Home + FVector(120.0f, 0.0f, 0.0f),
         false, "Kerb"},
        {"from beyond the area, across another kerb", EBetween::Nothing, Home + FVector(-150.0f, 0.0f, 0.0f),
         Home + FVector(-40.0f, 0.0f, 0.0f), false, "OtherKerb"},
        {"5 cm higher, into a beam", EBetween::Nothing, Home + FVector(0.0f, 0.0f, 5.0f),
         Home + FVector(40.0f, 0.0f, 5.0f), false, "Beam"},
        {"from 30 cm higher down to the area's height, into a beam", EBetween::Nothing,
         Home + FVector(0.0f, 0.0f, 30.0f), Home + FVector(40.0f, 0.0f, 0.0f), false, "Beam"},
        {"a taller capsule, into a beam", EBetween::GrowTheCapsule, Home, Home + FVector(40.0f, 0.0f, 0.0f),
         false, "Beam"},
        {"a mat is put down in the path", EBetween::PutAMatInThePath, Home, Home + FVector(40.0f, 0.0f, 0.0f),
         false, "Mat"},
        {"a step that climbs", EBetween::Nothing, Home, Home + FVector(40.0f, 0.0f, 0.1f), false, ""},
        {"a crate moves into the path, within the same cells", EBetween::MoveACrateInTheSameCellsIntoThePath,
         Home, Home + FVector(40.0f, 0.0f, 0.0f), false, "Crate"},
        {"a crate moves within the same cells, away from the area", EBetween::MoveACrateWithinTheSameCells,
         Home, Home + FVector(40.0f, 0.0f, 0.0f), true, ""},
    };
    SpawnFloor();
    // Each 5 cm high, beyond the reach of the area around home.
    SpawnBox(FVector(130.0f, 0.0f, 2.5f), FVector(20.0f, 50.0f, 2.5f), "Kerb");
    SpawnBox(FVector(-115.0f, 0.0f, 2.5f), FVector(15.0f, 50.0f, 2.5f), "OtherKerb");
    // Over the area, 3.5 cm above the capsule's top at home.
    SpawnBox(FVector(62.5f, 0.0f, 190.0f), FVector(17.5f, 50.0f, 10.0f), "Beam");
    // In the cells of the area around home (astride y = 0, as the path is), far from the area.
    const FVector CrateCenter(200.0f, 0.0f, 2.5f);
    auto* Crate = SpawnBox(CrateCenter, FVector(10.0f, 10.0f, 2.5f), "Crate");
    auto* Mover = Spawn<ATestCharacter>(Home, FRotator(), "Mover");
    World->BeginPlay();
    UCapsuleComponent& Capsule = *Mover->GetCapsuleComponent();
    const FVector Down(0.0f, 0.0f, 2.4f);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Mover->SetActorLocation(Home);
        FHitResult Floor;
        ASSERT_TRUE(World->SweepComponent(Floor, Capsule, Home, Home - Down));
        FFloorArea Area;
        ASSERT_TRUE(World->FindFloorArea(Capsule, Home, Home - Down, Floor, Area));

        AStaticBoxActor* Mat = nullptr;
        switch (Case.Between)
        {
        case EBetween::Nothing:
            break;
        case EBetween::PutAMatInThePath:
            Mat = SpawnBox(FVector(30.0f, 0.0f, 2.5f), FVector(10.0f, 10.0f, 2.5f), "Mat");
            break;
        case EBetween::GrowTheCapsule:
            Capsule.InitCapsuleSize(34.0f, 93.0f);
            break;
        case EBetween::MoveACrateInTheSameCellsIntoThePath:
            Crate->SetActorLocation(FVector(30.0f, 0.0f, 2.5f));
            break;
        case EBetween::MoveACrateWithinTheSameCells:
            Crate->SetActorLocation(CrateCenter + FVector(10.0f, 0.0f, 0.0f));
            break;
        }
        Mover->SetActorLocation(Case.Start);
        const bool bClear = World->IsMoveClearInFloorArea(Capsule, Case.Start, Case.End, Area);
        EXPECT_EQ(bClear, Case.bExpectClear);

        World->SetUseBroadphase(false);
        FHitResult Scan;
        const bool bScanHit = World->SweepComponent(Scan, Capsule, Case.Start, Case.End);
        World->SetUseBroadphase(true);
        EXPECT_EQ(bScanHit ? Scan.Actor->GetName().ToStd() : std::string(), Case.ExpectedHit);
        if (bClear)
        {
            EXPECT_FALSE(bScanHit);
        }

        if (Mat)
        {
            World->DestroyActor(Mat);
            Step(1);
        }
        Crate->SetActorLocation(CrateCenter);
        Capsule.InitCapsuleSize(34.0f, 88.0f);
    }
}
} // namespace
