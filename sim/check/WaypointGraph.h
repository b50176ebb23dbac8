#pragma once

// The waypoint graph of a level as its file gives it, and the principal's route search run over it
// the way the game runs it (passes over the discovered waypoints, ending when a waypoint at zero
// distance from the goal is examined), but stopping where the game's search would go on for ever.
// Built once per level; every query after that costs no string compare and no allocation.

#include "sim/level/LevelDesc.h"
#include "sim/level/NameTable.h"
#include "sim/spawn/LevelClasses.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class UClass;

struct FWaypoint
{
    const FActorDesc* Actor = nullptr;
    FVector Location;
    /// The NearbyNodes value, or nullptr when neither the actor nor its content sets one.
    const FPropertyValueDesc* LinksValue = nullptr;
};

/// A null entry of a waypoint's NearbyNodes: it leads nowhere.
struct FEmptyLink
{
    int Waypoint = -1;
    /// The entry's JSON pointer: the one fault that points at an entry.
    std::string Pointer;
};

struct FSearchOutcome
{
    /// The done flag rose: a waypoint at the goal's location was examined.
    bool bEnds = false;
    /// The first waypoint examined at the goal's location (the goal or a second waypoint there).
    int StoppedAt = -1;
    /// The goal itself was discovered by the time the search ended.
    bool bGoalDiscovered = false;
};

/// The value an actor holds for a property as the level sets it: its own, or its content class's
/// default (the level's content only); nullptr when neither sets it.
const FPropertyValueDesc* FindLevelValue(const FActorDesc& Actor, const std::string& Property,
                                         const FLevelClassResolver& Classes);

class FWaypointGraph
{
public:
    /// WaypointClass: the class whose actors are waypoints (PathWaypoint).
    FWaypointGraph(const FLevelDesc& Level, const FLevelClassResolver& Classes, const UClass* WaypointClass);

    const std::vector<FWaypoint>& GetWaypoints() const { return Waypoints; }
    /// In the order of the waypoints, and of the entries of each.
    const std::vector<FEmptyLink>& GetEmptyLinks() const { return EmptyLinks; }
    /// The first waypoint of that actor name, or -1.
    int Find(const std::string& Name) const;
    /// Links to existing waypoints.
    int CountLinks(int Waypoint) const;
    /// Whether some other waypoint links to it.
    bool IsLinkedTo(int Waypoint) const;

    /// The game's search from Start to Goal. [indices of waypoints] O(waypoints + links) the first
    /// time for a pair, then remembered.
    FSearchOutcome Search(int Start, int Goal);

    /// Exactly at the same place, as the search's distance test sees it (distance 0).
    bool IsAtLocation(int Waypoint, const FVector& Location) const;
    /// In index order, every waypoint that may be at that waypoint's exact location, itself included:
    /// a superset of those IsAtLocation accepts.
    std::span<const int> GetPlaceMates(int Waypoint) const;

private:
    /// Links from Waypoint to the waypoints its NearbyNodes names, in their order.
    void AddLinks(int Waypoint);
    void IndexPlaces();
    FSearchOutcome RunSearch(int Start, int Goal);
    /// A fresh mark for the search's buffers; clears them when the marks wrap around.
    uint32_t NextMark();

    std::vector<FWaypoint> Waypoints;
    std::vector<FEmptyLink> EmptyLinks;
    /// First waypoint of each actor name; the views point into the level's actor names.
    FNameTable IndexByName;
    /// Waypoint I's links to waypoints, in NearbyNodes order, are LinkTargets[LinkBegin[I], LinkBegin[I +
    /// 1]).
    std::vector<int> LinkBegin;
    std::vector<int> LinkTargets;
    std::vector<bool> bLinkedFromOther;
    /// Waypoint I's place mates are PlaceMembers[PlaceBegin[PlaceOf[I]], PlaceBegin[PlaceOf[I] + 1]).
    std::vector<int> PlaceOf;
    std::vector<int> PlaceBegin;
    std::vector<int> PlaceMembers;

    std::unordered_map<uint64_t, FSearchOutcome> Searched;
    /// The search's buffers, kept from one search to the next. Marks equal to the current one are set.
    std::vector<int> Checked;
    std::vector<uint32_t> DiscoveredMark;
    std::vector<uint32_t> AtGoalMark;
    uint32_t Mark = 0;
};
