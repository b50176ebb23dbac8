// The principal Blueprint's graph: its sight cone raises SeesPlayer, a stink bomb's hit raises
// ShouldStun for a while.

#include "game/Skarnet.h"
#include "sim/content/ContentBehaviors.h"

#include "engine/gameplay/CharacterMovementComponent.h"
#include "engine/runtime/ContentRegistry.h"
#include "engine/world/ActorScript.h"
#include "engine/world/HitResult.h"
#include "engine/world/StaticBoxActor.h"
#include "engine/world/World.h"
#include "game/player/StinkBomb.h"
#include "game/player/TibbetCharacter.h"
#include "game/principal/PrincipalCharacter.h"

#include <gtest/gtest.h>

namespace
{
// Length of one frame in seconds. The frame counts in the stun tests are multiples of it: 60 ticks
// make a second, so three seconds are 180 ticks.
constexpr float Step = 1.0f / 60.0f;
/// Capsule centres stand this high above the ground. [cm]
constexpr float CentreHeight = 88.0f;

// Gives each test its own world with the principal's class loaded. It does not begin play: a test
// places its actors first and then calls BeginPlay itself.
class PrincipalGraph : public testing::Test
{
protected:
    // Has to run before SetUp, which looks the Blueprint up by its path. More than one suite in
    // this program registers the content, so registering it again has to be harmless.
    static void SetUpTestSuite() { Content::RegisterBuiltInContent(); }

    void SetUp() override
    {
        World = NewObject<UWorld>();
        World->SetFixedDeltaSeconds(Step);
        PrincipalClass =
            StaticLoadClass(APrincipalCharacter::StaticClass(), nullptr, Content::PrincipalBlueprintPath);
        // A fatal failure here makes gtest skip the test's body, so no test spawns from a null
        // class. TearDown still runs and destroys the world.
        ASSERT_NE(PrincipalClass, nullptr);
    }
    void TearDown() override { DestroyObject(World); }

    /// A principal of the built-in content at the origin, looking along +X.
    APrincipalCharacter* SpawnPrincipal(const FVector& Location = {0.0f, 0.0f, CentreHeight})
    {
        return World->SpawnActor<APrincipalCharacter>(PrincipalClass, Location, FRotator::ZeroRotator);
    }
    ATibbetCharacter* SpawnPlayer(const FVector& Location)
    {
        return World->SpawnActor<ATibbetCharacter>(ATibbetCharacter::StaticClass(), Location,
                                                   FRotator::ZeroRotator);
    }
    void SpawnWall(const FVector& Location, const FVector& Extent)
    {
        auto* Wall = World->SpawnActor<AStaticBoxActor>(AStaticBoxActor::StaticClass(), Location,
                                                        FRotator::ZeroRotator);
        // The extent is half the size on each axis: {20, 200, 150} gives a wall 40 x 400 cm and
        // 300 cm high. Centred 150 cm up, it stands on the ground and covers the height of the
        // capsule centres.
        Wall->BoxExtent = Extent;
    }

    // Owned by the fixture, from SetUp to TearDown. The spawned actors are reached through raw
    // pointers, which the tests use only while this world lives.
    UWorld* World = nullptr;
    UClass* PrincipalClass = nullptr;
};

// The cases below fill the fields by position, so a new or moved field means changing each case.
struct FSightCase
{
    const char* Name;
    /// Where the player stands, on the principal's level. [cm]
    float X, Y;
    /// The principal's velocity when it looks. [cm/s]
    FVector Velocity;
    /// A wall of 40 x 400 cm (along X, Y) centred here, when bWall.
    bool bWall;
    float WallX, WallY;
    bool bSees;
};

// gtest finds this by the argument's type, so it has to stay in the namespace of FSightCase. It
// makes a failure show the case's name.
void PrintTo(const FSightCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class PrincipalSight : public PrincipalGraph, public testing::WithParamInterface<FSightCase>
{
};

// Runs a single frame per case. The two angle cases differ in angle alone: the player is about
// 1390 cm and 1440 cm away, both within the 1500 cm range. At 200 cm/s along Y the principal looks
// along Y, so a player on the X axis is 90 degrees off; at 10 cm/s its facing still counts.
TEST_P(PrincipalSight, SeesThePlayerOnlyInsideItsCone)
{
    const FSightCase& Case = GetParam();
    APrincipalCharacter* Principal = SpawnPrincipal();
    Principal->Player = SpawnPlayer({Case.X, Case.Y, CentreHeight});
    if (Case.bWall)
    {
        // With WallX 500 and WallY 0 the wall spans Y from -200 to 200 and cuts the line to a
        // player on the X axis. With WallY 400 it spans 200 to 600 and leaves that line free.
        SpawnWall({Case.WallX, Case.WallY, 150.0f}, {20.0f, 200.0f, 150.0f});
    }
    World->BeginPlay();
    // The flag has to be down before the tick, or a true afterwards would not show that this
    // frame's look raised it.
    ASSERT_FALSE(Principal->SeesPlayer);
    // The graph looks at the start of the principal's tick, before the frame's movement.
    Principal->GetCharacterMovement()->Velocity = Case.Velocity;
    World->Tick();
    EXPECT_EQ(Principal->SeesPlayer, Case.bSees);
}

// The built-in principal sees 1500 cm, 45 degrees either side of where it looks.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrincipalSight,
    testing::Values(FSightCase{"Ahead", 1000, 0, {}, false, 0, 0, true},
                    FSightCase{"Behind", -1000, 0, {}, false, 0, 0, false},
                    FSightCase{"JustInsideTheHalfAngle", 1000, 966, {}, false, 0, 0, true},    // 44 degrees
                    FSightCase{"JustOutsideTheHalfAngle", 1000, 1036, {}, false, 0, 0, false}, // 46 degrees
                    FSightCase{"JustInRange", 1499, 0, {}, false, 0, 0, true},
                    FSightCase{"JustOutOfRange", 1501, 0, {}, false, 0, 0, false},
                    FSightCase{"WallBetween", 1000, 0, {}, true, 500, 0, false},
                    FSightCase{"WallBeside", 1000, 0, {}, true, 500, 400, true},
                    FSightCase{"WallBehindThePlayer", 1000, 0, {}, true, 1200, 0, true},
                    FSightCase{"WalkingLooksAlongTheWalk", 0, 1000, {0, 200, 0}, false, 0, 0, true},
                    FSightCase{"WalkingLooksAwayFromItsFacing", 1000, 0, {0, 200, 0}, false, 0, 0, false},
                    FSightCase{"DriftingInPlaceLooksAlongItsFacing", 1000, 0, {0, 10, 0}, false, 0, 0, true}),
    [](const testing::TestParamInfo<FSightCase>& Info) { return std::string(Info.param.Name); });

TEST_F(PrincipalGraph, LowersSeesPlayerOnceThePlayerIsGone)
{
    APrincipalCharacter* Principal = SpawnPrincipal();
    ATibbetCharacter* Player = SpawnPlayer({1000.0f, 0.0f, CentreHeight});
    Principal->Player = Player;
    World->BeginPlay();
    World->Tick();
    ASSERT_TRUE(Principal->SeesPlayer);
    // As far away as before, but behind, so only the angle can lower the flag.
    Player->SetActorLocation({-1000.0f, 0.0f, CentreHeight});
    // A principal that walks looks along its velocity. Stopping it makes the look follow its
    // facing, whatever movement the first tick gave it.
    Principal->GetCharacterMovement()->Velocity = FVector::ZeroVector;
    World->Tick();
    EXPECT_FALSE(Principal->SeesPlayer);
    // The flag is already down, so this tick checks that a null player does not raise it again.
    Principal->Player = nullptr;
    World->Tick();
    EXPECT_FALSE(Principal->SeesPlayer);
}

TEST_F(PrincipalGraph, ABombsHitStunsThatPrincipalForThreeSeconds)
{
    APrincipalCharacter* Hit = SpawnPrincipal();
    APrincipalCharacter* Other = SpawnPrincipal({0.0f, 3000.0f, CentreHeight});
    World->BeginPlay();
    // Far above anything, so that it neither falls on nor bursts near the principals.
    AActor* Bomb = World->SpawnActor(AStinkBomb::StaticClass(), {0.0f, 0.0f, 1.0e5f}, FRotator::ZeroRotator);
    FActorScript* Graph = FindActorScript(*Hit);
    ASSERT_NE(Graph, nullptr);

    // The hit is handed straight to the graph, without a collision. The box comes first, while the
    // flag is still down, to show that the class of the other actor decides.
    Graph->ReceiveHit(*Hit, World->SpawnActor(AStaticBoxActor::StaticClass(), {}, {}), nullptr, FHitResult());
    EXPECT_FALSE(Hit->ShouldStun) << "only a stink bomb stuns";
    Graph->ReceiveHit(*Hit, Bomb, nullptr, FHitResult());
    EXPECT_TRUE(Hit->ShouldStun);
    int32 Frames = 0;
    // The bound ends the loop if the stun never wears off; the upper limit below then fails.
    while (Hit->ShouldStun && Frames < 1000)
    {
        EXPECT_FALSE(Other->ShouldStun);
        World->Tick();
        ++Frames;
    }
    // 3 s at 60 Hz, give or take the rounding of the countdown.
    EXPECT_GE(Frames, 180);
    // A sixtieth is not exact in a float, so after 180 steps a tiny rest can remain and cost one
    // more frame.
    EXPECT_LE(Frames, 181);
}

TEST_F(PrincipalGraph, AnotherHitWhileStunnedStartsTheThreeSecondsAgain)
{
    APrincipalCharacter* Principal = SpawnPrincipal();
    World->BeginPlay();
    AActor* Bomb = World->SpawnActor(AStinkBomb::StaticClass(), {0.0f, 0.0f, 1.0e5f}, FRotator::ZeroRotator);
    FActorScript* Graph = FindActorScript(*Principal);
    Graph->ReceiveHit(*Principal, Bomb, nullptr, FHitResult());
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        World->Tick();
    }
    // Comes 120 frames into the first stun, which alone would end at about frame 180. The check
    // 170 frames from here is at frame 290, so only a renewed stun passes. The last check, 190
    // frames from here, also rules out adding the times up, which would last about 240.
    Graph->ReceiveHit(*Principal, Bomb, nullptr, FHitResult());
    for (int32 Frame = 0; Frame < 170; ++Frame)
    {
        World->Tick();
    }
    EXPECT_TRUE(Principal->ShouldStun) << "still stunned 4.8 s after the first hit";
    for (int32 Frame = 0; Frame < 20; ++Frame)
    {
        World->Tick();
    }
    EXPECT_FALSE(Principal->ShouldStun);
}

TEST(PrincipalContent, ThePawnBlueprintThrowsTheStinkBombFromItsHand)
{
    // This test does without the fixture, so it registers the content itself.
    Content::RegisterBuiltInContent();
    UClass* Pawn = StaticLoadClass(ATibbetCharacter::StaticClass(), nullptr, Content::PawnBlueprintPath);
    ASSERT_NE(Pawn, nullptr);
    auto* Character = NewObject<ATibbetCharacter>(nullptr, Pawn);
    const FProperty* Projectile = Pawn->FindPropertyByName("ProjectileClass");
    ASSERT_NE(Projectile, nullptr);
    // The property is read by reflection: the first call finds its value inside this character,
    // the second reads that value as a plain object. It holds a class, hence the casts after the
    // null check.
    const UObject* Thrown = Projectile->GetObjectValue(Projectile->ContainerPtrToValuePtr(Character));
    ASSERT_NE(Thrown, nullptr);
    EXPECT_EQ(static_cast<const UClass*>(Thrown)->GetPathName(), Content::StinkBombBlueprintPath);
    EXPECT_TRUE(static_cast<const UClass*>(Thrown)->IsChildOf(AStinkBomb::StaticClass()));
    EXPECT_TRUE(Character->GetMesh()->DoesSocketExist("Throw_Socket"));
    // Made without a world, so no world's destruction takes it along.
    DestroyObject(Character);
}
} // namespace
