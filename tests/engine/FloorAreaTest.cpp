// A floor check known without a sweep (UWorld::FindFloorArea) must give what the sweep gives. Each case
// finds the area of a floor check, changes something, and checks again somewhere else: inside the area
// the sweep's contact, swept as a plain scan over every body, must be the one the area holds; at each of
// the area's bounds the check must fall back, and the sweep's own answer there shows why.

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
        RaiseTheFloor,
        GrowTheCapsule,
        TurnTheBroadphaseOff,
    };
    struct FCase
    {
        const char* What;
        /// Where the area is found: at home, or 40 cm from the floor's edge along +X.
        bool bAtTheEdge;
        EBetween Between;
        /// The second check's start, from the first's. [cm]
        FVector Offset;
        bool bExpectInArea;
        /// Outside the area: the sweep there finds another contact than the area's (else the same).
        bool bSweepDiffers;
    };
    const FCase Cases[] = {
        {"the same place", false, EBetween::Nothing, FVector(0.0f, 0.0f, 0.0f), true, false},
        {"a step along X", false, EBetween::Nothing, FVector(40.0f, 0.0f, 0.0f), true, false},
        {"a step back along Y", false, EBetween::Nothing, FVector(0.0f, -40.0f, 0.0f), true, false},
        {"to the area's corner", false, EBetween::Nothing, FVector(48.0f, 48.0f, 0.0f), true, false},
        {"beyond the area's reach, over a low step", false, EBetween::Nothing, FVector(130.0f, 0.0f, 0.0f),
         false, true},
        {"past the floor's edge", true, EBetween::Nothing, FVector(45.0f, 0.0f, 0.0f), false, true},
        {"toward the floor's edge, still clear of it", true, EBetween::Nothing, FVector(4.0f, 0.0f, 0.0f),
         true, false},
        {"a mat is put down under the next check", false, EBetween::PutAMatUnderTheNextCheck,
         FVector(20.0f, 0.0f, 0.0f), false, true},
        {"a body high above moves within the same cells", false, EBetween::MoveABodyHighAboveInTheSameCells,
         FVector(20.0f, 0.0f, 0.0f), true, false},
        {"the floor is raised a hair", false, EBetween::RaiseTheFloor, FVector(0.0f, 0.0f, 0.0f), false,
         true},
        {"a hair higher", false, EBetween::Nothing, FVector(0.0f, 0.0f, 0.1f), false, true},
        {"the capsule grows", false, EBetween::GrowTheCapsule, FVector(0.0f, 0.0f, 0.0f), false, true},
        {"the broadphase is turned off", false, EBetween::TurnTheBroadphaseOff, FVector(0.0f, 0.0f, 0.0f),
         false, false},
    };
    AStaticBoxActor* Floor = SpawnFloor();
    const FVector FloorCenter = Floor->GetActorLocation();
    // Its top 0.3 cm above the floor's, well beyond the reach of a check at home's area.
    SpawnBox(FVector(150.0f, 0.0f, -0.7f), FVector(20.0f, 20.0f, 1.0f), "Step");
    auto* High = SpawnBox(FVector(100.0f, 100.0f, 400.0f), FVector(10.0f, 10.0f, 10.0f), "High");
    // Stands with its capsule's bottom 0.5 cm above the floor's top.
    auto* Mover = Spawn<ATestCharacter>(FVector(0.0f, 0.0f, 88.5f), FRotator(), "Mover");
    World->BeginPlay();
    UCapsuleComponent& Capsule = *Mover->GetCapsuleComponent();
    const FVector Down(0.0f, 0.0f, 2.4f);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const FVector From =
            Case.bAtTheEdge ? FVector(10000.0f - 40.0f, 0.0f, 88.5f) : FVector(0.0f, 0.0f, 88.5f);
        Mover->SetActorLocation(From);
        FHitResult First;
        ASSERT_TRUE(World->SweepComponent(First, Capsule, From, From - Down));
        ASSERT_EQ(First.Actor, Floor);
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
        case EBetween::RaiseTheFloor:
            Floor->SetActorLocation(FloorCenter + FVector(0.0f, 0.0f, 0.1f));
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
        Capsule.InitCapsuleSize(34.0f, 88.0f);
    }
}
} // namespace
