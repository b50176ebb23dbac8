#pragma once

// Small classes the engine tests reflect, registered in their own package like a second module.

#include "engine/EngineMinimal.h"

#include <functional>
#include <string>
#include <vector>

/// What the world tests' actors did, in order. Tests clear it.
std::vector<std::string>& TestLog();

class UTestComponent : public USceneComponent
{
    DECLARE_CLASS(UTestComponent, USceneComponent)
    explicit UTestComponent(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}
};

class ATestReflected : public AActor
{
    DECLARE_CLASS(ATestReflected, AActor)
    explicit ATestReflected(const FObjectInitializer& ObjectInitializer);

    float Speed = 0.0f;
    FVector Offset;
    UTestComponent* Part = nullptr;
    TArray<AActor*> Friends;
    TSubclassOf<APawn> PawnClass;

    /// Records its arguments, in the order they arrived.
    float Combine(float A, FVector B, AActor* C);
    const FVector Scale(FVector V, float Factor) { return V * Factor; }
    TArray<AActor*> GetFriends() const { return Friends; }
    void Touch(const FHitResult& Hit) { LastHitTime = Hit.Time; }
    void Poke() { ++Pokes; }

    float LastA = 0.0f;
    FVector LastB;
    AActor* LastC = nullptr;
    float LastHitTime = -1.0f;
    int32 Pokes = 0;

    static int32 ConstructorRuns;

protected:
    bool bSecret = false;
};

/// Logs "<owner>.Component" on each tick (not for a ticker whose bLog is off), then runs OnTick.
class UTestTickComponent : public UActorComponent
{
    DECLARE_CLASS(UTestTickComponent, UActorComponent)
    explicit UTestTickComponent(const FObjectInitializer& ObjectInitializer);
    void TickComponent(float DeltaTime) override;

    std::function<void(UTestTickComponent&)> OnTick;
};

/// Logs "<name>.BeginPlay" and "<name>" on each tick, then runs OnTick.
class ATestTicker : public AActor
{
    DECLARE_CLASS(ATestTicker, AActor)
    explicit ATestTicker(const FObjectInitializer& ObjectInitializer);

    UTestTickComponent* TickPart = nullptr;
    std::function<void(ATestTicker&)> OnTick;
    bool bLog = true;
    int32 Ticks = 0;

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
};

/// A stink-bomb-like projectile: a sphere body with the "Projectile" profile, projectile movement,
/// and a reflected hit handler bound by name.
class ATestProjectile : public AActor
{
    DECLARE_CLASS(ATestProjectile, AActor)
    explicit ATestProjectile(const FObjectInitializer& ObjectInitializer);

    USphereComponent* Sphere = nullptr;
    UProjectileMovementComponent* Movement = nullptr;

    void OnHit(AActor* OtherActor, UPrimitiveComponent* OtherComp, FVector NormalImpulse,
               const FHitResult& Hit);
    void ProcessEvent(UFunction* Function, void* Parms) override;

    bool bDestroyOnHit = false;
    int32 Hits = 0;
    int32 ProcessEventCalls = 0;
    FName LastProcessedFunction;
    AActor* LastOtherActor = nullptr;
    UPrimitiveComponent* LastOtherComp = nullptr;
    FHitResult LastHit;
};

/// A character with the player's kind of bindings: axes "MoveForward", "MoveRight", "Turn" and
/// "LookUp" (the pawn's own AddControllerPitchInput), actions "Fire" (pressed and released) and "Use"
/// (pressed). With bLogInput each call is logged as "MoveForward 1" or "Fire pressed".
class ATestCharacter : public ACharacter
{
    DECLARE_CLASS(ATestCharacter, ACharacter)
    explicit ATestCharacter(const FObjectInitializer& ObjectInitializer);

    void SetupPlayerInputComponent(UInputComponent* InInputComponent) override;
    void MoveForward(float Val);
    void MoveRight(float Val);
    void Turn(float Val);
    void FirePressed();
    void FireReleased();
    void UsePressed();
    /// Bound to the capsule's hit event.
    void OnCapsuleHit(AActor* OtherActor, UPrimitiveComponent* OtherComp, FVector NormalImpulse,
                      const FHitResult& Hit);

    bool bLogInput = true;
    std::vector<std::string> InputLog;
    int32 CapsuleHits = 0;
    /// The value of every MoveForward call, in order (with bLogInput).
    std::vector<float> ForwardValues;
};
