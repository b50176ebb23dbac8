#pragma once

#include "engine/core/Vector.h"
#include "engine/world/CollisionShape.h"

#include <cstddef>
#include <vector>

class AActor;
class UPrimitiveComponent;
struct FCollisionProfile;

/// The world's broadphase: a spatial hash of the registered bodies' bounds in the XY plane, so that a
/// swept query tests only the bodies near its path. It narrows, it never decides: the world's narrow
/// phase runs on what Gather returns, in registration order, exactly as over every body.
///
/// Bodies stay in their cells as they move: the owner calls Update when a body's place or size
/// changes, and RefreshAll once a frame to catch fields written directly. Bodies too large for a few
/// cells, attached to a parent (which moves them without notice) or with bounds that are not finite
/// are kept in a list that every query tests. Bodies without a shape are never candidates: their
/// narrow phase cannot hit. Whether a body has a shape at all is its class's (a sphere's radius may
/// be written directly, a mesh never gets a shape that way): RefreshAll passes over the bodies that
/// had none when last updated. Nothing allocates after a body is added, except the next Add.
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
    /// answered from a kept gather while it still holds: the box lies inside the block of cells that
    /// gather covered and no body was added to or removed from those cells since (a body moving within
    /// them changes nothing it holds: bounds are read afresh for each query). Each body that queries
    /// (QueryBody, registered here) keeps its own gather, from one frame to the next; other queries
    /// share one. A fresh gather takes every body in a block of up to 2 x 2 cells around the box grown
    /// by Slack on every side, so that the queries that come next (a slide, the floor below, the next
    /// frames' steps) are answered from it. The candidates are those Gather gives, less at most bodies
    /// of QueryOwner. [Slack in cm, >= 0]
    bool GatherNear(const FVector& Min, const FVector& Max, const FVector& Slack, const AActor* QueryOwner,
                    const UPrimitiveComponent* QueryBody);
    const std::vector<UPrimitiveComponent*>& GetCandidates() const { return Candidates; }
    /// KeptStamp of the kept gather the last GatherNear answered from; 0 when it had none to give.
    uint64 GetLastStamp() const { return LastStamp; }

    /// Tells the queries that something they read of a body changed that its place and size do not
    /// show (its owner is being destroyed).
    void Touch(UPrimitiveComponent& Primitive);
    /// What QueryBody's kept gather holds for a query of [Min, Max] skipping QueryOwner's bodies: a
    /// stamp that stays the same while no body the query may meet changes in any way a sweep reads, or
    /// 0 when there is none (no valid kept gather covering the box, or one holding bodies whose places
    /// are not followed: attached ones, bounds that are not finite).
    uint64 KeptStamp(const UPrimitiveComponent& QueryBody, const FVector& Min, const FVector& Max,
                     const AActor* QueryOwner) const;
    /// Whether, of all QueryBody's kept gather holds for a query of [Min, Max] skipping QueryOwner's
    /// bodies (see KeptStamp), none but the body at Only (an index here) and QueryBody itself may meet the
    /// box, and Only has changed in no way a sweep reads since Stamp was given for that gather (by
    /// KeptStamp or GetLastStamp). Bodies elsewhere in the gather's block may have changed. Reads only
    /// the records here.
    bool IsAloneNear(const UPrimitiveComponent& QueryBody, const FVector& Min, const FVector& Max,
                     const AActor* QueryOwner, int32 Only, uint64 Stamp) const;
    /// The body's index here, or -1 when it is not registered. [0, number of bodies ever held)
    int32 IndexOf(const UPrimitiveComponent& Primitive) const;

    /// Asks the caches for what the queries of Primitive read first; returns the index it may have
    /// here (unchecked: its records are not read, -1 when it has none). Called body after body, a
    /// query's worth of work ahead of each, it also asks for what the body named by the call before
    /// reads next, now that its kept gather has come: the versions and records that gather checks.
    int32 ReadAhead(const UPrimitiveComponent& Primitive) const;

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

    /// What gathers read of a body comes first, in one cache line; what only its refresh reads, in
    /// the next.
    struct alignas(64) FBody
    {
        UPrimitiveComponent* Primitive = nullptr;
        /// The body's bounds when it was last updated; only when bBounded (not for attached bodies,
        /// whose parents move them, nor for bounds that are not finite). [cm]
        FVector Min;
        FVector Max;
        bool bBounded = false;
        /// The last query that collected the body, to collect it once.
        uint32 Stamp = 0;
        FCellRect Cells;
        /// Order of Add; Gather sorts by it.
        uint64 Sequence = 0;

        EPlace Place = EPlace::Nowhere;
        /// Index in AlwaysBodies while Place is Always.
        int32 AlwaysIndex = -1;
        /// The collision profile when it was last updated: a sweep reads it too.
        const FCollisionProfile* Profile = nullptr;
        /// The shape and its centre when it was last updated (a sweep reads these, not the bounds).
        FCollisionShape Shape;
        FVector Center;
        /// Clock after the last change to the body that a query may see (0 before any): later than
        /// every stamp given before that change, earlier than every one given after it.
        uint64 Changed = 0;
    };
    static_assert(offsetof(FBody, Sequence) + sizeof(uint64) <= 64, "a gather reads one line of a body");
    static_assert(sizeof(FBody) == 128, "a body's records fill two cache lines");

    /// The bodies linked into a cell's bucket: the first few in place, the rest in a singly linked list
    /// of nodes. (In any order: every gather sorts what it collects.)
    struct FBucket
    {
        static constexpr int32 NumInPlace = 3;
        /// -1 for an empty place.
        int32 Bodies[NumInPlace] = {-1, -1, -1};
        /// First node of the rest, -1 for none.
        int32 Overflow = -1;
    };
    /// One more body in a bucket.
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

    /// What a bucket has seen: Members changes when a body is linked into it or unlinked from it,
    /// Content with that and with every other change to a body in it. Each bump takes a value never
    /// seen before (Clock).
    struct FBucketVersions
    {
        uint64 Members = 0;
        uint64 Content = 0;
    };
    /// Bucket keeps the cells of a tile of 2 x 2 neighbours together: their versions fill one cache line,
    /// and so do their buckets; a block of 2 x 2 cells reads one to four lines of each.
    static constexpr uint32 CellsPerTile = 4;
    static constexpr size_t CacheLine = 64;
    static_assert(sizeof(FBucketVersions) * CellsPerTile == CacheLine,
                  "a tile's versions fill one cache line");
    static_assert(sizeof(FBucket) * CellsPerTile == CacheLine, "a tile's buckets fill one cache line");

    /// A gather kept for the queries that follow it: every body linked into a block of cells, and every
    /// body of the always-tested list that may meet the block. It holds (answers queries inside the
    /// block) while Epoch is the broadphase's and the members' versions of the block's buckets and of
    /// the always-tested list are the ones it saw. Its Generation names what the bodies were like: a
    /// fresh one whenever the content versions show a change. It starts on a cache line, so that
    /// checking it reads three lines, not four.
    struct alignas(64) FKeptGather
    {
        /// Room for a character's surroundings: a floor, a wall or two and the neighbours, within 2 x 2
        /// cells. A gather with more is not kept. (Small, to keep a crowd's gathers in the cache.)
        static constexpr int32 MaxBodies = 8;
        static constexpr int32 MaxCells = 4;
        /// 0 for none.
        uint64 Epoch = 0;
        /// The always-tested list's versions it saw.
        FBucketVersions AlwaysVersions;
        const AActor* Owner = nullptr;
        /// The block's area in the XY plane: a query holds when its box lies in [Min, Max). [cm]
        float MinX = 0.0f;
        float MinY = 0.0f;
        float MaxX = 0.0f;
        float MaxY = 0.0f;
        /// The buckets of the block's cells, and the versions they had.
        int32 NumCells = 0;
        uint32 CellBuckets[MaxCells];
        FBucketVersions CellVersions[MaxCells];
        /// Names this gather's bodies as they were (see KeptStamp).
        uint64 Generation = 0;
        /// Whether every body held is bounded, its place followed.
        bool bAllBounded = false;
        int32 NumBodies = 0;
        /// The bodies, in the order of Add.
        int32 Bodies[MaxBodies];
    };
    static_assert(sizeof(FKeptGather) == 3 * CacheLine, "a kept gather fills three cache lines");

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
    /// Calls Visit(body index) for each body linked into the bucket.
    template <class TVisit>
    void ForEachLinked(uint32 BucketIndex, TVisit&& Visit) const
    {
        const FBucket& Linked = Buckets[BucketIndex];
        for (const int32 BodyIndex : Linked.Bodies)
        {
            if (BodyIndex >= 0)
            {
                Visit(BodyIndex);
            }
        }
        for (int32 Node = Linked.Overflow; Node >= 0; Node = Nodes[Node].Next)
        {
            Visit(Nodes[Node].Body);
        }
    }
    /// Marks what a query may have seen of the body at Index as changed (its cells' buckets, or the
    /// always-tested list).
    void TouchBody(int32 Index);
    void TouchBucket(uint32 BucketIndex) { VersionsOf(BucketIndex).Content = ++Clock; }
    /// A body linked into or unlinked from the bucket.
    void ChangeMembers(uint32 BucketIndex)
    {
        FBucketVersions& Versions = VersionsOf(BucketIndex);
        Versions.Members = Versions.Content = ++Clock;
    }
    FBucketVersions& VersionsOf(uint32 BucketIndex) { return BucketVersions[BucketIndex]; }
    const FBucketVersions& VersionsOf(uint32 BucketIndex) const { return BucketVersions[BucketIndex]; }
    /// A body of the always-tested list added, removed or changed.
    void ChangeAlways() { AlwaysVersions.Members = AlwaysVersions.Content = ++Clock; }
    /// The kept gather that QueryBody's queries use.
    FKeptGather& KeptFor(const UPrimitiveComponent* QueryBody);
    /// Whether the Version of each bucket Kept covers, and of the always-tested list, is the one it took.
    bool IsUnchanged(const FKeptGather& Kept, uint64 FBucketVersions::*Version) const;
    /// Whether no body was added to or removed from what Kept covers since it was taken.
    bool AreMembersUnchanged(const FKeptGather& Kept) const
    {
        return IsUnchanged(Kept, &FBucketVersions::Members);
    }
    /// Whether nothing at all changed in what Kept covers since its content was last taken.
    bool IsContentUnchanged(const FKeptGather& Kept) const
    {
        return IsUnchanged(Kept, &FBucketVersions::Content);
    }
    /// Whether Kept answers a query of [Min, Max] skipping QueryOwner's bodies: the box lies in its
    /// block and its members are unchanged.
    bool Holds(const FKeptGather& Kept, const FVector& Min, const FVector& Max,
               const AActor* QueryOwner) const;
    /// Takes the Version that Kept's buckets and the always-tested list have now.
    void Snapshot(FKeptGather& Kept, uint64 FBucketVersions::*Version) const;
    void SnapshotMembers(FKeptGather& Kept) const { Snapshot(Kept, &FBucketVersions::Members); }
    void SnapshotContent(FKeptGather& Kept) const { Snapshot(Kept, &FBucketVersions::Content); }
    enum class EBlockGather : uint8
    {
        /// Nothing collected: the box is too large or not hashable.
        None,
        /// Found holds the block's bodies, too many to keep.
        Collected,
        /// Found and Kept hold the block's bodies.
        Kept,
    };
    /// Collects into Found every body a query inside the block of cells around [Min, Max] may meet
    /// (extended to 2 x 2 cells when it covers fewer), and keeps them in Kept when they fit.
    EBlockGather GatherBlock(FKeptGather& Kept, const FVector& Min, const FVector& Max,
                             const AActor* QueryOwner);

    std::vector<FBody> Bodies;
    std::vector<int32> FreeBodies;
    std::vector<int32> AlwaysBodies;
    /// The buckets, from a cache line's start in their storage (so that each tile's lie in one line).
    std::vector<FBucket> BucketStorage;
    FBucket* Buckets = nullptr;
    /// [a power of two, or 0 before the first body]
    uint32 NumBuckets = 0;
    std::vector<FNode> Nodes;
    int32 FreeNode = -1;
    int32 NumLive = 0;
    uint64 NextSequence = 0;
    uint32 QueryStamp = 0;

    // Scratch of Gather, sized as bodies are added.
    std::vector<FCandidate> Found;
    std::vector<UPrimitiveComponent*> Candidates;

    /// The versions of each bucket, laid out as Buckets; and those of the always-tested list.
    std::vector<FBucketVersions> BucketVersionStorage;
    FBucketVersions* BucketVersions = nullptr;
    FBucketVersions AlwaysVersions{1, 1};
    /// Bumped when every kept gather must go (the buckets are rebuilt, everything is forgotten).
    uint64 Epoch = 1;
    /// Where versions come from: each bump takes a value never seen before.
    uint64 Clock = 1;
    /// The kept gathers of the bodies that query, by body index, and of the other queries.
    std::vector<FKeptGather> KeptByBody;
    FKeptGather SharedKept;
    uint64 LastStamp = 0;
    /// The index the last ReadAhead asked for, -1 for none.
    mutable int32 ReadAheadIndex = -1;
};
