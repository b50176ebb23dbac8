#pragma once

// The flat copy of the waypoint graph that the principals' route searches run on.
//
// The graph lives in the waypoints: each one's links (NearbyNodes) and its place (its root
// component's). A search that follows those pointers pays a cache miss for nearly every link it looks
// at once the graph outgrows the caches. This copy keeps the same graph in a few flat arrays (links as
// indices, places side by side) and is kept from one search to the next.
//
// Nothing tells the copy when the graph changes: links are an array that code, the level script and
// reflection write directly, and a place moves with its component. So every search checks, as it goes,
// that what it read from the copy is what the waypoints hold now: for every waypoint it discovered, its
// place, and for every waypoint it expanded, its links, pointer for pointer. Those are exactly the
// values a search over the waypoints themselves would read, so when they all agree the results agree
// too, field for field. When one does not, the copy is read again from the waypoints and the search
// runs again, and writes again every waypoint the first one wrote (PrincipalPathSearch.cpp says why);
// nothing stale is left in a waypoint.

#include "engine/core/Array.h"
#include "engine/core/Vector.h"

#include <vector>

class APathWaypoint;
class USceneComponent;
class UWorld;

/// The principals' shared copy of the waypoint graph, and the search that runs on it. Game thread only.
class FPathSearchGraph
{
public:
    /// The copy every principal's search uses.
    static FPathSearchGraph& Get();

    /// The principal's search from Start toward the place GoalLocation (see AStar): empties
    /// OutChecked and fills it with the waypoints discovered, in order; writes the DistFromSource and
    /// PathPredecessor of those waypoints. True when a link to a waypoint at GoalLocation was examined.
    bool Search(APathWaypoint* Start, const FVector& GoalLocation, TArray<APathWaypoint*>& OutChecked);

    /// Times the copy was read from the waypoints (whole or in part), since the program started.
    int64 GetReadCount() const { return ReadCount; }
    /// Forgets the copy; the next search reads the graph again.
    void Reset();

private:
    static constexpr int32 NoNode = -1;
    /// Entry 0 of the copy stands for every empty link: it holds no waypoint, and every search finds it
    /// already discovered, so following an empty link needs no test of its own.
    static constexpr int32 EmptyLink = 0;

    /// What the copy keeps per waypoint for every link that leads to it: the waypoint, to check the
    /// link against, and whether this search has discovered it. Four to a cache line.
    struct FNode
    {
        APathWaypoint* Waypoint = nullptr;
        /// The search that discovered the waypoint last (SearchStamp).
        uint32 Stamp = 0;
        /// Its links are LinkTargets[LinkBegin] up to the next entry's LinkBegin, or to the end for the
        /// last entry (the copy reads the links in entry order).
        int32 LinkBegin = 0;
    };
    /// What the search writes into a waypoint it discovered, and where the waypoint is in the copy.
    struct FFound
    {
        /// Its PathPredecessor: the waypoint expanded when it was discovered.
        APathWaypoint* Predecessor;
        int32 Index;
        /// Its DistFromSource. [cm]
        float Dist;
    };

    /// The index of Waypoint in the copy, or NoNode.
    int32 Find(const APathWaypoint* Waypoint) const;
    /// Reads Root and every waypoint its links reach that the copy lacks; returns Root's index.
    int32 AddReachable(APathWaypoint* Root);
    int32 AddNode(APathWaypoint* Waypoint);
    enum class EPasses
    {
        ReachedGoal,
        NotReached,
        /// A waypoint no longer holds what the copy read: the search stopped there.
        Changed,
    };
    /// The passes, on the copy, writing each discovered waypoint's results into it a few discoveries
    /// later and listing the discoveries in OutChecked at the end. Each waypoint's place
    /// is checked before its results are written, and each link before it is followed; on a mismatch
    /// the search stops, and OutChecked stays empty.
    EPasses RunPasses(int32 StartIndex, const FVector& GoalLocation, TArray<APathWaypoint*>& OutChecked);
    /// Whether Waypoint still holds entry Index's place, and says it is that entry.
    bool PlaceHolds(const APathWaypoint* Waypoint, int32 Index) const;

    /// The world the copy was read in; a search in another world starts a new copy.
    const UWorld* World = nullptr;
    std::vector<FNode> Nodes;
    /// Each waypoint's place as read, and where its root component and its link storage were then:
    /// those two only for asking for their memory early, never trusted.
    struct FPlace
    {
        FVector Location;
        const USceneComponent* RootComponent = nullptr;
        APathWaypoint* const* LinkStorage = nullptr;
    };
    std::vector<FPlace> Places;
    /// The links, as indices (EmptyLink for an empty one). Entry To's Waypoint is the link's pointer as
    /// read, so the checks compare against that.
    std::vector<int32> LinkTargets;

    /// The current search's discoveries, in order, with room for every entry: the waypoints (what
    /// the search hands back), and beside them their results.
    std::vector<APathWaypoint*> FoundWaypoints;
    std::vector<FFound> Found;
    uint32 SearchStamp = 0;

    int64 ReadCount = 0;
};
