#include "engine/core/BitCast.h"
#include "engine/world/CollisionMath.h"
#include "engine/world/HitResult.h"
#include "engine/world/PrimitiveComponent.h"
#include "engine/world/World.h"

// The world's swept queries: the broadphase's candidates near the path (or, for queries it cannot
// narrow, every registered primitive), each tested with the geometry of CollisionMath.

namespace
{
/// How far into a touched body (as the cosine between the move and the way out) a move that starts
/// in contact may point and still count as leaving it: float rounding leaves slides a hair inside.
constexpr float LeavingTolerance = 1e-4f;

/// How much farther than twice a move's own length a gather reaches for the queries the same body
/// makes next (the floor check 2.4 cm below, and rounding). [cm]
constexpr float NextQuerySlack = 4.0f;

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

/// The margin for a query whose largest coordinate or reach is Largest. [cm]
float MarginFor(float Largest)
{
    return 1.0f + 1e-5f * Largest;
}

/// How much farther than the swept sphere's own reach the broadphase looks, in cm: contacts are found
/// in float arithmetic, which may see a touch a rounding error beyond the exact bounds.
float QueryMargin(const FVector& Start, const FVector& End, const FVector& Reach)
{
    float Largest = FMath::Max(Reach.X, FMath::Max(Reach.Y, Reach.Z));
    for (const FVector& Point : {Start, End})
    {
        Largest = FMath::Max(
            Largest, FMath::Max(FMath::Abs(Point.X), FMath::Max(FMath::Abs(Point.Y), FMath::Abs(Point.Z))));
    }
    return MarginFor(Largest);
}

FVector MinOf(const FVector& A, const FVector& B)
{
    return FVector(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y), FMath::Min(A.Z, B.Z));
}

FVector MaxOf(const FVector& A, const FVector& B)
{
    return FVector(FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y), FMath::Max(A.Z, B.Z));
}

bool IsSweepValid(const FVector& Start, const FVector& End, float Radius, const FCollisionProfile& Profile)
{
    return Profile.IsQueryEnabled() && !Start.ContainsNaN() && !End.ContainsNaN() && Radius >= 0.0f;
}

bool IsOutside(const FVector& Min, const FVector& Max, const FVector& QueryMin, const FVector& QueryMax)
{
    return Max.X < QueryMin.X || Min.X > QueryMax.X || Max.Y < QueryMin.Y || Min.Y > QueryMax.Y ||
           Max.Z < QueryMin.Z || Min.Z > QueryMax.Z;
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
    return SweepSphereOf(OutHit, Start, End, Radius, Profile, IgnoreActor, nullptr);
}

bool UWorld::SweepSphereOf(FHitResult& OutHit, const FVector& Start, const FVector& End, float Radius,
                           const FCollisionProfile& Profile, const AActor* IgnoreActor,
                           const UPrimitiveComponent* QueryBody) const
{
    if (!IsSweepValid(Start, End, Radius, Profile))
    {
        return false;
    }
    PrepareSweepBodies(BodiesNear(Start, End, FVector(Radius, Radius, Radius), IgnoreActor, QueryBody),
                       Profile, IgnoreActor);
    FSweepHit Hit;
    int32 Sphere = 0;
    const int32 BestBody = SweepPreparedBodies(Start, End, nullptr, 1, Radius, Hit, Sphere);
    if (BestBody < 0)
    {
        return false;
    }
    FillHit(OutHit, Hit, Start, End, Radius, SweepBodies[BestBody].Primitive);
    return true;
}

void UWorld::RefreshBroadphaseIfStale() const
{
    if (bBroadphaseStale)
    {
        Broadphase.RefreshAll();
        bBroadphaseStale = false;
    }
}

void UWorld::GatherBox(const FVector& Start, const FVector& End, const FVector& Reach, FVector& OutMin,
                       FVector& OutMax)
{
    const FVector Grow = Reach + FVector(1.0f, 1.0f, 1.0f) * QueryMargin(Start, End, Reach);
    OutMin = MinOf(Start, End) - Grow;
    OutMax = MaxOf(Start, End) + Grow;
}

const std::vector<UPrimitiveComponent*>& UWorld::BodiesNear(const FVector& Start, const FVector& End,
                                                            const FVector& Reach, const AActor* IgnoreActor,
                                                            const UPrimitiveComponent* QueryBody) const
{
    if (!bUseBroadphase)
    {
        return Primitives;
    }
    RefreshBroadphaseIfStale();
    FVector Min;
    FVector Max;
    GatherBox(Start, End, Reach, Min, Max);
    // Room for what the same body asks next, from wherever this move may take it: a slide (no longer
    // than the move), the floor below, and the next frame's step of about the same length.
    const FVector Move = End - Start;
    const float Slack =
        2.0f * (FMath::Abs(Move.X) + FMath::Abs(Move.Y) + FMath::Abs(Move.Z)) + NextQuerySlack;
    if (!Broadphase.GatherNear(Min, Max, FVector(Slack, Slack, Slack), IgnoreActor, QueryBody))
    {
        return Primitives;
    }
    return Broadphase.GetCandidates();
}

void UWorld::PrepareSweepBodies(const std::vector<UPrimitiveComponent*>& Candidates,
                                const FCollisionProfile& Profile, const AActor* IgnoreActor) const
{
    SweepBodies.clear();
    for (UPrimitiveComponent* Primitive : Candidates)
    {
        const AActor* Owner = Primitive->GetOwner();
        if (!Owner || Owner == IgnoreActor || Owner->IsPendingKillPending() ||
            !Profile.Blocks(Primitive->GetCollisionProfile()))
        {
            continue;
        }
        const FCollisionShape Shape = Primitive->GetCollisionShape();
        if (Shape.IsNone())
        {
            continue;
        }
        // Filled in place: a copy of a record built field by field waits on each field's store.
        FSweepBody& Body = SweepBodies.emplace_back();
        Body.Primitive = Primitive;
        Body.Shape = Shape;
        Body.Center = Primitive->GetComponentLocation();
        // Bounds that are not finite are never out of reach: the narrow phase answers for them.
        Body.bBounded = FWorldBroadphase::GetBounds(Body.Shape, Body.Center, Body.Min, Body.Max);
    }
}

int32 UWorld::SweepPreparedBodies(const FVector& Start, const FVector& End, const float* OffsetsZ,
                                  int32 NumSpheres, float Radius, FSweepHit& OutHit, int32& OutSphere) const
{
    // Each sphere's path and its reach around it, as plain numbers (nothing to clear per sweep):
    // bodies wholly outside the reach cannot be touched.
    constexpr int32 MaxSpheres = 3;
    struct FPath
    {
        float Start[3];
        float End[3];
        float Move[3];
        float QueryMin[3];
        float QueryMax[3];
    };
    const auto ToVector = [](const float(&V)[3]) { return FVector(V[0], V[1], V[2]); };
    const auto Store = [](float(&Out)[3], const FVector& V)
    {
        Out[0] = V.X;
        Out[1] = V.Y;
        Out[2] = V.Z;
    };
    FPath Paths[MaxSpheres];
    NumSpheres = FMath::Min(NumSpheres, MaxSpheres);
    // Each sphere's QueryMargin, of which the spheres share all but their heights: the paths hold no
    // NaN, so the largest of the parts is the largest of the whole in any order.
    const float Sideways = FMath::Max(FMath::Max(FMath::Abs(Start.X), FMath::Abs(Start.Y)),
                                      FMath::Max(FMath::Abs(End.X), FMath::Abs(End.Y)));
    const float SharedLargest = FMath::Max(Radius, Sideways);
    for (int32 S = 0; S < NumSpheres; ++S)
    {
        const FVector SphereStart = OffsetsZ ? Start + FVector(0.0f, 0.0f, OffsetsZ[S]) : Start;
        const FVector SphereEnd = OffsetsZ ? End + FVector(0.0f, 0.0f, OffsetsZ[S]) : End;
        const float Largest =
            FMath::Max(SharedLargest, FMath::Max(FMath::Abs(SphereStart.Z), FMath::Abs(SphereEnd.Z)));
        const float Reach = Radius + MarginFor(Largest);
        Store(Paths[S].Start, SphereStart);
        Store(Paths[S].End, SphereEnd);
        Store(Paths[S].Move, SphereEnd - SphereStart);
        Store(Paths[S].QueryMin, MinOf(SphereStart, SphereEnd) - FVector(Reach, Reach, Reach));
        Store(Paths[S].QueryMax, MaxOf(SphereStart, SphereEnd) + FVector(Reach, Reach, Reach));
    }
    // The first contact of all, of equal ones the lower sphere's, then the earlier body's: what
    // sweeping each sphere alone and keeping the lowest of the earliest gives.
    int32 BestBody = -1;
    for (int32 Index = 0; Index < static_cast<int32>(SweepBodies.size()); ++Index)
    {
        const FSweepBody& Body = SweepBodies[Index];
        for (int32 S = 0; S < NumSpheres; ++S)
        {
            const FPath& Path = Paths[S];
            FSweepHit Hit;
            if ((bUseBroadphase && Body.bBounded &&
                 IsOutside(Body.Min, Body.Max, ToVector(Path.QueryMin), ToVector(Path.QueryMax))) ||
                !SweepAgainst(ToVector(Path.Start), ToVector(Path.End), Radius, Body.Shape, Body.Center,
                              Hit) ||
                IsLeavingContact(Hit, ToVector(Path.Move)))
            {
                continue;
            }
            if (BestBody < 0 || Hit.Time < OutHit.Time || (Hit.Time == OutHit.Time && S < OutSphere))
            {
                OutHit = Hit;
                BestBody = Index;
                OutSphere = S;
            }
        }
    }
    return BestBody;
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
        return SweepSphereOf(OutHit, Start, End, Shape.Radius, Profile, Owner, &Mover);
    case FCollisionShape::EKind::Box:
        return SweepSphereOf(OutHit, Start, End,
                             FMath::Min(Shape.Extent.X, FMath::Min(Shape.Extent.Y, Shape.Extent.Z)), Profile,
                             Owner, &Mover);
    case FCollisionShape::EKind::None:
        return false;
    case FCollisionShape::EKind::Capsule:
        break;
    }
    float Offsets[3];
    const int32 NumSpheres = CapsuleSphereOffsets(Shape, Offsets);
    // One gather for the three spheres: the bodies near the whole capsule's path.
    const float Half = FMath::Max(Offsets[0], -Offsets[0]);
    const bool bValid = IsSweepValid(Start, End, Shape.Radius, Profile) && FMath::IsFinite(Half);
    const FVector Reach(Shape.Radius, Shape.Radius, Shape.Radius + Half);
    // The same sweep among the same unchanged bodies has the same answer.
    FSweepMemo* Memo = nullptr;
    FHitResult* MemoHit = nullptr;
    if (bValid && bUseBroadphase)
    {
        RefreshBroadphaseIfStale();
        const int32 Index = Broadphase.IndexOf(Mover);
        if (Index >= 0 && size_t(Index) < SweepMemos.size())
        {
            Memo = &SweepMemos[size_t(Index)];
            MemoHit = &SweepMemoHits[size_t(Index)];
        }
        const bool bSameSweep = Memo && Memo->Stamp != 0 && Memo->Start.BitwiseEquals(Start) &&
                                Memo->End.BitwiseEquals(End) && SameBits(Memo->Radius, Shape.Radius) &&
                                SameBits(Memo->HalfHeight, Shape.HalfHeight) && Memo->Profile == &Profile &&
                                Memo->Owner == Owner;
        if (bSameSweep)
        {
            FVector Min;
            FVector Max;
            GatherBox(Start, End, Reach, Min, Max);
            if (Broadphase.KeptStamp(Mover, Min, Max, Owner) == Memo->Stamp)
            {
                if (Memo->bHit)
                {
                    OutHit = *MemoHit;
                }
                return Memo->bHit;
            }
        }
    }
    PrepareSweepBodies(bValid ? BodiesNear(Start, End, Reach, Owner, &Mover) : Primitives, Profile, Owner);
    const uint64 Stamp = bValid && bUseBroadphase ? Broadphase.GetLastStamp() : 0;
    // The spheres whose paths can be swept, bottom first. A valid path moved by a finite offset stays
    // valid: only the parts of an invalid one need a look each.
    float SphereOffsets[3];
    int32 NumValid = 0;
    for (int32 Index = 0; Index < NumSpheres; ++Index)
    {
        const FVector Offset(0.0f, 0.0f, Offsets[Index]);
        if (bValid || IsSweepValid(Start + Offset, End + Offset, Shape.Radius, Profile))
        {
            SphereOffsets[NumValid++] = Offsets[Index];
        }
    }
    FSweepHit Best;
    int32 BestSphere = 0;
    const int32 BestBody =
        SweepPreparedBodies(Start, End, SphereOffsets, NumValid, Shape.Radius, Best, BestSphere);
    const FVector BestOffset(0.0f, 0.0f, BestBody >= 0 ? SphereOffsets[BestSphere] : 0.0f);
    if (Memo)
    {
        // The hit, when there is one, is kept below once it is filled in.
        Memo->Start = Start;
        Memo->End = End;
        Memo->Radius = Shape.Radius;
        Memo->HalfHeight = Shape.HalfHeight;
        Memo->Profile = &Profile;
        Memo->Owner = Owner;
        Memo->Stamp = Stamp;
        Memo->bHit = BestBody >= 0;
    }
    if (BestBody < 0)
    {
        return false;
    }
    FillHit(OutHit, Best, Start + BestOffset, End + BestOffset, Shape.Radius,
            SweepBodies[BestBody].Primitive);
    OutHit.Location = Best.Location - BestOffset;
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = End;
    OutHit.Distance = (OutHit.Location - Start).Size();
    if (MemoHit)
    {
        *MemoHit = OutHit;
    }
    return true;
}
