/*
 * Moves one component on behalf of its owner and brings a pawn's input to the movement. Plain
 * moves and slides both end in MoveUpdatedComponent, which leaves the sweep to the component.
 * Velocity is kept here and reaches the component only through UpdateComponentVelocity, so a
 * change to it has to be followed by that call. The pawn subclass reads and adds input through its
 * owner and keeps values that are not finite out.
 */
#include "engine/gameplay/MovementComponent.h"

#include "engine/gameplay/Pawn.h"
#include "engine/object/ClassBinder.h"
#include "engine/world/HitResult.h"
#include "engine/world/SceneComponent.h"
#include "engine/world/World.h"

#include <cmath>

IMPLEMENT_CLASS(UMovementComponent, "/Script/Engine", "MovementComponent", nullptr, CLASS_Abstract)
void UMovementComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}
UMovementComponent::UMovementComponent(const FObjectInitializer& ObjectInitializer)
    : UActorComponent(ObjectInitializer)
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
    UpdatedComponent = NewUpdatedComponent;
}

void UMovementComponent::BeginPlay()
{
    Super::BeginPlay();
    // A component chosen before begin-play is kept.
    if (!UpdatedComponent && GetOwner())
    {
        SetUpdatedComponent(GetOwner()->GetRootComponent());
    }
}

float UMovementComponent::GetGravityZ() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetGravityZ() : -980.0f;
}

bool UMovementComponent::MoveUpdatedComponent(const FVector& Delta, const FRotator& NewRotation, bool bSweep,
                                              FHitResult* OutHit)
{
    if (!UpdatedComponent)
    {
        // Cleared so the caller doesn't read the hit of an earlier move.
        if (OutHit)
        {
            *OutHit = FHitResult();
        }
        return false;
    }
    return UpdatedComponent->MoveComponent(Delta, NewRotation, bSweep, OutHit);
}

bool UMovementComponent::SafeMoveUpdatedComponent(const FVector& Delta, const FRotator& NewRotation,
                                                  bool bSweep, FHitResult& OutHit)
{
    return MoveUpdatedComponent(Delta, NewRotation, bSweep, &OutHit);
}

// Normal must have unit length and must not refer into Hit, which is reset before Normal is read.
float UMovementComponent::SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal,
                                            FHitResult& Hit)
{
    Hit = FHitResult();
    const FVector Remaining = Delta * (1.0f - Time);
    // Takes out the part along the normal. With Delta (100, 0, 0), Time 0.25 and Normal (-0.6,
    // 0.8, 0), Remaining is (75, 0, 0), its dot product with Normal is -45, and Slide is (48, 36,
    // 0).
    const FVector Slide = Remaining - Normal * (Remaining | Normal);
    if (!UpdatedComponent || Slide.IsNearlyZero())
    {
        return 0.0f;
    }
    SafeMoveUpdatedComponent(Slide, UpdatedComponent->GetComponentRotation(), true, Hit);
    // Hit.Time is a fraction of the slide, so it is scaled back to Delta: half of a slide that
    // began at 0.25 gives 0.375.
    return Hit.Time * (1.0f - Time);
}

void UMovementComponent::UpdateComponentVelocity()
{
    if (UpdatedComponent)
    {
        UpdatedComponent->ComponentVelocity = Velocity;
    }
}

void UMovementComponent::StopMovementImmediately()
{
    Velocity = FVector::ZeroVector;
    UpdateComponentVelocity();
}

FVector UMovementComponent::ClampToMaxSizeBySize(const FVector& V, float MaxSize)
{
    // Written as a negation so that a NaN limit, like a negative one, means no limit.
    if (!(MaxSize >= 0.0f))
    {
        return V;
    }
    if (MaxSize == 0.0f)
    {
        return FVector::ZeroVector;
    }
    // Scaled down first when its square would overflow, so that a huge vector keeps its direction.
    const float Largest = FMath::Max(FMath::Abs(V.X), FMath::Max(FMath::Abs(V.Y), FMath::Abs(V.Z)));
    // Up to 1e18 the sum of three squares is at most about 3e36, which a float still holds. Beyond
    // that, (3e20, 4e20, 0) scales to (0.75, 1, 0) of size 1.25, and a MaxSize of 100 gives (60,
    // 80, 0).
    const float Unscale = Largest > 1e18f ? Largest : 1.0f;
    const FVector Scaled = V * (1.0f / Unscale);
    const float ScaledSize = Scaled.Size();
    // A NaN size fails the comparison too, and V comes back unchanged.
    if (!(ScaledSize * Unscale > MaxSize))
    {
        return V;
    }
    FVector Clamped = Scaled * (MaxSize / ScaledSize);
    // The scaled vector may come out an ulp or two long.
    for (int32 Try = 0; Try < 4 && Clamped.Size() > MaxSize; ++Try)
    {
        Clamped *= std::nextafter(1.0f, 0.0f);
    }
    return Clamped;
}

IMPLEMENT_CLASS(UPawnMovementComponent, "/Script/Engine", "PawnMovementComponent", nullptr, CLASS_Abstract)
void UPawnMovementComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}
UPawnMovementComponent::UPawnMovementComponent(const FObjectInitializer& ObjectInitializer)
    : UMovementComponent(ObjectInitializer)
{
}

APawn* UPawnMovementComponent::GetPawnOwner() const
{
    if (!bPawnOwnerKnown)
    {
        AActor* Owner = GetOwner();
        // A missing owner is not remembered, so a later call looks again. An owner that is no pawn
        // is remembered as nullptr, which saves repeating the cast.
        if (!Owner)
        {
            return nullptr;
        }
        PawnOwner = Cast<APawn>(Owner);
        bPawnOwnerKnown = true;
    }
    return PawnOwner;
}

void UPawnMovementComponent::AddInputVector(FVector WorldVector, bool bForce)
{
    APawn* Pawn = GetPawnOwner();
    if (Pawn && !WorldVector.ContainsNaN())
    {
        Pawn->Internal_AddMovementInput(WorldVector, bForce);
    }
}

FVector UPawnMovementComponent::GetPendingInputVector() const
{
    APawn* Pawn = GetPawnOwner();
    return Pawn ? Pawn->GetPendingMovementInputVector() : FVector::ZeroVector;
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
    APawn* Pawn = GetPawnOwner();
    const FVector Input = Pawn ? Pawn->ConsumeMovementInputVector() : FVector::ZeroVector;
    // Checked after the input was taken from the pawn, so the caller gets zero instead of a bad
    // vector.
    return Input.ContainsNaN() ? FVector::ZeroVector : Input;
}
