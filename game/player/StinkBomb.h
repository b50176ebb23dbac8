#pragma once

#include "engine/gameplay/ProjectileMovementComponent.h"
#include "engine/world/Actor.h"
#include "engine/world/HitResult.h"
#include "engine/world/ShapeComponents.h"

/// The bomb the Tibbet character throws: a small sphere flown by projectile movement. It bursts on its
/// first blocking hit, except on balloon smoke, where it rests until its life span ends.
UCLASS()
class AStinkBomb : public AActor
{
    DECLARE_CLASS(AStinkBomb, AActor)

    /// The bomb's collision body and root component. [radius 15 cm]
    UPROPERTY(VisibleDefaultsOnly)
    USphereComponent* CollisionComp = nullptr;

    /// Flies the collision sphere. [speed 800 cm/s at launch, at most 1000]
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
    UProjectileMovementComponent* ProjectileMovement = nullptr;

    explicit AStinkBomb(const FObjectInitializer& ObjectInitializer);

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    /// Launches the bomb along ShootDirection at the movement's initial speed. [ShootDirection: unit vector]
    void InitVelocity(const FVector& ShootDirection);

private:
    /// The sphere's hit event reaches this by its reflected name.
    UFUNCTION()
    void OnHit(AActor* OtherActor, UPrimitiveComponent* OtherComp, FVector NormalImpulse,
               const FHitResult& Hit);
};
