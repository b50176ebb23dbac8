#pragma once

#include "engine/world/ActorComponent.h"

class USceneComponent;
class APawn;
struct FHitResult;

/// Moves one scene component of its owner.
class UMovementComponent : public UActorComponent
{
    DECLARE_CLASS(UMovementComponent, UActorComponent)
    explicit UMovementComponent(const FObjectInitializer& ObjectInitializer);

    /// The component this movement moves; the owner's root when left unset at begin-play.
    USceneComponent* UpdatedComponent = nullptr;
    /// In cm/s.
    FVector Velocity;

    virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);
    void BeginPlay() override;

    /// The speed this movement does not exceed; 0 when it has no limit. [cm/s]
    virtual float GetMaxSpeed() const { return 0.0f; }
    /// The world's gravity along Z, or the platform's -980 outside a world. [cm/s^2]
    float GetGravityZ() const;

    /// Moves the updated component (see USceneComponent::MoveComponent): with bSweep, its body stops
    /// at the first blocking contact and the hit is dispatched. False when nothing could move.
    bool MoveUpdatedComponent(const FVector& Delta, const FRotator& NewRotation, bool bSweep,
                              FHitResult* OutHit = nullptr);
    /// MoveUpdatedComponent for movement that must not get stuck: a body that starts touching or inside
    /// another may always move out of it, so this is the same move.
    bool SafeMoveUpdatedComponent(const FVector& Delta, const FRotator& NewRotation, bool bSweep,
                                  FHitResult& OutHit);
    /// After a blocking hit at Hit.Time of a move by Delta: moves the rest of Delta along the surface of
    /// Normal. Returns the fraction of Delta moved by the slide (0 when blocked at once).
    float SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit);
    /// Gives the updated component this movement's velocity.
    void UpdateComponentVelocity();
    void StopMovementImmediately();

    /// V shortened to MaxSize when longer; never longer than MaxSize after float rounding.
    static FVector ClampToMaxSize(const FVector& V, float MaxSize)
    {
        // Squares of floats are exact in double, so this holds only where V's rounded size is at most
        // MaxSize too and V comes back as it is: the square root is taken only near or past the limit.
        // Below 1e17 no component is large enough for the clamp to scale V first.
        if (MaxSize > 0.0f && MaxSize < 1e17f && double(V.SizeSquared()) <= double(MaxSize) * double(MaxSize))
        {
            return V;
        }
        return ClampToMaxSizeBySize(V, MaxSize);
    }
    /// ClampToMaxSize decided on V's rounded size alone, as ClampToMaxSize answers for every V.
    static FVector ClampToMaxSizeBySize(const FVector& V, float MaxSize);
};

/// Movement of a pawn: reads the pawn's pending movement input.
class UPawnMovementComponent : public UMovementComponent
{
    DECLARE_CLASS(UPawnMovementComponent, UMovementComponent)
    explicit UPawnMovementComponent(const FObjectInitializer& ObjectInitializer);

    APawn* GetPawnOwner() const;
    virtual bool IsMovingOnGround() const { return false; }
    virtual bool IsFalling() const { return false; }

    /// Adds to the pawn's pending movement input; input that is not finite is dropped.
    virtual void AddInputVector(FVector WorldVector, bool bForce = false);
    FVector GetPendingInputVector() const;
    /// Takes the pawn's pending movement input; zero without a pawn or when it is not finite.
    FVector ConsumeInputVector();

private:
    /// GetPawnOwner's answer once the owner is found: a component's owner never changes.
    mutable APawn* PawnOwner = nullptr;
    mutable bool bPawnOwnerKnown = false;
};
