/*
 * Checks the stink bomb from its default components up to whole flights in a ticking world. The
 * first cases look at a spawned bomb in isolation and call its hit handler directly or through the
 * sphere's event. The flight cases let the character throw one and tick at a fixed step until it
 * is gone, while a world listener records when, where and why it was destroyed. Together they
 * separate the two ends a bomb can have: a hit on anything but balloon smoke, or its life span
 * running out. The closing test compares the class's catalogue entry in full.
 */
#include "game/BalloonSmokeActor.h"
#include "game/Skarnet.h"
#include "tests/game/PlayerTestSupport.h"

#include "engine/world/StaticBoxActor.h"
#include "sim/commands/ClassCatalog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
using namespace PlayerTest;

/// A Blueprint-like kind of balloon smoke: bombs must treat it as the base class.
class ADenseBalloonSmoke : public ABalloonSmokeActor
{
    DECLARE_CLASS(ADenseBalloonSmoke, ABalloonSmokeActor)
    explicit ADenseBalloonSmoke(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}
};
// The registered name has no leading A. It also turns up as the suffix of the parameterised smoke
// test.
IMPLEMENT_CLASS(ADenseBalloonSmoke, "/Script/SkarnetTests", "DenseBalloonSmoke", nullptr, CLASS_None)
void ADenseBalloonSmoke::StaticBindReflection(TClassBinder<ThisClass>&) {}
// A namespace-scope object, so the class is registered during static initialisation, before a test
// asks for it.
FRegisterCompiledInClasses GRegisterSmokeClasses("/Script/SkarnetTests",
                                                 {COMPILED_IN_CLASS(ADenseBalloonSmoke)});

class StinkBombTest : public PlayerWorldTest
{
protected:
    /// A bomb well above the player, touching nothing.
    AStinkBomb* SpawnBomb()
    {
        return World->SpawnActor<AStinkBomb>(AStinkBomb::StaticClass(), FVector(0, 0, 1000),
                                             FRotator::ZeroRotator);
    }
};

// These defaults are what the flight tests build on: the radius of 15 sets where a bomb comes to
// rest, the top speed of 1000 limits its fall and the life span of 3 seconds ends it.
TEST_F(StinkBombTest, IsASmallNonBouncingSphereThatLivesThreeSeconds)
{
    AStinkBomb* Bomb = SpawnBomb();
    ASSERT_NE(Bomb, nullptr);
    USphereComponent* Sphere = Bomb->CollisionComp;
    ASSERT_NE(Sphere, nullptr);
    EXPECT_EQ(Sphere->GetName(), "SphereComp");
    EXPECT_EQ(Sphere->GetOuter(), Bomb);
    EXPECT_EQ(Sphere->GetScaledSphereRadius(), 15.0f);
    EXPECT_EQ(Sphere->GetCollisionProfileName(), "Projectile");
    // One binding is the bomb's own handler. A second would have the sphere's event do more than
    // OnHit does.
    EXPECT_EQ(Sphere->OnComponentHit.NumBindings(), 1);
    EXPECT_EQ(Bomb->GetRootComponent(), Sphere);

    UProjectileMovementComponent* Movement = Bomb->ProjectileMovement;
    ASSERT_NE(Movement, nullptr);
    EXPECT_EQ(Movement->GetName(), "ProjectileComp");
    EXPECT_EQ(Movement->UpdatedComponent, Sphere);
    EXPECT_EQ(Movement->InitialSpeed, 800.0f);
    EXPECT_EQ(Movement->MaxSpeed, 1000.0f);
    EXPECT_TRUE(Movement->bRotationFollowsVelocity);
    EXPECT_FALSE(Movement->bShouldBounce);

    EXPECT_EQ(Bomb->InitialLifeSpan, 3.0f);
    EXPECT_FALSE(Bomb->PrimaryActorTick.bCanEverTick);
}

TEST_F(StinkBombTest, InitVelocityLaunchesAlongTheDirectionAtTheInitialSpeed)
{
    struct FCase
    {
        FVector Direction;
        float InitialSpeed;
        FVector Velocity;
    };
    // The second row gives 800 * 0.6 = 480 and 800 * 0.8 = 640. The third uses another speed,
    // which shows that InitialSpeed is read at the call and is not a fixed 800.
    const FCase Cases[] = {
        {FVector(1, 0, 0), 800.0f, FVector(800, 0, 0)},
        {FVector(0, 0.6f, 0.8f), 800.0f, FVector(0, 480, 640)},
        {FVector(0, -1, 0), 250.0f, FVector(0, -250, 0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Direction);
        AStinkBomb* Bomb = SpawnBomb();
        Bomb->ProjectileMovement->InitialSpeed = Case.InitialSpeed;
        Bomb->InitVelocity(Case.Direction);
        // A small tolerance is needed because 0.6 and 0.8 have no exact float form.
        EXPECT_TRUE(VectorNear(Bomb->ProjectileMovement->Velocity, Case.Velocity, 1e-3f));
    }
}

TEST_F(StinkBombTest, InitVelocityWithoutMovementDoesNothing)
{
    AStinkBomb* Bomb = SpawnBomb();
    // The component is kept in a local, since the bomb's own pointer is cleared next and the
    // velocity must still be readable after the call.
    UProjectileMovementComponent* Movement = Bomb->ProjectileMovement;
    Movement->Velocity = FVector(1, 2, 3);
    Bomb->ProjectileMovement = nullptr;
    Bomb->InitVelocity(FVector(1, 0, 0));
    EXPECT_EQ(Movement->Velocity, FVector(1, 2, 3));
}

/// Calls the bomb's OnHit by name, as the sphere's hit event does.
void CallOnHit(AStinkBomb* Bomb, AActor* OtherActor)
{
    // OnHit is registered as private, so it is looked up by name. The ASSERT checks in this helper
    // return from the helper only, and the calling test goes on.
    UFunction* OnHit = Bomb->FindFunction("OnHit");
    ASSERT_NE(OnHit, nullptr);
    // The parameter block is laid out from the function's own description. Each Set names a
    // parameter, so renaming one in the handler makes the matching assertion fail.
    FFunctionParams Params(OnHit);
    ASSERT_TRUE(Params.Set<AActor*>("OtherActor", OtherActor));
    // A plain actor may have no primitive component, and then OtherComp is null, as it is when
    // there is no actor.
    UPrimitiveComponent* OtherComp =
        OtherActor ? OtherActor->FindComponentByClass<UPrimitiveComponent>() : nullptr;
    ASSERT_TRUE(Params.Set<UPrimitiveComponent*>("OtherComp", OtherComp));
    ASSERT_TRUE(Params.Set<FVector>("NormalImpulse", FVector(0, 0, 10)));
    FHitResult Hit;
    Hit.bBlockingHit = true;
    Hit.Actor = OtherActor;
    ASSERT_TRUE(Params.Set<FHitResult>("Hit", Hit));
    // As the world dispatches hits: whatever a handler destroys stays readable until a frame ends.
    FScopedHitDispatch Dispatch(Bomb->GetWorld(), Bomb, OtherActor);
    // Dispatch must outlive this call, as the handler may destroy the bomb while it runs. It
    // closes when the helper returns.
    Bomb->ProcessEvent(OnHit, Params.GetData());
}

TEST_F(StinkBombTest, HitsOnBalloonSmokeAreIgnoredAndEveryOtherHitDestroysTheBomb)
{
    struct FCase
    {
        const char* What;
        UClass* OtherClass;
        bool bSurvives;
    };
    // The derived smoke class shows that the handler accepts kinds of smoke and not just the exact
    // class. The null row stands for a hit that reports no actor, which also ends the bomb.
    const FCase Cases[] = {
        {"balloon smoke", ABalloonSmokeActor::StaticClass(), true},
        {"a kind of balloon smoke", ADenseBalloonSmoke::StaticClass(), true},
        {"a plain actor", AActor::StaticClass(), false},
        {"another bomb", AStinkBomb::StaticClass(), false},
        {"the player", ATibbetCharacter::StaticClass(), false},
        {"no actor", nullptr, false},
    };
    World->BeginPlay();
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The other actor is at the origin's height and the bomb 1000 above it, so the only hit is
        // the one CallOnHit makes.
        AActor* Other = Case.OtherClass
                            ? World->SpawnActor(Case.OtherClass, FVector(100, 0, 0), FRotator::ZeroRotator)
                            : nullptr;
        AStinkBomb* Bomb = SpawnBomb();
        CallOnHit(Bomb, Other);
        EXPECT_EQ(Bomb->IsPendingKillPending(), !Case.bSurvives);
        if (Other)
        {
            EXPECT_FALSE(Other->IsPendingKillPending()) << "the bomb harms nothing it hits";
        }
    }
}

// Goes through the component's delegate instead of calling OnHit by name, and so proves that the
// binding leads to the handler.
TEST_F(StinkBombTest, TheSpheresHitEventReachesOnHit)
{
    World->BeginPlay();
    AActor* Wall = World->SpawnActor(AActor::StaticClass(), FVector(100, 0, 0), FRotator::ZeroRotator);
    AActor* Smoke =
        World->SpawnActor(ABalloonSmokeActor::StaticClass(), FVector(100, 0, 0), FRotator::ZeroRotator);
    AStinkBomb* Caught = SpawnBomb();
    AStinkBomb* Burst = SpawnBomb();

    {
        FScopedHitDispatch Dispatch(World, Caught, Smoke);
        // The component is null and the hit result is empty, so the smoke can be recognised only
        // by the actor passed in.
        Caught->CollisionComp->OnComponentHit.Broadcast(Smoke, nullptr, FVector::ZeroVector, FHitResult());
    }
    {
        FScopedHitDispatch Dispatch(World, Burst, Wall);
        Burst->CollisionComp->OnComponentHit.Broadcast(Wall, nullptr, FVector::ZeroVector, FHitResult());
    }
    EXPECT_FALSE(Caught->IsPendingKillPending());
    EXPECT_TRUE(Burst->IsPendingKillPending());
}

/// Every destruction the world reports, with when and where it happened.
struct FDestroyLog : UWorld::FListener
{
    // Time, place and velocity are copied at the moment of destruction because the actor cannot be
    // asked later. Actor is kept to identify the entry and should not be dereferenced.
    struct FEntry
    {
        const AActor* Actor;
        EDestroyCause Cause;
        /// Start of the frame it happened in. [game seconds]
        float FrameStart;
        FVector Location;
        FVector Velocity;
    };
    std::vector<FEntry> Entries;
    // Must be set before the log is added as a listener, since OnActorDestroyed reads the clock
    // from it.
    const UWorld* World = nullptr;

    void OnActorDestroyed(AActor& Actor, EDestroyCause Cause) override
    {
        Entries.push_back(
            {&Actor, Cause, World->GetFrameStartSeconds(), Actor.GetActorLocation(), Actor.GetVelocity()});
    }
    // Returns the first entry for the actor, or null if its destruction was never reported. The
    // pointer leads into Entries, so a later destruction that grows the vector can invalidate it.
    const FEntry* Find(const AActor* Actor) const
    {
        for (const FEntry& Entry : Entries)
        {
            if (Entry.Actor == Actor)
            {
                return &Entry;
            }
        }
        return nullptr;
    }
};

/// The player throws from level ground, facing +X: the bomb leaves 60 units ahead of the character (clear
/// of the capsule and of the ground it stands on) at 30 degrees up, and flies under gravity.
class StinkBombFlightTest : public PlayerWorldTest
{
protected:
    // A fixed step makes each flight repeatable and gives the time checks a margin of exactly one
    // frame.
    static constexpr float Step = 1.0f / 60.0f;
    /// Where the near face of anything the bomb is thrown at stands. [world units along X]
    static constexpr float TargetFace = 280.0f;
    // Matches the sphere radius checked above. A bomb touching the target face has its centre at
    // 280 - 15 = 265.
    static constexpr float BombRadius = 15.0f;

    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        // After a fatal failure in the base set-up, World and Character cannot be relied on, so
        // nothing below may use them.
        if (HasFatalFailure())
        {
            return;
        }
        Log.World = World;
        World->AddListener(&Log);
        World->SetFixedDeltaSeconds(Step);
        // Puts the throw point 60 ahead. With a radius of 15 the bomb's near side starts at X 45,
        // past the ground's edge at 40.
        Character->GetMesh()->SetSocket("Throw_Socket", FVector(60, 0, 60));
        *ProjectileClass = BlueprintBombClass();
        // Ground under the character alone: a bomb leaving 60 units ahead falls past it.
        auto* Ground = World->SpawnActor<AStaticBoxActor>(AStaticBoxActor::StaticClass(),
                                                          FVector(0, 0, -0.2f), FRotator::ZeroRotator);
        Ground->BoxExtent = FVector(40, 40, 12);
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the log is a member of this fixture and is taken off while
        // World is still usable.
        World->RemoveListener(&Log);
        PlayerWorldTest::TearDown();
    }

    /// A body the bomb's profile blocks, its near face at TargetFace.
    void GiveBlockingBody(AActor* Target)
    {
        // The extent is a half size, so a centre at 280 + 20 = 300 puts the near face at 280.
        // Registration comes last, when size, profile and position are final.
        auto* Body = NewObject<UBoxComponent>(Target, UBoxComponent::StaticClass(), "Body");
        Body->InitBoxExtent(FVector(20, 300, 300));
        Body->SetCollisionProfileName("BlockAll");
        Target->SetRootComponent(Body);
        Target->SetActorLocation(FVector(TargetFace + 20.0f, 0, 100));
        Body->RegisterComponent();
    }

    AStinkBomb* Throw()
    {
        // Play may already have begun, as in the smoke test, which lets a second pass before it
        // throws.
        if (!World->HasBegunPlay())
        {
            World->BeginPlay();
        }
        CallFunctionByName(Character, "OnFire");
        const std::vector<AStinkBomb*> Thrown = Bombs();
        // Gives null unless exactly one bomb is in the world, so a throw that made none or several
        // fails the caller's check, and an earlier bomb must be gone before another throw.
        return Thrown.size() == 1 ? Thrown[0] : nullptr;
    }

    /// Ticks until Bomb is gone or Seconds have passed; returns the frames ticked.
    int32 FlyUntilGone(const AStinkBomb* Bomb, float Seconds)
    {
        int32 Frames = 0;
        // IsInWorld comes first, so the bomb is not dereferenced after it is destroyed. One second
        // allows about 60 frames.
        while (IsInWorld(Bomb) && Frames * Step < Seconds)
        {
            // Recorded before the tick, so after the bomb has gone this is still its place at the
            // start of its final frame.
            LastSeen = Bomb->GetActorLocation();
            World->Tick();
            ++Frames;
        }
        return Frames;
    }

    FDestroyLog Log;
    /// The bomb's location at the start of the last frame it was seen in.
    FVector LastSeen;
};

TEST_F(StinkBombFlightTest, ABombThrownAtAWallBurstsOnImpactWithoutBouncing)
{
    auto* Wall = World->SpawnActor<AStaticBoxActor>(
        AStaticBoxActor::StaticClass(), FVector(TargetFace + 20.0f, 0, 100), FRotator::ZeroRotator);
    Wall->BoxExtent = FVector(20, 300, 300);
    AStinkBomb* Bomb = Throw();
    ASSERT_NE(Bomb, nullptr);

    FlyUntilGone(Bomb, 1.0f);

    const FDestroyLog::FEntry* Burst = Log.Find(Bomb);
    ASSERT_NE(Burst, nullptr) << "the bomb should have reached the wall within a second";
    // The cause tells a burst from a bomb that merely ran out of time.
    EXPECT_EQ(Burst->Cause, EDestroyCause::Hit);
    EXPECT_FALSE(IsInWorld(Bomb));
    // It stopped against the wall's face on the frame it got there: not short of it, not past it, not
    // thrown back.
    EXPECT_NEAR(Burst->Location.X, TargetFace - BombRadius, 0.05f);
    // The frame before, the bomb had not yet reached 265, so it burst in the very frame of contact
    // and did not rest there first.
    EXPECT_LT(LastSeen.X, TargetFace - BombRadius);
    EXPECT_LT(Burst->FrameStart, 1.0f);
    EXPECT_TRUE(IsInWorld(Wall));
}

/// Balloon smoke of a given class, standing in the bomb's way with a blocking body.
class StinkBombSmokeTest : public StinkBombFlightTest, public testing::WithParamInterface<UClass* (*)()>
{
};

TEST_P(StinkBombSmokeTest, ABombThrownAtBalloonSmokeRestsThereUntilThreeSecondsAfterItsThrow)
{
    // The location given here does not last: GiveBlockingBody adds the root and moves the actor
    // into the bomb's path.
    AActor* Smoke = World->SpawnActor(GetParam()(), FVector::ZeroVector, FRotator::ZeroRotator);
    GiveBlockingBody(Smoke);
    World->BeginPlay();
    // A second into play, so that a life span counted from the start of play would show.
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        World->Tick();
    }
    ASSERT_NEAR(Character->GetActorLocation().Z, 100.0f, 1.0f) << "the character stands on its ground";
    const float ThrownAt = World->GetTimeSeconds();
    AStinkBomb* Bomb = Throw();
    ASSERT_NE(Bomb, nullptr);

    // One second is enough to reach the smoke but less than the life span, so the bomb must still
    // exist.
    FlyUntilGone(Bomb, 1.0f);
    ASSERT_TRUE(IsInWorld(Bomb)) << "the smoke catches the bomb";
    const FVector Rest = Bomb->GetActorLocation();
    EXPECT_NEAR(Rest.X, TargetFace - BombRadius, 0.05f);
    // Exactly zero, as the bomb does not bounce and the ignored hit leaves it stopped against the
    // smoke.
    EXPECT_EQ(Bomb->GetVelocity(), FVector::ZeroVector);

    FlyUntilGone(Bomb, 5.0f);
    const FDestroyLog::FEntry* Gone = Log.Find(Bomb);
    ASSERT_NE(Gone, nullptr);
    EXPECT_EQ(Gone->Cause, EDestroyCause::LifeSpan);
    // Thrown at about 1 second, the bomb should go at about 4. A span counted from the start of
    // play would end it near 3 and fail here. The small allowance covers float error in the summed
    // time.
    EXPECT_GE(Gone->FrameStart, ThrownAt + 3.0f - 1e-4f);
    // Expiry is noticed on a frame, so it may come late, but by less than one step.
    EXPECT_LT(Gone->FrameStart, ThrownAt + 3.0f + Step);
    EXPECT_EQ(Gone->Location, Rest) << "it stayed where the smoke stopped it";
    EXPECT_TRUE(IsInWorld(Smoke));
}

// The parameters are the StaticClass functions, not their results, so no class is fetched while
// the list is built. The naming function calls them to give each case a readable suffix, which
// gtest requires to be unique.
INSTANTIATE_TEST_SUITE_P(SmokeClasses, StinkBombSmokeTest,
                         testing::Values(&ABalloonSmokeActor::StaticClass, &ADenseBalloonSmoke::StaticClass),
                         [](const testing::TestParamInfo<UClass* (*)()>& Info)
                         { return std::string(*Info.param()->GetName()); });

TEST_F(StinkBombFlightTest, ABombThatHitsNothingDisappearsThreeSecondsAfterItsThrow)
{
    AStinkBomb* Bomb = Throw();
    ASSERT_NE(Bomb, nullptr);

    // Five seconds is longer than the life span, so a bomb that failed to expire would end the
    // loop and leave no log entry.
    FlyUntilGone(Bomb, 5.0f);

    const FDestroyLog::FEntry* Gone = Log.Find(Bomb);
    ASSERT_NE(Gone, nullptr);
    EXPECT_EQ(Gone->Cause, EDestroyCause::LifeSpan);
    // Play starts inside Throw, so the throw is at time 0 and the bounds need no offset.
    EXPECT_GE(Gone->FrameStart, 3.0f - 1e-4f);
    EXPECT_LT(Gone->FrameStart, 3.0f + Step);
    EXPECT_GT(Gone->Location.X, 1000.0f) << "it flew on until then";
    EXPECT_LE(Gone->Velocity.Size(), 1000.0f + 1e-2f)
        << "falling for seconds, but never faster than its top speed";
    // With the upper bound above, this shows the bomb had reached its top speed and was held
    // there.
    EXPECT_GT(Gone->Velocity.Size(), 999.0f);
}

TEST(StinkBombReflection, CatalogueListsTheComponentsAndThePrivateHitHandler)
{
    const nlohmann::json Class = Catalog::DescribeClass(AStinkBomb::StaticClass());
    // nlohmann turns a braced list made up of pairs that start with a string into an object and
    // other lists into arrays. Arrays compare in order, so the order of properties and flags is
    // part of the check.
    const nlohmann::json Properties = {
        {{"name", "CollisionComp"},
         {"kind", "object:SphereComponent"},
         {"editor", "VisibleDefaultsOnly"},
         {"blueprint", "None"},
         {"access", "public"},
         {"flags", {"Edit", "EditConst", "DisableEditOnInstance", "InstancedReference", "ExportObject"}}},
        {{"name", "ProjectileMovement"},
         {"kind", "object:ProjectileMovementComponent"},
         {"editor", "VisibleAnywhere"},
         {"blueprint", "ReadOnly"},
         {"access", "public"},
         {"flags",
          {"Edit", "EditConst", "BlueprintVisible", "BlueprintReadOnly", "InstancedReference",
           "ExportObject"}}},
    };
    EXPECT_EQ(Class["properties"], Properties);

    // The parameter names are the ones CallOnHit fills in. Hit is the only one passed by const
    // reference.
    const nlohmann::json Functions = {
        {{"name", "OnHit"},
         {"flags", {"Native", "Final", "Private"}},
         {"parameters",
          {{{"name", "OtherActor"}, {"kind", "object:Actor"}, {"role", "in"}, {"flags", {"Parm"}}},
           {{"name", "OtherComp"},
            {"kind", "object:PrimitiveComponent"},
            {"role", "in"},
            {"flags", {"Parm"}}},
           {{"name", "NormalImpulse"}, {"kind", "struct:Vector"}, {"role", "in"}, {"flags", {"Parm"}}},
           {{"name", "Hit"},
            {"kind", "struct:HitResult"},
            {"role", "const-ref"},
            {"flags", {"Parm", "ConstParm", "ReferenceParm"}}}}}},
    };
    EXPECT_EQ(Class["functions"], Functions);
    // InitVelocity can therefore be called from C++ only, which is how the tests above use it.
    EXPECT_EQ(AStinkBomb::StaticClass()->GetFunctions().size(), 1u) << "InitVelocity is not reflected";
}
} // namespace
