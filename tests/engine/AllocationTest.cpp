// A world at play allocates nothing per frame: the counter sees every allocation of the program.

#include "tests/engine/WorldFixture.h"
#include "tests/support/AllocationCounter.h"

namespace
{
using AllocationTest = FWorldFixture;

// The scene keeps several kinds of movement going at once: a walking and turning player, a
// character pushing against a wall, a projectile in flight and plain tickers. The checks at the
// end make sure they were really busy, since an idle world would pass the count too easily.
TEST_F(AllocationTest, ASteadyWorldAllocatesNothingPerFrame)
{
    SpawnFloor();
    SpawnBox(FVector(0.0f, 650.0f, 100.0f), FVector(500.0f, 50.0f, 100.0f), "Wall");
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Spawn<ATestTicker>(FVector(float(Index) * 100.0f, -2000.0f, 0.0f))->bLog = false;
    }
    AGameMode* Mode = World->SetupGame(AGameMode::StaticClass());
    // Must be set before BeginPlay for the player's pawn to be an ATestCharacter, which the cast
    // below relies on.
    Mode->DefaultPawnClass = ATestCharacter::StaticClass();
    Spawn<APlayerStart>(FVector(0.0f, 0.0f, 88.5f));
    World->BeginPlay();
    APlayerController* Player = Mode->GetPlayerControllers()[0];
    auto* Walker = Cast<ATestCharacter>(Player->GetPawn());
    ASSERT_NE(Walker, nullptr);
    Walker->bLogInput = false;
    Player->SetAxisValue("MoveForward", 1.0f);
    Player->SetAxisValue("Turn", 0.1f);
    // Walks into the wall at Y = 600 and keeps pushing: a hit every frame.
    auto* Pusher = Spawn<ATestCharacter>(FVector(0.0f, 500.0f, 88.5f), FRotator(), "Pusher");
    Pusher->bLogInput = false;
    auto* Shot = Spawn<ATestProjectile>(FVector(0.0f, -1000.0f, 3000.0f), FRotator(45.0f, 0.0f, 0.0f));
    Shot->Movement->Velocity = FRotator(45.0f, 0.0f, 0.0f).Vector() * 800.0f;
    Shot->Movement->ProjectileGravityScale = 1.0f;
    Shot->Movement->MaxSpeed = 1000.0f;
    // Has to outlast all 130 ticks, as Shot is still read after the last one.
    Shot->InitialLifeSpan = 10.0f;

    // Frames that are not counted, so that one-time allocations at the start of play are over
    // before the measuring.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Pusher->AddMovementInput(FVector(0.0f, 1.0f, 0.0f));
        World->Tick();
    }
    const FVector WalkerBefore = Walker->GetActorLocation();
    const FVector ShotBefore = Shot->GetActorLocation();
    const int32 HitsBefore = Pusher->CapsuleHits;

    const int64_t AllocationsBefore = AllocationCounter::Count();
    for (int32 Frame = 0; Frame < 100; ++Frame)
    {
        Pusher->AddMovementInput(FVector(0.0f, 1.0f, 0.0f));
        World->Tick();
    }
    // Read before the other expectations, so that nothing they allocate is counted.
    EXPECT_EQ(AllocationCounter::Count() - AllocationsBefore, 0);
    EXPECT_GT((Walker->GetActorLocation() - WalkerBefore).Size(), 500.0f) << "the walker walked";
    EXPECT_GT((Shot->GetActorLocation() - ShotBefore).Size(), 500.0f) << "the projectile flew";
    // One hit for each of the 100 measured frames.
    EXPECT_EQ(Pusher->CapsuleHits - HitsBefore, 100) << "the pusher hit the wall every frame";
    EXPECT_EQ(Shot->Hits, 0);
}
} // namespace
