#pragma once

#include "engine/core/Rotator.h"
#include "engine/core/Vector.h"
#include "engine/world/Actor.h"

/// Turns the owner's place and target into one steering vector: a weighted sum of the switched-on
/// behaviours, lengthened to at least MaxForce. Moves nothing and keeps no history between calls.
///
/// Lengths are in cm, velocities and speeds in cm/s, rotations in degrees. Setters store
/// their argument as given: zero and negative limits and weights are used unchanged.
UCLASS()
class USteeringBehaviors : public UObject
{
    DECLARE_CLASS(USteeringBehaviors, UObject)

    explicit USteeringBehaviors(const FObjectInitializer& ObjectInitializer);

    /// The raw displacement from the owner to Target: no normalising, no speed limit.
    UFUNCTION()
    const FVector Seek(FVector Target);
    /// Aims for a speed of distance / Deceleration, capped at MaxSpeed. The distance is taken between
    /// the component-wise absolute values of the two points, as the game has always done.
    UFUNCTION()
    const FVector Arrive(FVector Target);
    /// Seeks where target will be after the time the owner needs to cover the distance to it.
    /// Zero without a target.
    UFUNCTION()
    const FVector Pursue(AActor* target);
    /// A name and a switch only: always zero.
    UFUNCTION()
    const FVector Wander();
    /// A name and a switch only: always zero.
    UFUNCTION()
    const FVector AvoidObstacles();
    /// The weighted sum of the switched-on behaviours, in the order seek, arrive, pursue, wander,
    /// obstacle avoidance, passed through Truncate with MaxForce.
    UFUNCTION()
    const FVector CalcForce();

    UFUNCTION()
    bool DoSeek();
    UFUNCTION()
    bool DoArrive();
    UFUNCTION()
    bool DoPursue();
    UFUNCTION()
    bool DoWander();
    UFUNCTION()
    bool DoAvoidObstacles();

    UFUNCTION()
    void SetSeek(bool on);
    UFUNCTION()
    void SetArrive(bool on);
    UFUNCTION()
    void SetPursue(bool on);
    UFUNCTION()
    void SetWander(bool on);
    UFUNCTION()
    void SetAvoidObstacles(bool on);

    UFUNCTION()
    void SetSeekWeight(float newSeekWeight);
    UFUNCTION()
    void SetArriveWeight(float newArriveWeight);
    UFUNCTION()
    void SetPursueWeight(float newPursueWeight);
    UFUNCTION()
    void SetWanderWeight(float newWanderWeight);
    UFUNCTION()
    void SetAvoidObstaclesWeight(float newAvoidWeight);
    UFUNCTION()
    void SetMaxSpeed(float newMaxSpeed);
    UFUNCTION()
    void SetMaxForce(float newMaxForce);
    UFUNCTION()
    void SetDeceleration(float newDeceleration);

    UFUNCTION()
    void SetOwnerLocation(FVector Location);
    UFUNCTION()
    void SetOwnerVelocity(FVector Velocity);
    UFUNCTION()
    void SetOwnerRotation(FRotator Rotation);
    UFUNCTION()
    void SetTargetLocation(FVector target);
    UFUNCTION()
    void SetTargetBody(AActor* chaseTarget);

protected:
    /// Lengthens V to Max when it is shorter and leaves it alone otherwise: a lower bound on the
    /// length, which the game's steering relies on. A vector with no direction (zero length, or a
    /// factor that is not finite) comes back as zero.
    UFUNCTION()
    FVector Truncate(FVector V, float Max);

    UPROPERTY()
    bool SeekOn = false;
    UPROPERTY()
    bool ArriveOn = false;
    UPROPERTY()
    bool PursueOn = false;
    UPROPERTY()
    bool WanderOn = false;
    UPROPERTY()
    bool AvoidObstaclesOn = false;

    /// Origin of every displacement.
    UPROPERTY()
    FVector OwnerLocation;
    /// Stored only; no behaviour reads it.
    UPROPERTY()
    FVector OwnerVelocity;
    /// Stored only; no behaviour's result depends on it.
    UPROPERTY()
    FRotator OwnerRotation;
    /// What CalcForce pursues. Not owned.
    UPROPERTY()
    AActor* ChaseActor = nullptr;
    /// What CalcForce seeks and arrives at.
    UPROPERTY()
    FVector TargetLocation;

    /// The owner's top speed: caps Arrive's length and is the owner's speed in Pursue's look-ahead.
    /// [cm/s]
    UPROPERTY()
    float MaxSpeed = 0.0f;
    /// The least length of CalcForce's result.
    UPROPERTY()
    float MaxForce = 0.0f;
    /// Divides distance into speed in Arrive. [s]
    UPROPERTY()
    float Deceleration = 0.0f;
    UPROPERTY()
    float SeekWeight = 0.0f;
    UPROPERTY()
    float ArriveWeight = 0.0f;
    UPROPERTY()
    float PursueWeight = 0.0f;
    UPROPERTY()
    float WanderWeight = 0.0f;
    UPROPERTY()
    float AvoidObstaclesWeight = 0.0f;
};
