/*
 * Launches projectiles in a test world and checks their speed, path, hits and destruction. A test
 * spawns shots, sets fields on their Movement, steps frames and reads back the results. Order
 * matters: begin-play reworks Velocity once, so a value set before it is relative to the actor's
 * facing, while one set afterwards is used as it stands in world space. The arithmetic relies on
 * 60 frames making one second. Destructions are read from the fixture's Destroyed list, and class
 * scripts report through the shared TestLog.
 */
#include "tests/engine/WorldFixture.h"

#include <cmath>

namespace
{
using ProjectileTest = FWorldFixture;

// Compares axis by axis, so each coordinate may be off by Tolerance on its own. A failure does not
// stop the calling test.
void ExpectNear(const FVector& Actual, const FVector& Expected, float Tolerance)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}

// With a non-zero InitialSpeed only the direction of Velocity counts: (3, 4, 0) has length 5, so
// speed 100 makes it (60, 80, 0), and a yaw of 90 degrees turns that into (-80, 60, 0). A zero
// Velocity takes its direction from the facing. With InitialSpeed zero the length is kept, and a
// velocity holding a NaN becomes zero.
TEST_F(ProjectileTest, BeginPlaySetsTheLaunchVelocityFromInitialSpeedAndFacing)
{
    const FVector Default(1.0f, 0.0f, 0.0f);
    struct FCase
    {
        FVector Velocity;
        float InitialSpeed;
        FRotator Rotation;
        FVector Expected;
    };
    const FCase Cases[] = {
        {Default, 800.0f, FRotator(0.0f, 90.0f, 0.0f), FVector(0.0f, 800.0f, 0.0f)},
        {Default, 0.0f, FRotator(), Default},
        {FVector(), 500.0f, FRotator(30.0f, 0.0f, 0.0f), FRotator(30.0f, 0.0f, 0.0f).Vector() * 500.0f},
        {FVector(3.0f, 4.0f, 0.0f), 100.0f, FRotator(), FVector(60.0f, 80.0f, 0.0f)},
        {FVector(3.0f, 4.0f, 0.0f), 100.0f, FRotator(0.0f, 90.0f, 0.0f), FVector(-80.0f, 60.0f, 0.0f)},
        {FVector(3.0f, 4.0f, 0.0f), 0.0f, FRotator(), FVector(3.0f, 4.0f, 0.0f)},
        {FVector(), 0.0f, FRotator(), FVector()},
        {FVector(std::nanf(""), 0.0f, 0.0f), 0.0f, FRotator(), FVector()},
    };
    std::vector<ATestProjectile*> Shots;
    for (const FCase& Case : Cases)
    {
        auto* Shot = Spawn<ATestProjectile>(FVector(), Case.Rotation);
        EXPECT_EQ(Shot->Movement->Velocity, Default) << "the default before begin-play";
        Shot->Movement->Velocity = Case.Velocity;
        Shot->Movement->InitialSpeed = Case.InitialSpeed;
        Shots.push_back(Shot);
    }
    World->BeginPlay();
    for (size_t Index = 0; Index < Shots.size(); ++Index)
    {
        SCOPED_TRACE(Index);
        // A NaN left in Velocity would fail here, because a NaN is never within a tolerance.
        ExpectNear(Shots[Index]->Movement->Velocity, Cases[Index].Expected, 1e-3f);
        EXPECT_EQ(Shots[Index]->GetVelocity(), Shots[Index]->Movement->Velocity);
    }
}

// Thirty frames are half a second. Placed covers 800 * 0.5 = 400 units along (0, 0.866, 0.5) and
// ends near (0, 346.4, 700). Spawned keeps the default speed of 1 and covers 0.5. The expected
// paths are straight, as neither shot is given a gravity scale.
TEST_F(ProjectileTest, AProjectileThatNobodyAimsFliesAlongItsForwardAxis)
{
    const FRotator Facing(30.0f, 90.0f, 0.0f);
    auto* Placed = Spawn<ATestProjectile>(FVector(0.0f, 0.0f, 500.0f), Facing);
    Placed->Movement->InitialSpeed = 800.0f;
    World->BeginPlay();
    // Spawned during play it begins play at once, with the default velocity and no initial speed.
    auto* Spawned = Spawn<ATestProjectile>(FVector(), Facing);
    Step(30);
    ExpectNear(Placed->GetActorLocation(), FVector(0.0f, 0.0f, 500.0f) + Facing.Vector() * 400.0f, 1e-2f);
    ExpectNear(Spawned->GetActorLocation(), Facing.Vector() * 0.5f, 1e-4f);
}

// Launch is about (0, 692.8, 400). One second of gravity takes 980 off the vertical speed and 490
// off the height, which leaves a velocity of (0, 692.8, -580) at (0, 692.8, 910).
TEST_F(ProjectileTest, ALaunchedProjectileFliesForwardUnderGravityFacingItsVelocity)
{
    World->BeginPlay();
    const FRotator Aim(30.0f, 90.0f, 0.0f);
    const FVector Start(0.0f, 0.0f, 1000.0f);
    auto* Shot = Spawn<ATestProjectile>(Start, Aim);
    Shot->Movement->ProjectileGravityScale = 1.0f;
    Shot->Movement->bRotationFollowsVelocity = true;
    // The shot has already begun play, so Aim is applied by hand here and is not applied a second
    // time.
    Shot->Movement->Velocity = Aim.Vector() * 800.0f;
    const FVector Launch = Shot->Movement->Velocity;
    Step(60);

    // The mean-velocity step is exact for constant gravity: the path is the parabola.
    const float T = 1.0f;
    ExpectNear(Shot->GetActorLocation(), Start + Launch * T + FVector(0.0f, 0.0f, -0.5f * 980.0f * T * T),
               0.05f);
    ExpectNear(Shot->Movement->Velocity, Launch + FVector(0.0f, 0.0f, -980.0f * T), 0.05f);
    ExpectNear(Shot->GetActorForwardVector(), Shot->Movement->Velocity.GetSafeNormal(), 1e-5f);
    EXPECT_EQ(Shot->Hits, 0);
}

// The 180 frames give each aim time to reach the cap. Straight down, 800 grows to 1000 in about
// 200 / 980 = 0.2 seconds. Aimed 60 degrees up, the shot first slows to 400 at the top and needs
// about 1.64 seconds, so a much shorter loop would miss it.
TEST_F(ProjectileTest, SpeedNeverExceedsMaxSpeedInVelocityOrMotion)
{
    const FRotator Aims[] = {FRotator(-90.0f, 0.0f, 0.0f), FRotator(-45.0f, 30.0f, 0.0f),
                             FRotator(60.0f, 0.0f, 0.0f)};
    World->BeginPlay();
    for (const FRotator& Aim : Aims)
    {
        SCOPED_TRACE(Aim.ToString().ToStd());
        auto* Shot = Spawn<ATestProjectile>(FVector(), Aim);
        Shot->Movement->ProjectileGravityScale = 1.0f;
        Shot->Movement->MaxSpeed = 1000.0f;
        Shot->Movement->Velocity = Aim.Vector() * 800.0f;
        float Fastest = 0.0f;
        for (int32 Frame = 0; Frame < 180; ++Frame)
        {
            const FVector Before = Shot->GetActorLocation();
            World->Tick();
            const float Speed = Shot->Movement->Velocity.Size();
            ASSERT_LE(Speed, 1000.0f) << "frame " << Frame;
            // Checks the distance really covered, not just the stored Velocity. The small factor
            // allows for rounding.
            ASSERT_LE((Shot->GetActorLocation() - Before).Size() / World->GetDeltaSeconds(),
                      1000.0f * (1.0f + 1e-5f));
            Fastest = FMath::Max(Fastest, Speed);
        }
        EXPECT_NEAR(Fastest, 1000.0f, 1e-2f) << "gravity pushes every aim to the cap";
    }
}

// Puts a wall across the +X axis and starts play before the test body runs, so Fire can set a
// world-space velocity right after spawning. The box is given by centre and half size: it spans X
// from 450 to 550.
class ProjectileWallTest : public FWorldFixture
{
protected:
    void SetUp() override
    {
        FWorldFixture::SetUp();
        // Its -X face at X = 450.
        Wall = SpawnBox(FVector(500.0f, 0.0f, 0.0f), FVector(50.0f, 500.0f, 500.0f), "Wall");
        World->BeginPlay();
    }

    ATestProjectile* Fire(FVector Velocity = FVector(1000.0f, 0.0f, 0.0f))
    {
        auto* Shot = Spawn<ATestProjectile>(FVector(), FRotator(), "Shot");
        Shot->Movement->Velocity = Velocity;
        return Shot;
    }

    AStaticBoxActor* Wall = nullptr;
};

// The sphere's centre stops at 440, 10 units short of the face, while the impact point lies on the
// face at 450. After 26 frames the shot has gone 433.3 units, and frame 27 would take it to 450,
// so the hit belongs to frame 27. Normal points from the wall back to the shot.
TEST_F(ProjectileWallTest, StopsAtTheContactAndDeliversTheHitThroughProcessEvent)
{
    ATestProjectile* Shot = Fire();
    // 440 units at 1000 per second: the contact falls inside frame 27.
    Step(26);
    EXPECT_EQ(Shot->Hits, 0);
    Step(1);
    ASSERT_EQ(Shot->Hits, 1);
    EXPECT_EQ(Shot->ProcessEventCalls, 1);
    EXPECT_EQ(Shot->LastProcessedFunction, "OnHit");
    EXPECT_EQ(Shot->LastOtherActor, Wall);
    EXPECT_EQ(Shot->LastOtherComp, Wall->BoxComponent);
    EXPECT_EQ(Shot->LastHit.Actor, Wall);
    EXPECT_TRUE(Shot->LastHit.bBlockingHit);
    EXPECT_NEAR(Shot->LastHit.Location.X, 440.0f, 1e-3f);
    EXPECT_NEAR(Shot->LastHit.ImpactPoint.X, 450.0f, 1e-3f);
    ExpectNear(Shot->LastHit.Normal, FVector(-1.0f, 0.0f, 0.0f), 1e-6f);
    EXPECT_NEAR(Shot->GetActorLocation().X, 440.0f, 1e-3f);
    EXPECT_EQ(Shot->Movement->Velocity, FVector::ZeroVector);
    EXPECT_TRUE(Shot->Movement->HasStoppedSimulation());

    const FVector Stopped = Shot->GetActorLocation();
    Step(60);
    EXPECT_EQ(Shot->GetActorLocation(), Stopped) << "no bounce, no second move";
    EXPECT_EQ(Shot->Hits, 1);
    EXPECT_TRUE(Destroyed.Entries.empty());
}

// The recorded cause depends on when Destroy is called: Hit while a hit is being dispatched,
// Destroyed otherwise. The witness must sample the current actor and its partner inside the
// callback, because the partner is no longer known once the frame is over.
TEST_F(ProjectileWallTest, DestroyedByItsOwnHitHandlerTheCauseIsTheHit)
{
    ATestProjectile* Shot = Fire();
    Shot->bDestroyOnHit = true;
    // Who runs and what was hit, as the listener hears of the destruction.
    struct FHitWitness : UWorld::FListener
    {
        const AActor* Current = nullptr;
        const AActor* Partner = nullptr;
        void OnActorDestroyed(AActor& Actor, EDestroyCause) override
        {
            Current = Actor.GetWorld()->GetCurrentActor();
            Partner = Actor.GetWorld()->GetHitPartnerOf(&Actor);
        }
    } Witness;
    World->AddListener(&Witness);
    Step(27);
    // Witness is a local, so the world must drop its pointer before the function returns.
    World->RemoveListener(&Witness);
    EXPECT_EQ(Witness.Current, Shot) << "its own hit handler destroyed it";
    EXPECT_EQ(Witness.Partner, Wall);
    EXPECT_EQ(World->GetHitPartnerOf(Wall), nullptr) << "no hit is dispatched between frames";
    ASSERT_EQ(Destroyed.Entries.size(), 1u);
    EXPECT_EQ(Destroyed.Entries[0].Name, "Shot");
    EXPECT_EQ(Destroyed.Entries[0].Cause, EDestroyCause::Hit);
    EXPECT_EQ(Destroyed.Entries[0].Frame, 27);
    EXPECT_NEAR(Destroyed.Entries[0].Location.X, 440.0f, 1e-3f) << "destroyed at the moment of impact";
    EXPECT_EQ(World->FindActorByName("Shot"), nullptr);

    auto* Later = Spawn<ATestProjectile>(FVector(0.0f, 0.0f, 2000.0f), FRotator(), "Later");
    Later->Destroy();
    EXPECT_EQ(Destroyed.Entries.back().Cause, EDestroyCause::Destroyed) << "outside a hit a destroy is plain";
}

// The shot meets the wall head-on, so its whole velocity lies along the normal and is reversed and
// scaled: a Bounciness of 0.6 would turn 1000 into -600.
TEST_F(ProjectileWallTest, WithBounceTheVelocityIsReflected)
{
    ATestProjectile* Shot = Fire();
    Shot->Movement->bShouldBounce = true;
    Step(27);
    ASSERT_EQ(Shot->Hits, 1);
    EXPECT_FALSE(Shot->Movement->HasStoppedSimulation());
    EXPECT_NEAR(Shot->Movement->Velocity.X, -1000.0f * Shot->Movement->Bounciness, 1e-2f);
    const float AfterBounce = Shot->GetActorLocation().X;
    Step(10);
    EXPECT_LT(Shot->GetActorLocation().X, AfterBounce);
    EXPECT_EQ(Shot->Hits, 1);
}

// Each case is a pairing in which the two bodies do not block each other. Sixty frames carry a
// free shot 1000 units, well past the wall's far face at 550, while a blocked one would still be
// at 440.
TEST_F(ProjectileWallTest, BodiesThatDoNotBlockLetItThrough)
{
    struct FCase
    {
        const char* ShotProfile;
        const char* WallProfile;
    };
    const FCase Cases[] = {
        {"Projectile", "OverlapAll"}, {"NoCollision", "BlockAll"}, {"Projectile", "CharacterMesh"}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.ShotProfile) + " into " + Case.WallProfile);
        ATestProjectile* Shot = Fire();
        Shot->Sphere->SetCollisionProfileName(Case.ShotProfile);
        Wall->BoxComponent->SetCollisionProfileName(Case.WallProfile);
        Step(60);
        EXPECT_EQ(Shot->Hits, 0);
        EXPECT_GT(Shot->GetActorLocation().X, 900.0f);
        Shot->Destroy();
    }
}

/// Plays a content class's graph: records each ReceiveHit it gets.
class FHitRecorderScript : public FActorScript
{
public:
    void ReceiveHit(AActor& Self, AActor* Other, UPrimitiveComponent* OtherComp,
                    const FHitResult& Hit) override
    {
        TestLog().push_back(Self.GetClass()->GetName().ToStd() + " hit by " +
                            (Other ? Other->GetName().ToStd() : "none"));
        LastOtherComp = OtherComp;
        LastHit = Hit;
        if (bDestroySelf)
        {
            Self.Destroy();
        }
    }
    // A bare address: the component may be gone when a test looks, so compare it and do not follow
    // it.
    UPrimitiveComponent* LastOtherComp = nullptr;
    FHitResult LastHit;
    // Makes the handler destroy its own actor. The script belongs to the class and outlives the
    // test, so whoever sets this must reset it.
    bool bDestroySelf = false;
};

/// A content class of Parent with a hit-recording graph, made once per program.
UClass* RecordingClass(UClass* Parent, const char* Name)
{
    UPackage* Package = UPackage::FindOrCreate("/Game/EngineTests");
    // A class already made under this name is returned whatever Parent says, so one name must stay
    // with one parent.
    if (auto* Existing = Cast<UClass>(Package->FindInnerObject(Name)))
    {
        return Existing;
    }
    UClass* Class = CreateContentClass(Package, Name, Parent);
    Class->Script = std::make_unique<FHitRecorderScript>();
    return Class;
}

// The cast is unchecked, so Class must come from RecordingClass. All actors of the class share
// this script.
FHitRecorderScript& ScriptOf(UClass* Class)
{
    return *static_cast<FHitRecorderScript*>(Class->Script.get());
}

TEST_F(ProjectileTest, BothActorsClassGraphsHearTheHitAndTheirDestroyIsCausedByIt)
{
    UClass* ShotClass = RecordingClass(ATestProjectile::StaticClass(), "BP_Shot_C");
    UClass* TargetClass = RecordingClass(ACharacter::StaticClass(), "BP_Target_C");
    World->BeginPlay();
    FActorSpawnParameters TargetParameters;
    TargetParameters.Name = "Target";
    auto* Target =
        World->SpawnActor<ACharacter>(TargetClass, FVector(300.0f, 0.0f, 0.0f), FRotator(), TargetParameters);
    Target->GetCharacterMovement()->SetMovementMode(MOVE_Flying);
    FActorSpawnParameters ShotParameters;
    ShotParameters.Name = "Shot";
    auto* Shot = World->SpawnActor<ATestProjectile>(ShotClass, FVector(), FRotator(), ShotParameters);
    Shot->Movement->Velocity = FVector(1000.0f, 0.0f, 0.0f);
    ScriptOf(TargetClass).bDestroySelf = true;
    // The target is gone after the frame of the hit; only its address is compared.
    const UPrimitiveComponent* TargetCapsule = Target->GetCapsuleComponent();

    Step(30);
    ScriptOf(TargetClass).bDestroySelf = false;
    EXPECT_EQ(TestLog(), (std::vector<std::string>{"BP_Shot_C hit by Target", "BP_Target_C hit by Shot"}))
        << "the mover's graph first, then the other's";
    EXPECT_EQ(Shot->Hits, 1) << "the mover's OnComponentHit runs between the two";
    EXPECT_EQ(ScriptOf(ShotClass).LastOtherComp, TargetCapsule);
    EXPECT_EQ(ScriptOf(TargetClass).LastOtherComp, Shot->Sphere);
    EXPECT_EQ(ScriptOf(TargetClass).LastHit.Actor, Shot) << "the other side's hit names the mover";
    // The other side's normal is reversed: it points along +X, from the shot towards the target.
    EXPECT_NEAR(ScriptOf(TargetClass).LastHit.Normal.X, 1.0f, 1e-5f);
    ASSERT_NE(Destroyed.Find("Target"), nullptr);
    EXPECT_EQ(Destroyed.Find("Target")->Cause, EDestroyCause::Hit);
}
} // namespace
