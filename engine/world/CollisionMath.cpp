#include "engine/world/CollisionMath.h"

// Every sweep shrinks the moving sphere to its centre and grows the other shape by its radius, then
// finds when the centre's path first enters the grown shape.

namespace
{
float& Axis(FVector& V, int32 Index)
{
    return Index == 0 ? V.X : (Index == 1 ? V.Y : V.Z);
}

float Axis(const FVector& V, int32 Index)
{
    return Index == 0 ? V.X : (Index == 1 ? V.Y : V.Z);
}

bool IsSize(float Value)
{
    return FMath::IsFinite(Value) && Value >= 0.0f;
}

bool IsValid(const FCollisionSphere& Sphere)
{
    return !Sphere.Center.ContainsNaN() && IsSize(Sphere.Radius);
}

bool IsValidMove(const FVector& Start, const FVector& End, float Radius)
{
    return IsValid(FCollisionSphere{Start, Radius}) && !End.ContainsNaN();
}

bool IsValid(const FCollisionCapsule& Capsule)
{
    return !Capsule.Center.ContainsNaN() && IsSize(Capsule.Radius) && IsSize(Capsule.HalfHeight);
}

bool IsValid(const FCollisionBox& Box)
{
    return !Box.Center.ContainsNaN() && IsSize(Box.Extent.X) && IsSize(Box.Extent.Y) && IsSize(Box.Extent.Z);
}

/// Unit vector along Direction, or Fallback when Direction is too short to have one.
FVector DirectionOr(const FVector& Direction, const FVector& Fallback)
{
    const FVector Unit = Direction.GetSafeNormal();
    return Unit.IsZero() ? Fallback : Unit;
}

/// The way out when the geometry gives none: back along the move, or up when there is no move.
FVector FallbackNormal(const FVector& Move)
{
    return DirectionOr(-Move, FVector::UpVector);
}

float SegmentHalfLength(const FCollisionCapsule& Capsule)
{
    return FMath::Max(Capsule.HalfHeight - Capsule.Radius, 0.0f);
}

FVector ClosestOnSegment(const FCollisionCapsule& Capsule, const FVector& Point)
{
    const float Half = SegmentHalfLength(Capsule);
    const FVector& C = Capsule.Center;
    return {C.X, C.Y, C.Z + FMath::Clamp(Point.Z - C.Z, -Half, Half)};
}

FVector ClosestOnBox(const FVector& Local, const FVector& Extent)
{
    return {FMath::Clamp(Local.X, -Extent.X, Extent.X), FMath::Clamp(Local.Y, -Extent.Y, Extent.Y),
            FMath::Clamp(Local.Z, -Extent.Z, Extent.Z)};
}

/// First t in [0, 1] at which Start + Move * t lies in the ball of radius R about the origin; 0 when
/// Start already does.
bool SweepPointVsBall(const FVector& Start, const FVector& Move, float R, float& OutT)
{
    const float RSquared = R * R;
    if ((Start | Start) <= RSquared)
    {
        OutT = 0.0f;
        return true;
    }
    const float A = Move | Move;
    const float B = Start | Move;
    if (!(A > 0.0f) || !(B < 0.0f))
    {
        return false; // not moving, or not closing in
    }
    // The half chord comes from the point of closest approach rather than from B^2 - A C, which
    // cancels badly on near grazes.
    const float TClosest = -B / A;
    const FVector Closest = Start + Move * TClosest;
    const float HalfChordSquared = RSquared - (Closest | Closest);
    if (!(HalfChordSquared >= 0.0f))
    {
        return false;
    }
    // Rounding can put a contact at the very start or end of the move a hair outside it.
    OutT = FMath::Max(TClosest - FMath::Sqrt(HalfChordSquared / A), 0.0f);
    if (OutT <= 1.0f)
    {
        return true;
    }
    OutT = 1.0f;
    return ((Start + Move) | (Start + Move)) <= RSquared;
}

/// The same against the capsule of radius R around the segment along axis AxisIndex through the origin.
bool SweepPointVsAxisCapsule(const FVector& Start, const FVector& Move, int32 AxisIndex, float HalfLength,
                             float R, float& OutT)
{
    FVector FlatStart = Start;
    FVector FlatMove = Move;
    Axis(FlatStart, AxisIndex) = 0.0f;
    Axis(FlatMove, AxisIndex) = 0.0f;
    float T = 0.0f;
    if (!SweepPointVsBall(FlatStart, FlatMove, R, T))
    {
        return false; // misses the infinite cylinder, which holds the capsule
    }
    const float Along = Axis(Start, AxisIndex) + Axis(Move, AxisIndex) * T;
    if (FMath::Abs(Along) <= HalfLength)
    {
        OutT = T;
        return true;
    }
    // A path entering the cylinder beyond one end meets that end's cap first, or nothing.
    FVector CapCenter = FVector::ZeroVector;
    Axis(CapCenter, AxisIndex) = Along > 0.0f ? HalfLength : -HalfLength;
    return SweepPointVsBall(Start - CapCenter, Move, R, OutT);
}

/// Whether a path from Start along Move keeps farther than R from the axis AxisIndex along one of the
/// other two axes, with room to spare for rounding: then SweepPointVsAxisCapsule about that axis misses,
/// and need not run. A sphere sliding over a large box is far from most of its edges.
bool StaysClearAcross(const FVector& Start, const FVector& Move, int32 AxisIndex, float R)
{
    // Well beyond the few ulps by which the capsule test may see a contact past R.
    const float Clear = R * 1.001f + 0.01f;
    for (const int32 Across : {(AxisIndex + 1) % 3, (AxisIndex + 2) % 3})
    {
        const float From = Axis(Start, Across);
        const float To = From + Axis(Move, Across);
        if (FMath::Min(From, To) > Clear || FMath::Max(From, To) < -Clear)
        {
            return true;
        }
    }
    return false;
}

/// The same against the box [-Extent, Extent], by slabs.
bool SweepPointVsBox(const FVector& Start, const FVector& Move, const FVector& Extent, float& OutT)
{
    float TEnter = 0.0f;
    float TExit = 1.0f;
    for (int32 I = 0; I < 3; ++I)
    {
        const float S = Axis(Start, I);
        const float D = Axis(Move, I);
        const float E = Axis(Extent, I);
        if (D == 0.0f)
        {
            if (FMath::Abs(S) > E)
            {
                return false;
            }
            continue;
        }
        const float T0 = (-E - S) / D;
        const float T1 = (E - S) / D;
        TEnter = FMath::Max(TEnter, FMath::Min(T0, T1));
        TExit = FMath::Min(TExit, FMath::Max(T0, T1));
        if (TEnter > TExit)
        {
            return false;
        }
    }
    OutT = TEnter;
    return true;
}

/// SweepPointVsBox for a move along Z alone (its X and Y are zero), step for step.
bool SweepPointVsBoxAlongZ(const FVector& Start, float MoveZ, const FVector& Extent, float& OutT)
{
    if (FMath::Abs(Start.X) > Extent.X || FMath::Abs(Start.Y) > Extent.Y)
    {
        return false;
    }
    if (MoveZ == 0.0f)
    {
        if (FMath::Abs(Start.Z) > Extent.Z)
        {
            return false;
        }
        OutT = 0.0f;
        return true;
    }
    const float T0 = (-Extent.Z - Start.Z) / MoveZ;
    const float T1 = (Extent.Z - Start.Z) / MoveZ;
    const float TEnter = FMath::Max(0.0f, FMath::Min(T0, T1));
    const float TExit = FMath::Min(1.0f, FMath::Max(T0, T1));
    if (TEnter > TExit)
    {
        return false;
    }
    OutT = TEnter;
    return true;
}

/// Whether Offset, the distance along one axis from a box face's edge lines, keeps clear of them as
/// StaysClearAcross sees it for a path that does not move along that axis.
bool IsClearOf(float Offset, float Clear)
{
    return Offset > Clear || Offset < -Clear;
}

/// Normal and surface point for a sphere centred at Local, in box space; Move gives the way out when
/// the centre is on or in the box (see FallbackNormal).
void BoxContact(const FVector& Local, const FVector& Extent, const FVector& Move, FVector& OutNormal,
                FVector& OutPoint)
{
    OutPoint = ClosestOnBox(Local, Extent);
    OutNormal = (Local - OutPoint).GetSafeNormal();
    if (!OutNormal.IsZero())
    {
        return;
    }
    // The centre is on or in the box: leave through the nearest face.
    const FVector Fallback = FallbackNormal(Move);
    int32 Best = 2;
    for (int32 I = 0; I < 2; ++I)
    {
        const float Depth = Axis(Extent, I) - FMath::Abs(Axis(Local, I));
        const float BestDepth = Axis(Extent, Best) - FMath::Abs(Axis(Local, Best));
        const bool bTieFavoursI =
            Depth == BestDepth && FMath::Abs(Axis(Fallback, I)) > FMath::Abs(Axis(Fallback, Best));
        if (Depth < BestDepth || bTieFavoursI)
        {
            Best = I;
        }
    }
    const float Offset = Axis(Local, Best);
    const float Sign =
        Offset != 0.0f ? (Offset > 0.0f ? 1.0f : -1.0f) : (Axis(Fallback, Best) < 0.0f ? -1.0f : 1.0f);
    OutNormal = FVector::ZeroVector;
    Axis(OutNormal, Best) = Sign;
    Axis(OutPoint, Best) = Sign * Axis(Extent, Best);
}

/// Extreme but finite inputs can still overflow on the way (a move too long for a float, an impact point
/// beyond the largest one); no such result leaves this file.
bool WriteHit(float Time, const FVector& ImpactPoint, const FVector& Normal, const FVector& Location,
              FSweepHit& OutHit)
{
    if (!(Time >= 0.0f && Time <= 1.0f) || ImpactPoint.ContainsNaN() || Normal.ContainsNaN() ||
        Location.ContainsNaN())
    {
        return false;
    }
    OutHit = {Time, ImpactPoint, Normal, Location};
    return true;
}
} // namespace

namespace CollisionMathDetail
{
float SweepTimeVsRoundedBox(const FVector& Local, const FVector& Move, const FVector& Extent, float Radius)
{
    float T = 0.0f;
    // The rounded box lies inside the box grown by the radius on every axis: missing that is missing.
    if (!SweepPointVsBox(Local, Move, Extent + FVector(Radius, Radius, Radius), T))
    {
        return 2.0f;
    }
    // The rounded box is the union of three slabs, each the box grown along one axis, and twelve edge
    // capsules, which carry the corner balls; first contact is the earliest entry into any of them.
    float Time = 2.0f;
    for (int32 K = 0; K < 3; ++K)
    {
        FVector Slab = Extent;
        Axis(Slab, K) += Radius;
        if (SweepPointVsBox(Local, Move, Slab, T))
        {
            Time = FMath::Min(Time, T);
        }
        for (int32 Edge = 0; Edge < 4; ++Edge)
        {
            FVector EdgeCenter = Extent;
            Axis(EdgeCenter, K) = 0.0f;
            Axis(EdgeCenter, (K + 1) % 3) *= (Edge & 1) ? 1.0f : -1.0f;
            Axis(EdgeCenter, (K + 2) % 3) *= (Edge & 2) ? 1.0f : -1.0f;
            const FVector FromEdge = Local - EdgeCenter;
            if (StaysClearAcross(FromEdge, Move, K, Radius))
            {
                continue;
            }
            if (SweepPointVsAxisCapsule(FromEdge, Move, K, Axis(Extent, K), Radius, T))
            {
                Time = FMath::Min(Time, T);
            }
        }
    }
    return Time;
}

bool SweepAlongZClearOfEdges(const FVector& Local, float MoveZ, const FVector& Extent, float Radius,
                             float& OutTime)
{
    // The same margin as StaysClearAcross, offsets from the edges as FromEdge has them.
    const float Clear = Radius * 1.001f + 0.01f;
    if (!IsClearOf(Local.X - Extent.X, Clear) || !IsClearOf(Local.X - -Extent.X, Clear) ||
        !IsClearOf(Local.Y - Extent.Y, Clear) || !IsClearOf(Local.Y - -Extent.Y, Clear))
    {
        return false;
    }
    OutTime = 2.0f;
    float T = 0.0f;
    if (!SweepPointVsBoxAlongZ(Local, MoveZ, Extent + FVector(Radius, Radius, Radius), T))
    {
        return true;
    }
    for (int32 K = 0; K < 3; ++K)
    {
        FVector Slab = Extent;
        Axis(Slab, K) += Radius;
        if (SweepPointVsBoxAlongZ(Local, MoveZ, Slab, T))
        {
            OutTime = FMath::Min(OutTime, T);
        }
    }
    return true;
}
} // namespace CollisionMathDetail

bool FCollisionMath::SweepSphereVsSphere(const FVector& Start, const FVector& End, float Radius,
                                         const FCollisionSphere& Other, FSweepHit& OutHit)
{
    float Time = 0.0f;
    if (!IsValidMove(Start, End, Radius) || !IsValid(Other) ||
        !SweepPointVsBall(Start - Other.Center, End - Start, Radius + Other.Radius, Time))
    {
        return false;
    }
    const FVector Location = Start + (End - Start) * Time;
    const FVector Normal = DirectionOr(Location - Other.Center, FallbackNormal(End - Start));
    return WriteHit(Time, Other.Center + Normal * Other.Radius, Normal, Location, OutHit);
}

bool FCollisionMath::SweepSphereVsCapsule(const FVector& Start, const FVector& End, float Radius,
                                          const FCollisionCapsule& Capsule, FSweepHit& OutHit)
{
    float Time = 0.0f;
    const FVector Move = End - Start;
    if (!IsValidMove(Start, End, Radius) || !IsValid(Capsule) ||
        !SweepPointVsAxisCapsule(Start - Capsule.Center, Move, 2, SegmentHalfLength(Capsule),
                                 Radius + Capsule.Radius, Time))
    {
        return false;
    }
    const FVector Location = Start + (End - Start) * Time;
    FVector Core = ClosestOnSegment(Capsule, Location);
    const FVector Sideways = DirectionOr(FVector(-Move.X, -Move.Y, 0.0f), FallbackNormal(Move));
    const FVector Normal = DirectionOr(Location - Core, Sideways);
    if (Normal.X == 0.0f && Normal.Y == 0.0f)
    {
        // Straight up or down: out through that cap, also when the centre was on the axis.
        const float Half = SegmentHalfLength(Capsule);
        Core.Z = Capsule.Center.Z + (Normal.Z > 0.0f ? Half : -Half);
    }
    return WriteHit(Time, Core + Normal * Capsule.Radius, Normal, Location, OutHit);
}

bool FCollisionMath::SweepSphereVsBox(const FVector& Start, const FVector& End, float Radius,
                                      const FCollisionBox& Box, FSweepHit& OutHit)
{
    if (!IsValidMove(Start, End, Radius) || !IsValid(Box))
    {
        return false;
    }
    const FVector Move = End - Start;
    const FVector Local = Start - Box.Center;
    const FVector& Extent = Box.Extent;
    float Time = 2.0f;
    // A move straight up or down far from the edges (a floor check) meets only the faces' slabs.
    if (Move.X != 0.0f || Move.Y != 0.0f ||
        !CollisionMathDetail::SweepAlongZClearOfEdges(Local, Move.Z, Extent, Radius, Time))
    {
        Time = CollisionMathDetail::SweepTimeVsRoundedBox(Local, Move, Extent, Radius);
    }
    if (Time > 1.0f)
    {
        return false;
    }
    const FVector Location = Start + (End - Start) * Time;
    FVector Normal;
    FVector Point;
    BoxContact(Location - Box.Center, Extent, Move, Normal, Point);
    return WriteHit(Time, Box.Center + Point, Normal, Location, OutHit);
}

bool FCollisionMath::OverlapSphereSphere(const FCollisionSphere& Sphere, const FCollisionSphere& Other)
{
    return IsValid(Sphere) && IsValid(Other) &&
           FVector::DistSquared(Sphere.Center, Other.Center) <= FMath::Square(Sphere.Radius + Other.Radius);
}

bool FCollisionMath::OverlapSphereCapsule(const FCollisionSphere& Sphere, const FCollisionCapsule& Capsule)
{
    return IsValid(Sphere) && IsValid(Capsule) &&
           FVector::DistSquared(Sphere.Center, ClosestOnSegment(Capsule, Sphere.Center)) <=
               FMath::Square(Sphere.Radius + Capsule.Radius);
}

bool FCollisionMath::OverlapSphereBox(const FCollisionSphere& Sphere, const FCollisionBox& Box)
{
    const FVector Local = Sphere.Center - Box.Center;
    return IsValid(Sphere) && IsValid(Box) &&
           FVector::DistSquared(Local, ClosestOnBox(Local, Box.Extent)) <= FMath::Square(Sphere.Radius);
}
