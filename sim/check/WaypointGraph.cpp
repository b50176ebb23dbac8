#include "check/WaypointGraph.h"

#include "object/Class.h"

#include <algorithm>

namespace
{
/// Half the side of the square within which a principal counts as at a point. [world units]
constexpr float ArrivalHalfSide = 50.0f;
/// Content parents deeper than this are a loop (reported elsewhere).
constexpr int MaxContentDepth = 32;

const FPropertyValueDesc* FindIn(const std::vector<FPropertyValueDesc>& Values, const std::string& Name)
{
    const auto It = std::find_if(Values.begin(), Values.end(),
                                 [&Name](const FPropertyValueDesc& Value) { return Value.Name == Name; });
    return It == Values.end() ? nullptr : &*It;
}
} // namespace

const FPropertyValueDesc* FindLevelValue(const FActorDesc& Actor, const std::string& Property,
                                         const FLevelClassResolver& Classes)
{
    if (const FPropertyValueDesc* Own = FindIn(Actor.Properties, Property))
    {
        return Own;
    }
    const FContentDesc* Content = Classes.Resolve(Actor.Class).LevelContent;
    for (int Depth = 0; Content && Depth <= MaxContentDepth; ++Depth)
    {
        if (const FPropertyValueDesc* Default = FindIn(Content->Defaults, Property))
        {
            return Default;
        }
        Content = Classes.Resolve(Content->Parent).LevelContent;
    }
    return nullptr;
}

FWaypointGraph::FWaypointGraph(const FLevelDesc& Level, const FLevelClassResolver& Classes,
                               const UClass* WaypointClass)
{
    for (const FActorDesc& Actor : Level.Actors)
    {
        if (WaypointClass && Classes.Resolve(Actor.Class).IsChildOf(WaypointClass))
        {
            Waypoints.push_back({&Actor, Actor.Location, {}, FindLevelValue(Actor, "NearbyNodes", Classes)});
        }
    }
    for (FWaypoint& Waypoint : Waypoints)
    {
        if (!Waypoint.LinksValue || !Waypoint.LinksValue->Value.is_array())
        {
            continue;
        }
        const nlohmann::json& Entries = Waypoint.LinksValue->Value;
        for (size_t Index = 0; Index < Entries.size(); ++Index)
        {
            FWaypointLink Link;
            Link.bEmpty = Entries[Index].is_null();
            Link.Target = Entries[Index].is_string() ? Find(Entries[Index].get<std::string>()) : -1;
            Link.Pointer = JsonPointerAppend(Waypoint.LinksValue->Where.Pointer, Index);
            Waypoint.Links.push_back(std::move(Link));
        }
    }
}

int FWaypointGraph::Find(const std::string& Name) const
{
    for (size_t Index = 0; Index < Waypoints.size(); ++Index)
    {
        if (Waypoints[Index].Actor->Name == Name)
        {
            return static_cast<int>(Index);
        }
    }
    return -1;
}

int FWaypointGraph::CountLinks(int Waypoint) const
{
    const auto& Links = Waypoints[static_cast<size_t>(Waypoint)].Links;
    return static_cast<int>(std::count_if(Links.begin(), Links.end(),
                                          [](const FWaypointLink& Link) { return Link.Target >= 0; }));
}

bool FWaypointGraph::IsLinkedTo(int Waypoint) const
{
    for (size_t From = 0; From < Waypoints.size(); ++From)
    {
        for (const FWaypointLink& Link : Waypoints[From].Links)
        {
            if (Link.Target == Waypoint && static_cast<int>(From) != Waypoint)
            {
                return true;
            }
        }
    }
    return false;
}

bool FWaypointGraph::IsAtLocation(int Waypoint, const FVector& Location) const
{
    return (Location - Waypoints[static_cast<size_t>(Waypoint)].Location).Size() == 0.0f;
}

FSearchOutcome FWaypointGraph::Search(int Start, int Goal) const
{
    FSearchOutcome Outcome;
    const FVector GoalLocation = Waypoints[static_cast<size_t>(Goal)].Location;
    std::vector<int> Checked{Start};
    std::vector<bool> bDiscovered(Waypoints.size(), false);
    bDiscovered[static_cast<size_t>(Start)] = true;
    while (!Outcome.bEnds)
    {
        const size_t PassSize = Checked.size();
        for (size_t Entry = 0; Entry < PassSize; ++Entry)
        {
            for (const FWaypointLink& Link : Waypoints[static_cast<size_t>(Checked[Entry])].Links)
            {
                if (Link.Target < 0)
                {
                    continue;
                }
                if (!bDiscovered[static_cast<size_t>(Link.Target)])
                {
                    bDiscovered[static_cast<size_t>(Link.Target)] = true;
                    Checked.push_back(Link.Target);
                }
                if (!Outcome.bEnds && IsAtLocation(Link.Target, GoalLocation))
                {
                    Outcome.bEnds = true;
                    Outcome.StoppedAt = Link.Target;
                }
            }
        }
        // A pass that discovers nothing new leaves the next pass the same: the game's would repeat.
        if (!Outcome.bEnds && Checked.size() == PassSize)
        {
            break;
        }
    }
    Outcome.bGoalDiscovered = bDiscovered[static_cast<size_t>(Goal)];
    return Outcome;
}

bool IsInArrivalSquare(const FVector& A, const FVector& B)
{
    const float DX = A.X - B.X;
    const float DY = A.Y - B.Y;
    return DX >= -ArrivalHalfSide && DX <= ArrivalHalfSide && DY >= -ArrivalHalfSide && DY <= ArrivalHalfSide;
}
