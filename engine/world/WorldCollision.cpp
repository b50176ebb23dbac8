#include "world/CollisionMath.h"
#include "world/HitResult.h"
#include "world/PrimitiveComponent.h"
#include "world/World.h"

// The world's swept queries: a linear scan over the registered primitives, each tested with the
// geometry of CollisionMath.

namespace
{
/// How far into a touched body (as the cosine between the move and the way out) a move that starts
/// in contact may point and still count as leaving it: float rounding leaves slides a hair inside.
constexpr float LeavingTolerance = 1e-4f;

bool SweepAgainst(const FVector& Start, const FVector& End, float Radius, const FCollisionShape& Shape,
                  const FVector& Center, FSweepHit& OutHit)
{
    switch (Shape.Kind)
    {
    case FCollisionShape::EKind::Sphere:
        return FCollisionMath::SweepSphereVsSphere(Start, End, Radius, FCollisionSphere{Center, Shape.Radius},
                                                   OutHit);
    case FCollisionShape::EKind::Capsule:
        return FCollisionMath::SweepSphereVsCapsule(
            Start, End, Radius, FCollisionCapsule{Center, Shape.Radius, Shape.HalfHeight}, OutHit);
    case FCollisionShape::EKind::Box:
        return FCollisionMath::SweepSphereVsBox(Start, End, Radius, FCollisionBox{Center, Shape.Extent},
                                                OutHit);
    case FCollisionShape::EKind::None:
        break;
    }
    return false;
}

/// A contact at the start of a move that leads out of the body, or along it, does not stop the move.
bool IsLeavingContact(const FSweepHit& Hit, const FVector& Move)
{
    if (Hit.Time > 0.0f)
    {
        return false;
    }
    const FVector Direction = Move.GetSafeNormal();
    return (Direction | Hit.ImpactNormal) > -LeavingTolerance;
}

void FillHit(FHitResult& OutHit, const FSweepHit& Sweep, const FVector& Start, const FVector& End,
             float Radius, UPrimitiveComponent* Component)
{
    OutHit = FHitResult();
    OutHit.bBlockingHit = true;
    OutHit.bStartPenetrating = Sweep.Time <= 0.0f;
    OutHit.Time = Sweep.Time;
    OutHit.Location = Sweep.Location;
    OutHit.Distance = (Sweep.Location - Start).Size();
    if (OutHit.bStartPenetrating)
    {
        // Along the way out: negative when the centre starts inside the other shape.
        const float CentreHeight = (Start - Sweep.ImpactPoint) | Sweep.ImpactNormal;
        OutHit.PenetrationDepth = FMath::Max(Radius - CentreHeight, 0.0f);
    }
    OutHit.ImpactPoint = Sweep.ImpactPoint;
    OutHit.Normal = Sweep.ImpactNormal;
    OutHit.ImpactNormal = Sweep.ImpactNormal;
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = End;
    OutHit.Component = Component;
    OutHit.Actor = Component->GetOwner();
}

/// The centres, relative to a capsule's centre, of the spheres that stand in for it in a sweep.
int32 CapsuleSphereOffsets(const FCollisionShape& Capsule, float OutOffsets[3])
{
    const float Half = Capsule.HalfHeight - Capsule.Radius;
    if (!(Half > 0.0f))
    {
        OutOffsets[0] = 0.0f;
        return 1;
    }
    // Bottom first: of equally early contacts the feet's wins, which is what floors need.
    OutOffsets[0] = -Half;
    OutOffsets[1] = 0.0f;
    OutOffsets[2] = Half;
    return 3;
}
} // namespace

bool UWorld::SweepSingleByProfile(FHitResult& OutHit, const FVector& Start, const FVector& End, float Radius,
                                  const FName& ProfileName, const AActor* IgnoreActor) const
{
    const FCollisionProfile* Profile = FCollisionProfiles::Find(ProfileName);
    return SweepSphere(OutHit, Start, End, Radius, Profile ? *Profile : FCollisionProfiles::NoCollision(),
                       IgnoreActor);
}

bool UWorld::SweepSphere(FHitResult& OutHit, const FVector& Start, const FVector& End, float Radius,
                         const FCollisionProfile& Profile, const AActor* IgnoreActor) const
{
    if (!Profile.IsQueryEnabled() || Start.ContainsNaN() || End.ContainsNaN() || !(Radius >= 0.0f))
    {
        return false;
    }
    const FVector Move = End - Start;
    FSweepHit Best;
    UPrimitiveComponent* BestComponent = nullptr;
    for (UPrimitiveComponent* Primitive : Primitives)
    {
        const AActor* Owner = Primitive->GetOwner();
        if (!Owner || Owner == IgnoreActor || Owner->IsPendingKillPending() ||
            !Profile.Blocks(Primitive->GetCollisionProfile()))
        {
            continue;
        }
        const FCollisionShape Shape = Primitive->GetCollisionShape();
        FSweepHit Hit;
        if (Shape.IsNone() ||
            !SweepAgainst(Start, End, Radius, Shape, Primitive->GetComponentLocation(), Hit) ||
            IsLeavingContact(Hit, Move))
        {
            continue;
        }
        if (!BestComponent || Hit.Time < Best.Time)
        {
            Best = Hit;
            BestComponent = Primitive;
        }
    }
    if (!BestComponent)
    {
        return false;
    }
    FillHit(OutHit, Best, Start, End, Radius, BestComponent);
    return true;
}

bool UWorld::SweepComponent(FHitResult& OutHit, const UPrimitiveComponent& Mover, const FVector& Start,
                            const FVector& End) const
{
    const FCollisionShape Shape = Mover.GetCollisionShape();
    const FCollisionProfile& Profile = Mover.GetCollisionProfile();
    const AActor* Owner = Mover.GetOwner();
    switch (Shape.Kind)
    {
    case FCollisionShape::EKind::Sphere:
        return SweepSphere(OutHit, Start, End, Shape.Radius, Profile, Owner);
    case FCollisionShape::EKind::Box:
        return SweepSphere(OutHit, Start, End,
                           FMath::Min(Shape.Extent.X, FMath::Min(Shape.Extent.Y, Shape.Extent.Z)), Profile,
                           Owner);
    case FCollisionShape::EKind::None:
        return false;
    case FCollisionShape::EKind::Capsule:
        break;
    }
    float Offsets[3];
    const int32 NumSpheres = CapsuleSphereOffsets(Shape, Offsets);
    bool bHit = false;
    for (int32 Index = 0; Index < NumSpheres; ++Index)
    {
        const FVector Offset(0.0f, 0.0f, Offsets[Index]);
        FHitResult SphereHit;
        if (!SweepSphere(SphereHit, Start + Offset, End + Offset, Shape.Radius, Profile, Owner) ||
            (bHit && !(SphereHit.Time < OutHit.Time)))
        {
            continue;
        }
        OutHit = SphereHit;
        OutHit.Location = SphereHit.Location - Offset;
        OutHit.TraceStart = Start;
        OutHit.TraceEnd = End;
        OutHit.Distance = (OutHit.Location - Start).Size();
        bHit = true;
    }
    return bHit;
}
