#pragma once

// The waypoint graph of a level as its file gives it, and the principal's route search run over it
// the way the game runs it (passes over the discovered waypoints, ending when a waypoint at zero
// distance from the goal is examined), but stopping where the game's search would go on for ever.

#include "level/LevelClasses.h"

#include <string>
#include <vector>

class UClass;

struct FWaypointLink
{
    /// Index of the linked waypoint, or -1 for an empty entry or an actor that is not a waypoint.
    int Target = -1;
    bool bEmpty = false;
    /// The entry's JSON pointer.
    std::string Pointer;
};

struct FWaypoint
{
    const FActorDesc* Actor = nullptr;
    FVector Location;
    std::vector<FWaypointLink> Links;
    /// The NearbyNodes value, or nullptr when neither the actor nor its content sets one.
    const FPropertyValueDesc* LinksValue = nullptr;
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
    /// The waypoint of that actor name, or -1.
    int Find(const std::string& Name) const;
    /// Links to existing waypoints.
    int CountLinks(int Waypoint) const;
    /// Whether some other waypoint links to it.
    bool IsLinkedTo(int Waypoint) const;

    /// The game's search from Start to Goal. [indices of waypoints]
    FSearchOutcome Search(int Start, int Goal) const;

    /// Exactly at the same place, as the search's distance test sees it (distance 0).
    bool IsAtLocation(int Waypoint, const FVector& Location) const;

private:
    std::vector<FWaypoint> Waypoints;
};

/// Within the arrival square: X and Y differences both within [-50, 50] world units; height ignored.
bool IsInArrivalSquare(const FVector& A, const FVector& B);
