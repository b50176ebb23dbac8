#include "engine/world/WorldBroadphase.h"

#include "engine/core/PlatformMisc.h"
#include "engine/world/PrimitiveComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
/// cm per cell side: a few characters' widths, so that a frame's sweep touches one to four cells.
constexpr float CellSize = 256.0f;
/// Bodies spanning more cells than this (floors, long walls) are tested by every query instead.
constexpr int32 MaxCellsPerBody = 16;
/// Queries spanning more cells than this test every body instead.
constexpr int64 MaxCellsPerQuery = 64;
constexpr int32 MinBuckets = 1024;

int32 CellOf(float Coordinate)
{
    return static_cast<int32>(std::floor(Coordinate / CellSize));
}

int64 CellCount(int32 Min, int32 Max)
{
    return int64(Max) - int64(Min) + 1;
}

/// How many elements of Stride bytes from Data on come before the first that starts a cache line
/// (Data is aligned to an element, and a line holds a whole number of them).
size_t LineStart(const void* Data, size_t Stride)
{
    size_t Skipped = 0;
    while ((reinterpret_cast<uintptr_t>(Data) + Skipped * Stride) % FPlatformMisc::CacheLineSize != 0)
    {
        ++Skipped;
    }
    return Skipped;
}

bool Overlaps(const FVector& MinA, const FVector& MaxA, const FVector& MinB, const FVector& MaxB)
{
    return MinA.X <= MaxB.X && MinB.X <= MaxA.X && MinA.Y <= MaxB.Y && MinB.Y <= MaxA.Y && MinA.Z <= MaxB.Z &&
           MinB.Z <= MaxA.Z;
}
} // namespace

void FWorldBroadphase::Add(UPrimitiveComponent& Primitive)
{
    if (Primitive.BroadphaseBody >= 0)
    {
        return;
    }
    int32 Index = static_cast<int32>(Bodies.size());
    if (FreeBodies.empty())
    {
        Bodies.emplace_back();
    }
    else
    {
        Index = FreeBodies.back();
        FreeBodies.pop_back();
    }
    if (KeptByBody.size() < Bodies.size())
    {
        KeptByBody.resize(Bodies.size());
    }
    KeptByBody[Index] = FKeptGather();
    Bodies[Index] = FBody();
    Bodies[Index].Primitive = &Primitive;
    Bodies[Index].Sequence = NextSequence++;
    Primitive.BroadphaseBody = Index;
    ++NumLive;
    // Room for every body's worst case, so that moves never allocate.
    const size_t NodesWanted = size_t(NumLive) * MaxCellsPerBody;
    while (Nodes.size() < NodesWanted)
    {
        Nodes.push_back(FNode{-1, FreeNode});
        FreeNode = static_cast<int32>(Nodes.size()) - 1;
    }
    AlwaysBodies.reserve(size_t(NumLive));
    Found.reserve(size_t(NumLive));
    Candidates.reserve(size_t(NumLive));
    if (size_t(NumLive) * 2 > NumBuckets)
    {
        GrowBuckets();
    }
    Update(Primitive);
}

void FWorldBroadphase::Remove(UPrimitiveComponent& Primitive)
{
    const int32 Index = Primitive.BroadphaseBody;
    if (Index < 0 || Index >= static_cast<int32>(Bodies.size()) || Bodies[Index].Primitive != &Primitive)
    {
        return;
    }
    // Unplacing touches the buckets of every kept gather that may name the body.
    Unplace(Index);
    KeptByBody[Index] = FKeptGather();
    Bodies[Index] = FBody();
    FreeBodies.push_back(Index);
    Primitive.BroadphaseBody = -1;
    --NumLive;
}

void FWorldBroadphase::Update(UPrimitiveComponent& Primitive)
{
    const int32 Index = Primitive.BroadphaseBody;
    if (Index < 0 || Index >= static_cast<int32>(Bodies.size()) || Bodies[Index].Primitive != &Primitive)
    {
        return;
    }
    UpdateBody(Index);
}

void FWorldBroadphase::UpdateBody(int32 Index)
{
    UPrimitiveComponent& Primitive = *Bodies[Index].Primitive;
    const FBody& Body = Bodies[Index];
    const FCollisionShape Shape = Primitive.GetCollisionShape();
    // (An attached body's place takes its parent's: not asked of a body without a shape.)
    const FVector Center = Shape.IsNone() ? FVector() : Primitive.GetComponentLocation();
    FVector Min;
    FVector Max;
    const bool bBounded =
        !Shape.IsNone() && GetBounds(Shape, Center, Min, Max) && !Primitive.GetAttachParent();
    EPlace Place = EPlace::Grid;
    FCellRect Cells;
    if (Shape.IsNone())
    {
        if (Body.Place == EPlace::Nowhere)
        {
            return;
        }
        Place = EPlace::Nowhere;
    }
    // The same shape at the same place: nothing that Gather or a sweep reads changes. (Two places a
    // rounding error apart may give the same bounds: a sweep would still tell them apart.) What is kept
    // of a body that is not bounded is never read.
    else if (Body.Place != EPlace::Nowhere && bBounded == Body.bBounded &&
             (!bBounded || (Center.BitwiseEquals(Body.Center) && Shape.BitwiseEquals(Body.Shape))) &&
             &Primitive.GetCollisionProfile() == Body.Profile)
    {
        return;
    }
    else if (!bBounded)
    {
        Place = EPlace::Always;
    }
    else
    {
        Cells = FCellRect{CellOf(Min.X), CellOf(Min.Y), CellOf(Max.X), CellOf(Max.Y)};
        if (CellCount(Cells.MinX, Cells.MaxX) * CellCount(Cells.MinY, Cells.MaxY) > MaxCellsPerBody)
        {
            Place = EPlace::Always;
            Cells = FCellRect();
        }
    }
    // Queries may have seen the body where it was and may see it where it goes: moving it to other
    // cells touches both (PlaceBody), a change in the same cells touches those.
    const bool bSamePlace = Body.Place == Place && Body.Cells == Cells;
    // The queries of the body's own owner skip it: what they kept still holds after it moves. (Unchanged
    // content means unchanged members; members change only when the body changes cells.)
    const AActor* Owner = Primitive.GetOwner();
    FKeptGather& Own = KeptByBody[Index];
    const bool bOwnContent = Own.Owner == Owner && IsContentUnchanged(Own);
    const bool bOwnMembers = !bSamePlace && (bOwnContent || (Own.Owner == Owner && AreMembersUnchanged(Own)));
    const bool bSharedContent = SharedKept.Owner == Owner && IsContentUnchanged(SharedKept);
    const bool bSharedMembers =
        !bSamePlace && (bSharedContent || (SharedKept.Owner == Owner && AreMembersUnchanged(SharedKept)));
    if (Place != EPlace::Nowhere)
    {
        SetBounds(Index, Min, Max, bBounded);
    }
    Bodies[Index].Profile = &Primitive.GetCollisionProfile();
    Bodies[Index].Shape = Shape;
    Bodies[Index].Center = Center;
    PlaceBody(Index, Place, Cells);
    if (bSamePlace)
    {
        TouchBody(Index);
    }
    if (bOwnMembers)
    {
        SnapshotMembers(Own);
    }
    if (bOwnContent)
    {
        SnapshotContent(Own);
    }
    if (bSharedMembers)
    {
        SnapshotMembers(SharedKept);
    }
    if (bSharedContent)
    {
        SnapshotContent(SharedKept);
    }
    Bodies[Index].Changed = Clock;
}

void FWorldBroadphase::RefreshAll()
{
    // By index: a body's own record of its index lies elsewhere in the component, a miss per body.
    // A body with no shape is not read at all: its class gives it none (see above).
    for (int32 Index = 0; Index < static_cast<int32>(Bodies.size()); ++Index)
    {
        if (Bodies[Index].Primitive && !Bodies[Index].Shape.IsNone())
        {
            UpdateBody(Index);
        }
    }
}

void FWorldBroadphase::Clear()
{
    for (FBody& Body : Bodies)
    {
        if (Body.Primitive)
        {
            Body.Primitive->BroadphaseBody = -1;
        }
    }
    Bodies.clear();
    FreeBodies.clear();
    AlwaysBodies.clear();
    BucketStorage.clear();
    Buckets = nullptr;
    NumBuckets = 0;
    Nodes.clear();
    FreeNode = -1;
    NumLive = 0;
    BucketVersionStorage.clear();
    BucketVersions = nullptr;
    KeptByBody.clear();
    SharedKept = FKeptGather();
    ++Epoch;
}

void FWorldBroadphase::SetBounds(int32 BodyIndex, const FVector& Min, const FVector& Max, bool bBounded)
{
    FBody& Body = Bodies[BodyIndex];
    Body.Min = Min;
    Body.Max = Max;
    Body.bBounded = bBounded;
}

void FWorldBroadphase::PlaceBody(int32 BodyIndex, EPlace Place, const FCellRect& Cells)
{
    FBody& Body = Bodies[BodyIndex];
    if (Body.Place == Place && Body.Cells == Cells)
    {
        return;
    }
    Unplace(BodyIndex);
    Body.Place = Place;
    Body.Cells = Cells;
    if (Place == EPlace::Always)
    {
        ChangeAlways();
        Body.AlwaysIndex = static_cast<int32>(AlwaysBodies.size());
        AlwaysBodies.push_back(BodyIndex);
        return;
    }
    for (int32 Y = Cells.MinY; Place == EPlace::Grid && Y <= Cells.MaxY; ++Y)
    {
        for (int32 X = Cells.MinX; X <= Cells.MaxX; ++X)
        {
            LinkCell(BodyIndex, X, Y);
        }
    }
}

void FWorldBroadphase::Unplace(int32 BodyIndex)
{
    FBody& Body = Bodies[BodyIndex];
    if (Body.Place == EPlace::Always)
    {
        // Swap-remove: Gather sorts, so the list's order does not matter.
        ChangeAlways();
        const int32 Last = AlwaysBodies.back();
        AlwaysBodies[Body.AlwaysIndex] = Last;
        Bodies[Last].AlwaysIndex = Body.AlwaysIndex;
        AlwaysBodies.pop_back();
        Body.AlwaysIndex = -1;
    }
    for (int32 Y = Body.Cells.MinY; Body.Place == EPlace::Grid && Y <= Body.Cells.MaxY; ++Y)
    {
        for (int32 X = Body.Cells.MinX; X <= Body.Cells.MaxX; ++X)
        {
            UnlinkCell(BodyIndex, X, Y);
        }
    }
    Body.Place = EPlace::Nowhere;
    Body.Cells = FCellRect();
}

uint32 FWorldBroadphase::Bucket(int32 CellX, int32 CellY) const
{
    // The tile of 2 x 2 cells is hashed, the cell's place in it kept: a tile's buckets lie together.
    const uint32 X = static_cast<uint32>(CellX);
    const uint32 Y = static_cast<uint32>(CellY);
    const uint32 Hash = ((X >> 1) * 73856093u) ^ ((Y >> 1) * 19349663u);
    return ((Hash << 2) | (X & 1u) | ((Y & 1u) << 1)) & (NumBuckets - 1);
}

void FWorldBroadphase::LinkCell(int32 BodyIndex, int32 CellX, int32 CellY)
{
    const uint32 BucketIndex = Bucket(CellX, CellY);
    ChangeMembers(BucketIndex);
    FBucket& Into = Buckets[BucketIndex];
    for (int32& Place : Into.Bodies)
    {
        if (Place < 0)
        {
            Place = BodyIndex;
            return;
        }
    }
    const int32 Node = FreeNode;
    FreeNode = Nodes[Node].Next;
    Nodes[Node] = FNode{BodyIndex, Into.Overflow};
    Into.Overflow = Node;
}

void FWorldBroadphase::UnlinkCell(int32 BodyIndex, int32 CellX, int32 CellY)
{
    const uint32 BucketIndex = Bucket(CellX, CellY);
    ChangeMembers(BucketIndex);
    FBucket& From = Buckets[BucketIndex];
    // The node to let go: the body's own, or the first of the rest when that one takes its place.
    int32* Link = &From.Overflow;
    bool bInPlace = false;
    for (int32& Place : From.Bodies)
    {
        if (Place == BodyIndex)
        {
            Place = *Link >= 0 ? Nodes[*Link].Body : -1;
            bInPlace = true;
            break;
        }
    }
    while (!bInPlace && *Link >= 0 && Nodes[*Link].Body != BodyIndex)
    {
        Link = &Nodes[*Link].Next;
    }
    if (*Link < 0)
    {
        return;
    }
    const int32 Node = *Link;
    *Link = Nodes[Node].Next;
    Nodes[Node] = FNode{-1, FreeNode};
    FreeNode = Node;
}

void FWorldBroadphase::GrowBuckets()
{
    std::vector<FCellRect> Placed(Bodies.size());
    for (size_t Index = 0; Index < Bodies.size(); ++Index)
    {
        if (Bodies[Index].Place == EPlace::Grid)
        {
            Placed[Index] = Bodies[Index].Cells;
            Unplace(static_cast<int32>(Index));
        }
    }
    NumBuckets = std::max<uint32>(MinBuckets, NumBuckets * 2);
    // Room to start on a line: a line holds a whole number of either, and each storage starts on one.
    BucketStorage.assign(NumBuckets + CellsPerTile - 1, FBucket());
    Buckets = &BucketStorage[LineStart(BucketStorage.data(), sizeof(FBucket))];
    BucketVersionStorage.assign(NumBuckets + CellsPerTile - 1, FBucketVersions());
    BucketVersions = &BucketVersionStorage[LineStart(BucketVersionStorage.data(), sizeof(FBucketVersions))];
    ++Epoch;
    for (size_t Index = 0; Index < Bodies.size(); ++Index)
    {
        if (Placed[Index].MaxX >= Placed[Index].MinX)
        {
            PlaceBody(static_cast<int32>(Index), EPlace::Grid, Placed[Index]);
        }
    }
}

void FWorldBroadphase::Collect(int32 BodyIndex, const FVector& Min, const FVector& Max)
{
    FBody& Body = Bodies[BodyIndex];
    if (Body.Stamp == QueryStamp)
    {
        return;
    }
    Body.Stamp = QueryStamp;
    if (Body.bBounded && !Overlaps(Body.Min, Body.Max, Min, Max))
    {
        return;
    }
    Found.push_back(FCandidate{Body.Sequence, BodyIndex});
}

bool FWorldBroadphase::Gather(const FVector& Min, const FVector& Max)
{
    Found.clear();
    Candidates.clear();
    if (!IsHashable(Min.X, Max.X) || !IsHashable(Min.Y, Max.Y))
    {
        return false;
    }
    const FCellRect Query{CellOf(Min.X), CellOf(Min.Y), CellOf(Max.X), CellOf(Max.Y)};
    if (CellCount(Query.MinX, Query.MaxX) * CellCount(Query.MinY, Query.MaxY) > MaxCellsPerQuery)
    {
        return false;
    }
    if (++QueryStamp == 0)
    {
        for (FBody& Body : Bodies)
        {
            Body.Stamp = 0;
        }
        QueryStamp = 1;
    }
    for (int32 BodyIndex : AlwaysBodies)
    {
        Collect(BodyIndex, Min, Max);
    }
    for (int32 Y = Query.MinY; NumBuckets != 0 && Y <= Query.MaxY; ++Y)
    {
        for (int32 X = Query.MinX; X <= Query.MaxX; ++X)
        {
            ForEachLinked(Bucket(X, Y),
                          [&](int32 BodyIndex)
                          {
                              const FCellRect& Cells = Bodies[BodyIndex].Cells;
                              // A bucket holds every cell that hashes to it; only this cell's bodies are
                              // near.
                              if (X >= Cells.MinX && X <= Cells.MaxX && Y >= Cells.MinY && Y <= Cells.MaxY)
                              {
                                  Collect(BodyIndex, Min, Max);
                              }
                          });
        }
    }
    std::sort(Found.begin(), Found.end());
    for (const FCandidate& Candidate : Found)
    {
        Candidates.push_back(Bodies[Candidate.Body].Primitive);
    }
    return true;
}

void FWorldBroadphase::TouchBody(int32 Index)
{
    const FBody& Body = Bodies[Index];
    if (Body.Place == EPlace::Always)
    {
        // The list's bounded bodies are kept by where they may be: a change may bring one into a block.
        ChangeAlways();
        return;
    }
    for (int32 Y = Body.Cells.MinY; Body.Place == EPlace::Grid && Y <= Body.Cells.MaxY; ++Y)
    {
        for (int32 X = Body.Cells.MinX; X <= Body.Cells.MaxX; ++X)
        {
            TouchBucket(Bucket(X, Y));
        }
    }
}

int32 FWorldBroadphase::IndexOf(const UPrimitiveComponent& Primitive) const
{
    const int32 Index = Primitive.BroadphaseBody;
    return Index >= 0 && Index < static_cast<int32>(Bodies.size()) && Bodies[Index].Primitive == &Primitive
               ? Index
               : -1;
}

int32 FWorldBroadphase::ReadAhead(const UPrimitiveComponent& Primitive) const
{
    const int32 Before = ReadAheadIndex;
    const int32 Index = Primitive.BroadphaseBody;
    ReadAheadIndex = Index >= 0 && size_t(Index) < KeptByBody.size() ? Index : -1;
    if (ReadAheadIndex >= 0)
    {
        FPlatformMisc::PrefetchBlock(&Bodies[size_t(Index)], sizeof(FBody));
        FPlatformMisc::PrefetchBlock(&KeptByBody[size_t(Index)], sizeof(FKeptGather));
    }
    // The body before: its kept gather was asked for a call ago. What it holds is only asked for, so a
    // gather that no longer holds costs nothing but the asking; its indices stay within the records.
    if (Before >= 0 && size_t(Before) < KeptByBody.size() && KeptByBody[size_t(Before)].Epoch == Epoch)
    {
        const FKeptGather& Kept = KeptByBody[size_t(Before)];
        for (int32 Cell = 0; Cell < Kept.NumCells; ++Cell)
        {
            FPlatformMisc::Prefetch(&VersionsOf(Kept.CellBuckets[Cell]));
        }
        for (int32 Member = 0; Member < Kept.NumBodies; ++Member)
        {
            FPlatformMisc::Prefetch(&Bodies[size_t(Kept.Bodies[Member])]);
        }
    }
    return ReadAheadIndex >= 0 ? Index : -1;
}

void FWorldBroadphase::Touch(UPrimitiveComponent& Primitive)
{
    const int32 Index = IndexOf(Primitive);
    if (Index >= 0)
    {
        TouchBody(Index);
        Bodies[Index].Changed = Clock;
    }
}

uint64 FWorldBroadphase::KeptStamp(const UPrimitiveComponent& QueryBody, const FVector& Min,
                                   const FVector& Max, const AActor* QueryOwner) const
{
    const int32 Index = IndexOf(QueryBody);
    if (Index < 0)
    {
        return 0;
    }
    const FKeptGather& Kept = KeptByBody[Index];
    return Kept.bAllBounded && Holds(Kept, Min, Max, QueryOwner) && IsContentUnchanged(Kept) ? Kept.Generation
                                                                                             : 0;
}

bool FWorldBroadphase::IsAloneNear(const UPrimitiveComponent& QueryBody, const FVector& Min,
                                   const FVector& Max, const AActor* QueryOwner, int32 Only,
                                   uint64 Stamp) const
{
    const int32 Index = IndexOf(QueryBody);
    if (Index < 0 || Only < 0 || size_t(Only) >= Bodies.size() || Stamp == 0)
    {
        return false;
    }
    // The gather holds every body that may meet the box, each bounded, its bounds as it is now; of the
    // bodies met, the query's own is skipped by its owner (QueryOwner, as KeptFor's owner is).
    const FKeptGather& Kept = KeptByBody[Index];
    if (!Kept.bAllBounded || !Holds(Kept, Min, Max, QueryOwner))
    {
        return false;
    }
    bool bOnlyMet = false;
    for (int32 Member = 0; Member < Kept.NumBodies; ++Member)
    {
        const int32 BodyIndex = Kept.Bodies[Member];
        if (BodyIndex == Index || !Overlaps(Bodies[BodyIndex].Min, Bodies[BodyIndex].Max, Min, Max))
        {
            continue;
        }
        if (BodyIndex != Only)
        {
            return false;
        }
        bOnlyMet = true;
    }
    // Stamps and changes take values of one clock: a change after the stamp is later than it.
    return bOnlyMet && Bodies[Only].Changed < Stamp;
}

bool FWorldBroadphase::Holds(const FKeptGather& Kept, const FVector& Min, const FVector& Max,
                             const AActor* QueryOwner) const
{
    // In the block's cells: CellOf(Min) >= the first cell and CellOf(Max) <= the last. (A box that is
    // not finite fails these.)
    const bool bInside = Kept.MinX <= Min.X && Kept.MinY <= Min.Y && Max.X < Kept.MaxX && Max.Y < Kept.MaxY;
    return Kept.Owner == QueryOwner && bInside && AreMembersUnchanged(Kept);
}

FWorldBroadphase::FKeptGather& FWorldBroadphase::KeptFor(const UPrimitiveComponent* QueryBody)
{
    const int32 Index = QueryBody ? IndexOf(*QueryBody) : -1;
    return Index >= 0 ? KeptByBody[Index] : SharedKept;
}

bool FWorldBroadphase::IsUnchanged(const FKeptGather& Kept, uint64 FBucketVersions::*Version) const
{
    if (Kept.Epoch != Epoch || Kept.AlwaysVersions.*Version != AlwaysVersions.*Version)
    {
        return false;
    }
    for (int32 Cell = 0; Cell < Kept.NumCells; ++Cell)
    {
        if (VersionsOf(Kept.CellBuckets[Cell]).*Version != Kept.CellVersions[Cell].*Version)
        {
            return false;
        }
    }
    return true;
}

void FWorldBroadphase::Snapshot(FKeptGather& Kept, uint64 FBucketVersions::*Version) const
{
    Kept.Epoch = Epoch;
    Kept.AlwaysVersions.*Version = AlwaysVersions.*Version;
    // Read once: the stores into Kept might otherwise be taken to move it.
    const FBucketVersions* const Versions = BucketVersions;
    for (int32 Cell = 0; Cell < Kept.NumCells; ++Cell)
    {
        Kept.CellVersions[Cell].*Version = Versions[Kept.CellBuckets[Cell]].*Version;
    }
}

FWorldBroadphase::EBlockGather FWorldBroadphase::GatherBlock(FKeptGather& Kept, const FVector& Min,
                                                             const FVector& Max, const AActor* QueryOwner)
{
    Found.clear();
    if (!IsHashable(Min.X, Max.X) || !IsHashable(Min.Y, Max.Y) || NumBuckets == 0)
    {
        return EBlockGather::None;
    }
    FCellRect Block{CellOf(Min.X), CellOf(Min.Y), CellOf(Max.X), CellOf(Max.Y)};
    const int64 Wide = CellCount(Block.MinX, Block.MaxX);
    const int64 Deep = CellCount(Block.MinY, Block.MaxY);
    if (Wide * Deep > FKeptGather::MaxCells)
    {
        return EBlockGather::None;
    }
    // A box within one cell along an axis takes the neighbour on the side its middle is nearer: the
    // queries of the frames that follow stay inside for longer.
    const auto Widen = [](int32& First, int32& Last, float Low, float High)
    {
        const float Middle = 0.5f * Low + 0.5f * High;
        const float CellMiddle = (static_cast<float>(First) + 0.5f) * CellSize;
        if (Middle < CellMiddle)
        {
            --First;
        }
        else
        {
            ++Last;
        }
    };
    if (Wide == 1 && Deep <= 2)
    {
        Widen(Block.MinX, Block.MaxX, Min.X, Max.X);
    }
    if (Deep == 1 && CellCount(Block.MinX, Block.MaxX) <= 2)
    {
        Widen(Block.MinY, Block.MaxY, Min.Y, Max.Y);
    }
    if (++QueryStamp == 0)
    {
        for (FBody& Body : Bodies)
        {
            Body.Stamp = 0;
        }
        QueryStamp = 1;
    }
    // Exact: cell indices and their multiples of CellSize are whole numbers well inside a float's range.
    const float AreaMinX = static_cast<float>(Block.MinX) * CellSize;
    const float AreaMinY = static_cast<float>(Block.MinY) * CellSize;
    const float AreaMaxX = static_cast<float>(Block.MaxX + 1) * CellSize;
    const float AreaMaxY = static_cast<float>(Block.MaxY + 1) * CellSize;
    for (int32 BodyIndex : AlwaysBodies)
    {
        const FBody& Body = Bodies[BodyIndex];
        if (!Body.bBounded || (Body.Min.X <= AreaMaxX && AreaMinX <= Body.Max.X && Body.Min.Y <= AreaMaxY &&
                               AreaMinY <= Body.Max.Y))
        {
            Found.push_back(FCandidate{Body.Sequence, BodyIndex});
        }
    }
    Kept.NumCells = 0;
    for (int32 Y = Block.MinY; Y <= Block.MaxY; ++Y)
    {
        for (int32 X = Block.MinX; X <= Block.MaxX; ++X)
        {
            const uint32 BucketIndex = Bucket(X, Y);
            Kept.CellBuckets[Kept.NumCells++] = BucketIndex;
            ForEachLinked(BucketIndex,
                          [&](int32 BodyIndex)
                          {
                              FBody& Body = Bodies[BodyIndex];
                              const FCellRect& Cells = Body.Cells;
                              // A bucket holds every cell that hashes to it; only this cell's bodies are
                              // near.
                              if (Body.Stamp != QueryStamp && X >= Cells.MinX && X <= Cells.MaxX &&
                                  Y >= Cells.MinY && Y <= Cells.MaxY)
                              {
                                  Body.Stamp = QueryStamp;
                                  Found.push_back(FCandidate{Body.Sequence, BodyIndex});
                              }
                          });
        }
    }
    std::sort(Found.begin(), Found.end());
    if (Found.size() > size_t(FKeptGather::MaxBodies))
    {
        Kept.NumCells = 0;
        return EBlockGather::Collected;
    }
    Kept.NumBodies = 0;
    Kept.bAllBounded = true;
    for (const FCandidate& Candidate : Found)
    {
        Kept.Bodies[Kept.NumBodies++] = Candidate.Body;
        Kept.bAllBounded = Kept.bAllBounded && Bodies[Candidate.Body].bBounded;
    }
    Kept.Generation = ++Clock;
    Kept.MinX = AreaMinX;
    Kept.MinY = AreaMinY;
    Kept.MaxX = AreaMaxX;
    Kept.MaxY = AreaMaxY;
    Kept.Owner = QueryOwner;
    SnapshotMembers(Kept);
    SnapshotContent(Kept);
    return EBlockGather::Kept;
}

bool FWorldBroadphase::GatherNear(const FVector& Min, const FVector& Max, const FVector& Slack,
                                  const AActor* QueryOwner, const UPrimitiveComponent* QueryBody)
{
    FKeptGather& Kept = KeptFor(QueryBody);
    LastStamp = 0;
    bool bFromKept = Holds(Kept, Min, Max, QueryOwner);
    if (bFromKept && !IsContentUnchanged(Kept))
    {
        // The same bodies, but one of them changed: what a sweep among them found no longer holds.
        Kept.Generation = ++Clock;
        SnapshotContent(Kept);
    }
    if (!bFromKept)
    {
        Kept.Epoch = 0;
        const EBlockGather Block = GatherBlock(Kept, Min - Slack, Max + Slack, QueryOwner);
        if (Block == EBlockGather::None)
        {
            return Gather(Min, Max);
        }
        bFromKept = Block == EBlockGather::Kept;
    }
    if (bFromKept && &Kept != &SharedKept && Kept.bAllBounded)
    {
        LastStamp = Kept.Generation;
    }
    // What Gather over [Min, Max] collects: a body meeting the box is in a cell the box covers, and
    // every such cell lies in the block.
    Candidates.clear();
    const int32 Count = bFromKept ? Kept.NumBodies : static_cast<int32>(Found.size());
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const FBody& Body = Bodies[bFromKept ? Kept.Bodies[Index] : Found[Index].Body];
        if (!Body.bBounded || Overlaps(Body.Min, Body.Max, Min, Max))
        {
            Candidates.push_back(Body.Primitive);
        }
    }
    return true;
}
