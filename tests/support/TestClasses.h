#pragma once

// Small classes the engine tests reflect, registered in their own package like a second module.

#include "EngineMinimal.h"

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
