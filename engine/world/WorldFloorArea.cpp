#include "engine/core/BitCast.h"
#include "engine/world/PrimitiveComponent.h"
#include "engine/world/World.h"

// Floor checks known without a sweep. A character walking across a flat floor checks from the same
// height every frame. While all that its check may meet is the floor's top face, away from the face's
// edges, the check meets it at a time set by the heights alone (the box sweep's slabs along Z, see
// CollisionMathDetail::SweepAlongZClearOfEdges), with the normal straight up: the same contact
// wherever in the area it starts.

namespace
{
/// How far the area reaches from where it was found, along X and along Y. [cm]
constexpr float AreaReach = 48.0f;
/// Room for rounding between the sweeps in the area and the bounds worked out for them here: far more
/// than float arithmetic leaves on coordinates up to MaxCoordinate. [cm]
constexpr float Tolerance = 1.0f;
/// Sweeps and boxes farther from the origin than this are left to the sweep. [cm]
constexpr float MaxCoordinate = 1e6f;

bool IsNearOrigin(const FVector& V)
{
    return FMath::Abs(V.X) <= MaxCoordinate && FMath::Abs(V.Y) <= MaxCoordinate &&
           FMath::Abs(V.Z) <= MaxCoordinate;
}

bool IsInArea(const FFloorArea& Area, const FVector& Place)
{
    return Area.MinX <= Place.X && Place.X <= Area.MaxX && Area.MinY <= Place.Y && Place.Y <= Area.MaxY;
}

/// A capsule's sweep straight down, from and to places near the origin.
bool IsCapsuleSweepDown(const FCollisionShape& Shape, const FVector& Start, const FVector& End)
{
    return Shape.Kind == FCollisionShape::EKind::Capsule && Shape.Radius >= 1.0f &&
           Shape.HalfHeight >= 0.0f && Shape.HalfHeight <= MaxCoordinate && SameBits(Start.X, End.X) &&
           SameBits(Start.Y, End.Y) && End.Z < Start.Z && IsNearOrigin(Start) && IsNearOrigin(End);
}

/// The reach around a sweep's path of a gather that holds the gathers of the same sweep started up to
/// AreaReach away along X and Y (whose reach is the capsule's radius, and its half height along Z).
FVector GatherReach(const FCollisionShape& Shape)
{
    const float Wide = Shape.Radius + AreaReach + Tolerance;
    return FVector(Wide, Wide, FMath::Max(Shape.HalfHeight, Shape.Radius) + Tolerance);
}
} // namespace

const UWorld::FSweepBody* UWorld::FindFloorAlone(const UPrimitiveComponent& Mover, const FVector& Start,
                                                 const FVector& End, const FCollisionShape& Shape,
                                                 uint64& OutStamp) const
{
    const AActor* Owner = Mover.GetOwner();
    const std::vector<UPrimitiveComponent*>& Candidates =
        BodiesNear(Start, End, GatherReach(Shape), Owner, &Mover);
    OutStamp = Broadphase.GetLastStamp();
    // More than the floor, the mover's own bodies and one more: not alone. (Room for so many, kept from
    // the first floor area on: a frame never allocates for them.)
    constexpr size_t MaxCandidates = 4;
    if (Candidates.size() > MaxCandidates)
    {
        return nullptr;
    }
    SweepBodies.reserve(MaxCandidates);
    PrepareSweepBodies(Candidates, Mover.GetCollisionProfile(), Owner);
    if (SweepBodies.size() != 1)
    {
        return nullptr;
    }
    const FSweepBody& Floor = SweepBodies[0];
    return Floor.Shape.Kind == FCollisionShape::EKind::Box && Floor.bBounded && IsNearOrigin(Floor.Min) &&
                   IsNearOrigin(Floor.Max)
               ? &Floor
               : nullptr;
}

bool UWorld::FindFloorArea(const UPrimitiveComponent& Mover, const FVector& Start, const FVector& End,
                           const FHitResult& Hit, FFloorArea& OutArea) const
{
    OutArea = FFloorArea();
    const FCollisionShape Shape = Mover.GetCollisionShape();
    // A contact on the way down, not at the start (where the way out would depend on the place).
    if (!bUseBroadphase || !IsCapsuleSweepDown(Shape, Start, End) || !Hit.bBlockingHit ||
        Hit.bStartPenetrating || !(Hit.Time > 0.0f) || !Hit.ImpactNormal.BitwiseEquals(FVector::UpVector))
    {
        return false;
    }
    uint64 Stamp = 0;
    const FSweepBody* Floor = FindFloorAlone(Mover, Start, End, Shape, Stamp);
    if (!Floor || Floor->Primitive != Hit.Component)
    {
        return false;
    }
    // Clear of the face's edges by more than the box sweep asks for.
    const float Clear = Shape.Radius * 1.001f + 0.01f + Tolerance;
    FFloorArea Area;
    Area.MinX = FMath::Max(Start.X - AreaReach, Floor->Min.X + Clear);
    Area.MinY = FMath::Max(Start.Y - AreaReach, Floor->Min.Y + Clear);
    Area.MaxX = FMath::Min(Start.X + AreaReach, Floor->Max.X - Clear);
    Area.MaxY = FMath::Min(Start.Y + AreaReach, Floor->Max.Y - Clear);
    if (!IsInArea(Area, Start))
    {
        return false;
    }
    Area.bKnown = true;
    Area.Stamp = Stamp;
    Area.StartZ = Start.Z;
    Area.EndZ = End.Z;
    Area.Radius = Shape.Radius;
    Area.HalfHeight = Shape.HalfHeight;
    Area.Profile = &Mover.GetCollisionProfile();
    Area.Owner = Mover.GetOwner();
    Area.OriginX = Start.X;
    Area.OriginY = Start.Y;
    GatherBox(Start, End, GatherReach(Shape), Area.GatherMin, Area.GatherMax);
    Area.FloorCenter = Floor->Center;
    Area.FloorExtent = Floor->Shape.Extent;
    Area.Time = Hit.Time;
    Area.FloorBody = Broadphase.IndexOf(*Floor->Primitive);
    OutArea = Area;
    return true;
}

bool UWorld::IsInFloorArea(const UPrimitiveComponent& Mover, const FVector& Start, const FVector& End,
                           FFloorArea& Area, bool bBodiesNearChecked) const
{
    return Area.bKnown && SameBits(Start.Z, Area.StartZ) && SameBits(End.Z, Area.EndZ) &&
           SameBits(Start.X, End.X) && SameBits(Start.Y, End.Y) && IsInArea(Area, Start) &&
           (bBodiesNearChecked ? IsSameQueryAsFound(Mover, Area) : AreBodiesNearAsFound(Mover, Area));
}

bool UWorld::IsMoveClearInFloorArea(const UPrimitiveComponent& Mover, const FVector& Start,
                                    const FVector& End, FFloorArea& Area) const
{
    // The floor check met the face after a start clear of it (Time > 0): at that height each of the
    // capsule's spheres keeps above the face's slab, and a level move misses the box wherever it goes.
    return Area.bKnown && SameBits(Start.Z, Area.StartZ) && SameBits(End.Z, Area.StartZ) &&
           IsInArea(Area, Start) && IsInArea(Area, End) && AreBodiesNearAsFound(Mover, Area);
}

bool UWorld::IsSameQueryAsFound(const UPrimitiveComponent& Mover, const FFloorArea& Area) const
{
    const FCollisionShape Shape = Mover.GetCollisionShape();
    return bUseBroadphase && Shape.Kind == FCollisionShape::EKind::Capsule &&
           SameBits(Shape.Radius, Area.Radius) && SameBits(Shape.HalfHeight, Area.HalfHeight) &&
           &Mover.GetCollisionProfile() == Area.Profile && Mover.GetOwner() == Area.Owner;
}

bool UWorld::AreBodiesNearAsFound(const UPrimitiveComponent& Mover, FFloorArea& Area) const
{
    if (!IsSameQueryAsFound(Mover, Area))
    {
        return false;
    }
    const FCollisionShape Shape = Mover.GetCollisionShape();
    RefreshBroadphaseIfStale();
    if (Area.Stamp != 0 &&
        Broadphase.KeptStamp(Mover, Area.GatherMin, Area.GatherMax, Area.Owner) == Area.Stamp)
    {
        return true;
    }
    // Only bodies away from the area changed (in a crowd, the neighbours walking in the same cells): the
    // floor is still all that is near, as it was.
    if (Broadphase.IsAloneNear(Mover, Area.GatherMin, Area.GatherMax, Area.Owner, Area.FloorBody, Area.Stamp))
    {
        return true;
    }
    // Something near may have changed: the floor must be all that blocks near the area still, as it was.
    const FSweepBody* Floor =
        FindFloorAlone(Mover, FVector(Area.OriginX, Area.OriginY, Area.StartZ),
                       FVector(Area.OriginX, Area.OriginY, Area.EndZ), Shape, Area.Stamp);
    if (!Floor || !Floor->Center.BitwiseEquals(Area.FloorCenter) ||
        !Floor->Shape.Extent.BitwiseEquals(Area.FloorExtent))
    {
        Area = FFloorArea();
        return false;
    }
    Area.FloorBody = Broadphase.IndexOf(*Floor->Primitive);
    return true;
}
