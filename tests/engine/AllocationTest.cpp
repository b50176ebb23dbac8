// Counts every heap allocation of the program while a window is open. This file replaces the global
// allocation functions for the whole of engine_tests; outside the window they only forward to malloc.

#include "engine/WorldFixture.h"

#include <cstdlib>
#include <new>

namespace
{
bool bCounting = false;
long Allocations = 0;

void* Allocate(std::size_t Size, std::size_t Alignment)
{
    if (bCounting)
    {
        ++Allocations;
    }
    const std::size_t Bytes = Size ? Size : 1;
    void* Block = Alignment > alignof(std::max_align_t)
                      ? std::aligned_alloc(Alignment, (Bytes + Alignment - 1) / Alignment * Alignment)
                      : std::malloc(Bytes);
    if (!Block)
    {
        throw std::bad_alloc();
    }
    return Block;
}
} // namespace

void* operator new(std::size_t Size)
{
    return Allocate(Size, alignof(std::max_align_t));
}
void* operator new[](std::size_t Size)
{
    return Allocate(Size, alignof(std::max_align_t));
}
void* operator new(std::size_t Size, std::align_val_t Alignment)
{
    return Allocate(Size, static_cast<std::size_t>(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment)
{
    return Allocate(Size, static_cast<std::size_t>(Alignment));
}
void operator delete(void* Block) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::size_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::size_t) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::size_t, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::size_t, std::align_val_t) noexcept
{
    std::free(Block);
}

namespace
{
using AllocationTest = FWorldFixture;

TEST_F(AllocationTest, ASteadyWorldAllocatesNothingPerFrame)
{
    SpawnFloor();
    SpawnBox(FVector(0.0f, 650.0f, 100.0f), FVector(500.0f, 50.0f, 100.0f), "Wall");
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Spawn<ATestTicker>(FVector(float(Index) * 100.0f, -2000.0f, 0.0f))->bLog = false;
    }
    AGameMode* Mode = World->SetupGame(AGameMode::StaticClass());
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
    Shot->InitialLifeSpan = 10.0f;

    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Pusher->AddMovementInput(FVector(0.0f, 1.0f, 0.0f));
        World->Tick();
    }
    const FVector WalkerBefore = Walker->GetActorLocation();
    const FVector ShotBefore = Shot->GetActorLocation();
    const int32 HitsBefore = Pusher->CapsuleHits;

    Allocations = 0;
    bCounting = true;
    for (int32 Frame = 0; Frame < 100; ++Frame)
    {
        Pusher->AddMovementInput(FVector(0.0f, 1.0f, 0.0f));
        World->Tick();
    }
    bCounting = false;

    EXPECT_EQ(Allocations, 0);
    EXPECT_GT((Walker->GetActorLocation() - WalkerBefore).Size(), 500.0f) << "the walker walked";
    EXPECT_GT((Shot->GetActorLocation() - ShotBefore).Size(), 500.0f) << "the projectile flew";
    EXPECT_EQ(Pusher->CapsuleHits - HitsBefore, 100) << "the pusher hit the wall every frame";
    EXPECT_EQ(Shot->Hits, 0);
}
} // namespace
