/*
 * Checks which pairs of collision profiles block each other and what world sweeps report as a
 * result. The first tests query profiles and a single body without a world. The sweep tests share
 * a fixture that lines up three actors along +X, so a sweep from the origin meets them in a known
 * order and each contact can be worked out from radii and extents. The rest cover class lookup by
 * name, an extent that takes effect when play begins, and components registered while the world is
 * already playing.
 */
#include "tests/engine/WorldFixture.h"

#include "engine/runtime/ContentRegistry.h"

namespace
{
struct FResponseCase
{
    const char* A;
    const char* B;
    // Holds for both directions: the loop asks A about B and B about A, so a pair needs only one
    // row.
    bool bBlocks;
};

TEST(CollisionProfiles, BodiesBlockEachOtherOnlyWhenBothProfilesBlock)
{
    const FResponseCase Cases[] = {
        {"Projectile", "BlockAll", true},
        {"Projectile", "Pawn", true},
        {"Projectile", "Projectile", true},
        {"Projectile", "CharacterMesh", false},
        {"Projectile", "OverlapAll", false},
        {"Projectile", "NoCollision", false},
        {"Pawn", "BlockAll", true},
        {"Pawn", "Pawn", true},
        {"Pawn", "CharacterMesh", false},
        {"CharacterMesh", "BlockAll", false},
        {"CharacterMesh", "CharacterMesh", false},
        {"NoCollision", "BlockAll", false},
        {"BlockAll", "BlockAll", true},
        {"OverlapAll", "BlockAll", false},
        {"BlockAllDynamic", "Pawn", true},
        {"OverlapAllDynamic", "Projectile", false},
    };
    for (const FResponseCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.A) + " / " + Case.B);
        const FCollisionProfile* A = FCollisionProfiles::Find(Case.A);
        const FCollisionProfile* B = FCollisionProfiles::Find(Case.B);
        // Both pointers are dereferenced below, so a name that is not found has to end the test
        // here.
        ASSERT_NE(A, nullptr);
        ASSERT_NE(B, nullptr);
        EXPECT_EQ(A->Blocks(*B), Case.bBlocks);
        EXPECT_EQ(B->Blocks(*A), Case.bBlocks);
    }
}

TEST(CollisionProfiles, AnUnknownNameCollidesAsNoCollisionAndSaysSo)
{
    FBodyInstance Body;
    EXPECT_EQ(Body.GetCollisionProfileName(), "BlockAll");
    EXPECT_TRUE(Body.IsCollisionProfileKnown());
    Body.SetCollisionProfileName("Projectil");
    EXPECT_EQ(Body.GetCollisionProfileName(), "Projectil") << "kept for the level checker's report";
    EXPECT_FALSE(Body.IsCollisionProfileKnown());
    // Compares addresses: the fallback has to be the one shared NoCollision profile, not an equal
    // copy.
    EXPECT_EQ(&Body.GetCollisionProfile(), &FCollisionProfiles::NoCollision());
    EXPECT_FALSE(Body.GetCollisionProfile().Blocks(*FCollisionProfiles::Find("BlockAll")));
    // A bad name leaves no lasting mark; the known flag and the profile follow the latest name
    // set.
    Body.SetCollisionProfileName("Pawn");
    EXPECT_TRUE(Body.IsCollisionProfileKnown());
    EXPECT_EQ(Body.GetCollisionProfile().ObjectType, ECC_Pawn);
}

// gtest builds a new fixture object for each test, so a test may destroy an actor or change a
// profile without disturbing the others.
class WorldSweepTest : public FWorldFixture
{
protected:
    void SetUp() override
    {
        FWorldFixture::SetUp();
        // Along +X from the origin: a sphere at 100, a character at 200, a box at 300.
        Ball = Spawn<ATestProjectile>(FVector(100.0f, 0.0f, 0.0f), FRotator(), "Ball");
        Character = Spawn<ACharacter>(FVector(200.0f, 0.0f, 0.0f), FRotator(), "Character");
        // The near face is at 350 - 50 = 300, so a sphere of radius 5 stops with its centre at
        // 295.
        Box = SpawnBox(FVector(350.0f, 0.0f, 0.0f), FVector(50.0f, 50.0f, 50.0f), "Box");
    }

    // Sweeps a sphere of radius 5 along 1000 units of +X, which makes the hit time the distance
    // divided by 1000. Ignore leaves out one actor.
    bool Sweep(FHitResult& Hit, const AActor* Ignore = nullptr, const char* Profile = "Projectile")
    {
        return World->SweepSingleByProfile(Hit, FVector(), FVector(1000.0f, 0.0f, 0.0f), 5.0f, Profile,
                                           Ignore);
    }

    ATestProjectile* Ball = nullptr;
    ACharacter* Character = nullptr;
    AStaticBoxActor* Box = nullptr;
};

TEST_F(WorldSweepTest, TheFirstBlockingBodyOfAnotherActorStopsTheSweep)
{
    struct FCase
    {
        const AActor* Ignore;
        const AActor* Expected;
        const UPrimitiveComponent* Component;
        // Where the swept sphere's centre stops; the touching point lies one radius, 5, further
        // on.
        float ContactX;
    };
    // The ball's surface begins at 100 - 10 = 90, so the centre stops at 85. With the ball
    // ignored, the capsule begins at 200 - 34 = 166 and the centre stops at 161.
    const FCase Cases[] = {
        {nullptr, Ball, Ball->Sphere, 100.0f - 10.0f - 5.0f},
        {Ball, Character, Character->GetCapsuleComponent(), 200.0f - 34.0f - 5.0f},
    };
    for (const FCase& Case : Cases)
    {
        FHitResult Hit;
        ASSERT_TRUE(Sweep(Hit, Case.Ignore));
        SCOPED_TRACE(*Case.Expected->GetName());
        EXPECT_TRUE(Hit.bBlockingHit);
        EXPECT_FALSE(Hit.bStartPenetrating);
        EXPECT_EQ(Hit.Actor, Case.Expected);
        EXPECT_EQ(Hit.Component, Case.Component);
        EXPECT_NEAR(Hit.Location.X, Case.ContactX, 1e-3f);
        EXPECT_NEAR(Hit.ImpactPoint.X, Case.ContactX + 5.0f, 1e-3f);
        // For the ball this is 85 / 1000 = 0.085. A tolerance of 1e-6 over 1000 units equals the
        // 1e-3 allowed for the distance.
        EXPECT_NEAR(Hit.Time, Case.ContactX / 1000.0f, 1e-6f);
        EXPECT_NEAR(Hit.Distance, Case.ContactX, 1e-3f);
        // The normal points from the surface that was hit back toward the sphere, against the
        // sweep.
        EXPECT_NEAR(Hit.Normal.X, -1.0f, 1e-5f);
        EXPECT_EQ(Hit.TraceEnd, FVector(1000.0f, 0.0f, 0.0f));
    }
}

TEST_F(WorldSweepTest, BodiesThatDoNotBlockTheProfileBothWaysAreSweptThrough)
{
    // The two nearer actors drop out by different routes, one through a known profile that does
    // not block and one through an unknown name that falls back to NoCollision. That leaves the
    // box as the first hit.
    Ball->Sphere->SetCollisionProfileName("OverlapAll");
    Character->GetCapsuleComponent()->SetCollisionProfileName("Unknown profile");
    FHitResult Hit;
    ASSERT_TRUE(Sweep(Hit));
    EXPECT_EQ(Hit.Actor, Box);
    EXPECT_EQ(Hit.Component, Box->BoxComponent);
    EXPECT_NEAR(Hit.Location.X, 295.0f, 1e-3f);
    EXPECT_FALSE(Sweep(Hit, nullptr, "CharacterMesh")) << "a mesh profile blocks nothing";
    EXPECT_FALSE(Sweep(Hit, nullptr, "No such profile"));
}

TEST_F(WorldSweepTest, ActorsBeingDestroyedNoLongerCollide)
{
    auto* Probe = Spawn<ATestTicker>();
    Probe->bLog = false;
    FHitResult Hit;
    bool bHit = false;
    // The sweep runs in the same tick as Destroy, so the ball has to stop colliding at once, not
    // at the end of the step. The lambda captures locals by reference and must not run after this
    // test returns.
    Probe->OnTick = [&](ATestTicker&)
    {
        Ball->Destroy();
        bHit = Sweep(Hit);
    };
    World->BeginPlay();
    Step(1);
    ASSERT_TRUE(bHit);
    EXPECT_EQ(Hit.Actor, Character);
    // Sphere, capsule, mesh and box made four before the ball was destroyed; the probe adds none.
    EXPECT_EQ(World->NumRegisteredPrimitives(), 3) << "the capsule, the mesh and the box";
}

TEST_F(WorldSweepTest, AStartInContactHoldsOnlyAMoveThatLeadsIn)
{
    // Touching the box's -X face at X = 300.
    const FVector Touching(295.0f, 0.0f, 0.0f);
    struct FCase
    {
        FVector Move;
        bool bBlocked;
    };
    // The box's face has the normal (-1, 0, 0), and a move is held when its dot product with that
    // is negative. (10, 10, 0) gives -10 and is held although it also slides; (0, 10, 0) gives 0
    // and is free.
    const FCase Cases[] = {
        {FVector(10.0f, 0.0f, 0.0f), true},
        {FVector(-10.0f, 0.0f, 0.0f), false},
        {FVector(0.0f, 10.0f, 0.0f), false},
        {FVector(10.0f, 10.0f, 0.0f), true},
    };
    for (const FCase& Case : Cases)
    {
        FHitResult Hit;
        const bool bBlocked =
            World->SweepSingleByProfile(Hit, Touching, Touching + Case.Move, 5.0f, "Projectile", nullptr);
        EXPECT_EQ(bBlocked, Case.bBlocked) << Case.Move;
        if (bBlocked)
        {
            // Touching counts as a penetrating start once the move is held, and time 0 means none
            // of the move was made.
            EXPECT_TRUE(Hit.bStartPenetrating);
            EXPECT_EQ(Hit.Time, 0.0f);
            EXPECT_EQ(Hit.Actor, Box);
        }
    }
}

TEST_F(WorldSweepTest, ACapsuleSweepsWithItsFeetAndHead)
{
    // Over a low box (top at Z = 50) that a sphere at the capsule's centre would pass over.
    auto* Low = SpawnBox(FVector(0.0f, 1000.0f, 0.0f), FVector(50.0f, 50.0f, 50.0f), "Low");
    auto* Walker = Spawn<ACharacter>(FVector(-200.0f, 1000.0f, 120.0f), FRotator(), "Walker");
    FHitResult Hit;
    // The path starts inside the walker's own capsule, so a hit on the low box also shows that the
    // swept component does not block itself.
    ASSERT_TRUE(World->SweepComponent(Hit, *Walker->GetCapsuleComponent(), Walker->GetActorLocation(),
                                      Walker->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f)));
    EXPECT_EQ(Hit.Actor, Low);
    EXPECT_NEAR(Hit.Location.Z, 120.0f, 1e-4f) << "the hit reports the capsule's centre";
    // The rounded foot meets the box's top edge, not its side, so the centre stops less than a
    // full radius of 34 before the face at X = -50.
    EXPECT_LT(Hit.Location.X, -50.0f);
    EXPECT_GT(Hit.Location.X, -50.0f - 34.0f - 1e-3f);
}

TEST(EngineWorldClasses, PlaceableClassesAreRegisteredUnderTheirNames)
{
    // The first name is the one looked up, the second the C++ one. StaticBox shows that dropping
    // the leading A is not enough to get from one to the other.
    const char* Names[][2] = {{"StaticBox", "AStaticBoxActor"},
                              {"PlayerStart", "APlayerStart"},
                              {"PlayerController", "APlayerController"}};
    for (const auto& [Name, CppName] : Names)
    {
        UClass* Class = FindNativeClass(FString("/Script/Engine.") + Name);
        ASSERT_NE(Class, nullptr) << Name;
        EXPECT_EQ(Class->CppName, CppName);
        EXPECT_TRUE(Class->IsChildOf(AActor::StaticClass()));
    }
    const FProperty* Extent = AStaticBoxActor::StaticClass()->FindPropertyByName("BoxExtent");
    ASSERT_NE(Extent, nullptr);
    EXPECT_EQ(Extent->GetKindName(), "struct:Vector");
    EXPECT_TRUE(Extent->HasAnyPropertyFlags(CPF_Edit));
    EXPECT_FALSE(Extent->HasAnyPropertyFlags(CPF_DisableEditOnInstance | CPF_EditConst));
}

using StaticBoxTest = FWorldFixture;

TEST_F(StaticBoxTest, TheExtentALevelSetsTakesEffectAtBeginPlay)
{
    // The extent is written through the property after the box has been constructed, so the
    // component can match it only if the value is carried over later, by the end of BeginPlay.
    auto* Box = Spawn<AStaticBoxActor>(FVector(0.0f, 0.0f, 0.0f));
    *AStaticBoxActor::StaticClass()->FindPropertyByName("BoxExtent")->ContainerPtrToValuePtr<FVector>(Box) =
        FVector(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(Box->GetRootComponent(), Box->BoxComponent);
    EXPECT_EQ(Box->BoxComponent->GetCollisionProfileName(), "BlockAll");
    World->BeginPlay();
    EXPECT_EQ(Box->BoxComponent->GetScaledBoxExtent(), FVector(10.0f, 20.0f, 30.0f));
    FHitResult Hit;
    // Sweeps straight down onto the top at Z = 30, so a sphere of radius 1 stops at 31. The three
    // extents differ, so swapped axes would show.
    ASSERT_TRUE(World->SweepSingleByProfile(Hit, FVector(0.0f, 0.0f, 100.0f), FVector(), 1.0f, "Pawn"));
    EXPECT_NEAR(Hit.Location.Z, 31.0f, 1e-4f);
}
} // namespace

namespace
{
using LateComponentTest = FWorldFixture;

TEST_F(LateComponentTest, AComponentRegisteredDuringPlayCollidesAndTicks)
{
    auto* Holder = Spawn<ATestTicker>(FVector(100.0f, 0.0f, 0.0f), FRotator(), "Holder");
    World->BeginPlay();
    auto* Body = NewObject<USphereComponent>(Holder, USphereComponent::StaticClass(), "LateBody");
    Body->AttachTo(Holder->GetRootComponent());
    auto* Part = NewObject<UTestTickComponent>(Holder, UTestTickComponent::StaticClass(), "LatePart");
    FHitResult Hit;
    // The body already exists and is attached at X = 100, yet the sweep misses it: registration is
    // what makes it collide.
    EXPECT_FALSE(
        World->SweepSingleByProfile(Hit, FVector(), FVector(200.0f, 0.0f, 0.0f), 1.0f, "Projectile"));
    Body->RegisterComponent();
    Part->RegisterComponent();
    ASSERT_TRUE(World->SweepSingleByProfile(Hit, FVector(), FVector(200.0f, 0.0f, 0.0f), 1.0f, "Projectile"));
    EXPECT_EQ(Hit.Component, Body);
    TestLog().clear();
    Step(1);
    // Component entries do not carry the component's own name, so the late part shows only in
    // there being two of them, both after the actor's entry.
    EXPECT_EQ(TestLog(), (std::vector<std::string>{"Holder", "Holder.Component", "Holder.Component"}));
}
} // namespace
