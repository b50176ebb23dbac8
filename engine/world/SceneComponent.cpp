/*
 * Keeps a component's place relative to its parent's socket and converts it to and from world
 * space. Reads combine the parent's socket place with the relative one, climbing a chain of
 * attachments by recursion; writes undo the same combination. Setting a location or attaching ends
 * in OnPlacementChanged.
 */
#include "engine/world/SceneComponent.h"

#include "engine/object/ClassBinder.h"
#include "engine/world/HitResult.h"

IMPLEMENT_CLASS(USceneComponent, "/Script/Engine", "SceneComponent", nullptr, CLASS_None)
void USceneComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

USceneComponent::USceneComponent(const FObjectInitializer& ObjectInitializer)
    : UActorComponent(ObjectInitializer)
{
}

// Needs AttachParent, which GetComponentLocation tests first. With the socket at (100, 0, 0) and
// turned by yaw 180, a relative (10, 0, 0) gives (90, 0, 0).
FVector USceneComponent::GetAttachedLocation() const
{
    const FVector Origin = AttachParent->GetSocketLocation(AttachSocketName);
    return Origin + AttachParent->GetSocketRotation(AttachSocketName).RotateVector(RelativeLocation);
}

FRotator USceneComponent::GetComponentRotation() const
{
    if (!AttachParent)
    {
        return RelativeRotation;
    }
    // Attached parts of this game turn only about the vertical axis with their parent.
    const FRotator Parent = AttachParent->GetSocketRotation(AttachSocketName);
    return RelativeRotation + Parent;
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation)
{
    if (!AttachParent)
    {
        RelativeLocation = NewLocation;
        OnPlacementChanged();
        return;
    }
    const FVector Origin = AttachParent->GetSocketLocation(AttachSocketName);
    const FRotator ParentRotation = AttachParent->GetSocketRotation(AttachSocketName);
    const FRotationMatrix M(ParentRotation);
    // World (90, 0, 0) under a socket at (100, 0, 0) with yaw 180 gives the offset (-10, 0, 0);
    // its dot with the turned X axis (-1, 0, 0) stores 10.
    const FVector Offset = NewLocation - Origin;
    // The rows of a rotation matrix are orthonormal: the inverse is the transpose.
    RelativeLocation =
        FVector(Offset | M.Axes[EAxis::X], Offset | M.Axes[EAxis::Y], Offset | M.Axes[EAxis::Z]);
    OnPlacementChanged();
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation)
{
    if (!AttachParent)
    {
        RelativeRotation = NewRotation;
        return;
    }
    const FRotator Parent = AttachParent->GetSocketRotation(AttachSocketName);
    // Undoes the sum in GetComponentRotation angle by angle: world yaw 120 under a parent at yaw
    // 90 stores 30.
    RelativeRotation = FRotator(NewRotation.Pitch - Parent.Pitch, NewRotation.Yaw - Parent.Yaw,
                                NewRotation.Roll - Parent.Roll);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation)
{
    // The stored location depends on the parent's rotation, not on this component's own, so the
    // order does not change the result; OnPlacementChanged runs before the new rotation is stored.
    SetWorldLocation(NewLocation);
    SetWorldRotation(NewRotation);
}

bool USceneComponent::MoveComponent(const FVector& Delta, const FRotator& NewRotation, bool,
                                    FHitResult* OutHit)
{
    const FVector Start = GetComponentLocation();
    if (OutHit)
    {
        *OutHit = FHitResult();
        OutHit->TraceStart = Start;
        OutHit->TraceEnd = Start + Delta;
        OutHit->Location = Start + Delta;
    }
    if (Delta.ContainsNaN() || NewRotation.ContainsNaN())
    {
        return false;
    }
    SetWorldLocationAndRotation(Start + Delta, NewRotation);
    return true;
}

void USceneComponent::AttachTo(USceneComponent* Parent, const FName& SocketName)
{
    // The relative place is kept and read against the new parent from now on, so the world place
    // may jump. A null Parent detaches.
    AttachParent = Parent;
    AttachSocketName = SocketName;
    OnPlacementChanged();
}

FVector USceneComponent::GetSocketLocation(const FName&) const
{
    return GetComponentLocation();
}

FRotator USceneComponent::GetSocketRotation(const FName&) const
{
    return GetComponentRotation();
}

bool USceneComponent::DoesSocketExist(const FName&) const
{
    return false;
}
