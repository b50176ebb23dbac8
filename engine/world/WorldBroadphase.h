#pragma once

#include "engine/core/Vector.h"
#include "engine/world/CollisionShape.h"

#include <vector>

class AActor;
class UPrimitiveComponent;

/// The world's broadphase: a spatial hash of the registered bodies' bounds in the XY plane, so that a
/// swept query tests only the bodies near its path. It narrows, it never decides: the world's narrow
/// phase runs on what Gather returns, in registration order, exactly as over every body.
///
/// Bodies stay in their cells as they move: the owner calls Update when a body's place or size
/// changes, and RefreshAll once a frame to catch fields written directly. Bodies too large for a few
/// cells, attached to a parent (which moves them without notice) or with bounds that are not finite
/// are kept in a list that every query tests. Bodies without a shape are never candidates: their
/// narrow phase cannot hit. Nothing allocates after a body is added, except the next Add.
class FWorldBroadphase
{
public:
    FWorldBroadphase() = default;
    FWorldBroadphase(const FWorldBroadphase&) = delete;
    FWorldBroadphase& operator=(const FWorldBroadphase&) = delete;

    /// Adds a body after every body added before it (the order of Gather). Once is enough.
    void Add(UPrimitiveComponent& Primitive);
    void Remove(UPrimitiveComponent& Primitive);
    /// Moves a body to the cells of its current bounds.
    void Update(UPrimitiveComponent& Primitive);
    /// Update for every body.
    void RefreshAll();
    /// Forgets every body.
    void Clear();

    /// Collects the bodies whose bounds may meet the box [Min, Max], in the order they were added,
    /// into GetCandidates. False, with nothing collected, when the box is too large for the grid to
    /// help or not finite: the caller then tests every body.
    bool Gather(const FVector& Min, const FVector& Max);
    /// Gather, for a query whose narrow phase skips every body of QueryOwner (and bodies with no owner),
    /// answered from the last such gather while it still holds: the box lies inside the box that
    /// gather covered and no body of another owner was added, removed or moved to other bounds since.
    /// A fresh gather covers the box grown by Slack on every side, so that the queries a move makes
    /// next (a slide, the floor below) are answered from it. The candidates are those Gather gives,
    /// less at most bodies of QueryOwner. [Slack in cm, >= 0]
    bool GatherNear(const FVector& Min, const FVector& Max, const FVector& Slack, const AActor* QueryOwner);
    const std::vector<UPrimitiveComponent*>& GetCandidates() const { return Candidates; }

    int32 NumBodies() const { return NumLive; }

    /// A shape's axis-aligned bounds at Center; false for no shape, or for bounds that are not finite
    /// or beyond the grid's reach. [cm]
    static bool GetBounds(const FCollisionShape& Shape, const FVector& Center, FVector& OutMin,
                          FVector& OutMax)
    {
        FVector Half;
        if (!HalfSize(Shape, Half))
        {
            return false;
        }
        OutMin = Center - Half;
        OutMax = Center + Half;
        return IsHashable(OutMin.X, OutMax.X) && IsHashable(OutMin.Y, OutMax.Y) &&
               IsHashable(OutMin.Z, OutMax.Z);
    }

private:
    /// Bounds beyond this many cm from the origin are not hashed (cell indices would overflow).
    static constexpr float MaxCoordinate = 1e9f;
    static bool IsHashable(float Min, float Max)
    {
        return Min >= -MaxCoordinate && Max <= MaxCoordinate && Min <= Max;
    }
    /// Half the size of the body's bounds along each axis, or false when it has no shape to hit.
    static bool HalfSize(const FCollisionShape& Shape, FVector& OutHalf)
    {
        switch (Shape.Kind)
        {
        case FCollisionShape::EKind::Sphere:
            OutHalf = FVector(Shape.Radius, Shape.Radius, Shape.Radius);
            return true;
        case FCollisionShape::EKind::Capsule:
            // A capsule no taller than its width is a ball of its radius.
            OutHalf = FVector(Shape.Radius, Shape.Radius, FMath::Max(Shape.HalfHeight, Shape.Radius));
            return true;
        case FCollisionShape::EKind::Box:
            OutHalf = Shape.Extent;
            return true;
        case FCollisionShape::EKind::None:
            break;
        }
        return false;
    }

    enum class EPlace : uint8
    {
        Nowhere,
        Grid,
        Always,
    };

    struct FCellRect
    {
        int32 MinX = 0;
        int32 MinY = 0;
        int32 MaxX = -1;
        int32 MaxY = -1;
        bool operator==(const FCellRect&) const = default;
    };

    struct FBody
    {
        UPrimitiveComponent* Primitive = nullptr;
        /// Order of Add; Gather sorts by it.
        uint64 Sequence = 0;
        EPlace Place = EPlace::Nowhere;
        FCellRect Cells;
        /// Index in AlwaysBodies while Place is Always.
        int32 AlwaysIndex = -1;
        /// The body's bounds when it was last updated; only when bBounded (not for attached bodies,
        /// whose parents move them, nor for bounds that are not finite). [cm]
        FVector Min;
        FVector Max;
        bool bBounded = false;
        /// The last query that collected the body, to collect it once.
        uint32 Stamp = 0;
    };

    /// One body in one cell's bucket, in a singly linked list.
    struct FNode
    {
        int32 Body = -1;
        int32 Next = -1;
    };

    struct FCandidate
    {
        uint64 Sequence = 0;
        int32 Body = -1;
        bool operator<(const FCandidate& Other) const { return Sequence < Other.Sequence; }
    };

    /// Update for the live body at Index.
    void UpdateBody(int32 Index);
    void PlaceBody(int32 BodyIndex, EPlace Place, const FCellRect& Cells);
    void SetBounds(int32 BodyIndex, const FVector& Min, const FVector& Max, bool bBounded);
    void Unplace(int32 BodyIndex);
    void LinkCell(int32 BodyIndex, int32 CellX, int32 CellY);
    void UnlinkCell(int32 BodyIndex, int32 CellX, int32 CellY);
    uint32 Bucket(int32 CellX, int32 CellY) const;
    void GrowBuckets();
    void Collect(int32 BodyIndex, const FVector& Min, const FVector& Max);
    /// Something that Gather reads changed for a body owned by Owner.
    void NoteChange(const AActor* Owner)
    {
        if (Owner != KeptOwner)
        {
            bKeptValid = false;
        }
    }

    std::vector<FBody> Bodies;
    std::vector<int32> FreeBodies;
    std::vector<int32> AlwaysBodies;
    /// First node of each bucket, -1 for none. [size: a power of two]
    std::vector<int32> BucketHeads;
    std::vector<FNode> Nodes;
    int32 FreeNode = -1;
    int32 NumLive = 0;
    uint64 NextSequence = 0;
    uint32 QueryStamp = 0;

    // Scratch of Gather, sized as bodies are added.
    std::vector<FCandidate> Found;
    std::vector<UPrimitiveComponent*> Candidates;

    // The kept gather of GatherNear: the bodies meeting [KeptMin, KeptMax], in the order of Add.
    std::vector<int32> Kept;
    FVector KeptMin;
    FVector KeptMax;
    const AActor* KeptOwner = nullptr;
    bool bKeptValid = false;
};
