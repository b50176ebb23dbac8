/*
 * Turns a level's waypoint actors into a compact link graph and runs the principal's route search
 * over it. The constructor resolves each waypoint's links value, numbers the waypoints, flattens
 * their links into one array, then groups waypoints by location. Queries work on those indices, so
 * an index is only meaningful for the graph that gave it. Search first looks for a remembered
 * outcome, and otherwise walks the links breadth first in buffers that all searches share, which
 * is why it is not const and two searches must not overlap.
 */
#include "sim/check/WaypointGraph.h"

#include "engine/core/BitCast.h"
#include "engine/object/Class.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace
{
/// Coordinates smaller than this share one place key. Two floats whose difference squares to zero
/// differ by less than 2.6e-23, which floats of 1e-12 or more never do unless equal. [cm]
constexpr float TinyCoordinate = 1e-12f;

// The first entry of that name wins. The result points into Values, so it dangles once that vector
// is changed or destroyed.
const FPropertyValueDesc* FindIn(const std::vector<FPropertyValueDesc>& Values, const std::string& Name)
{
    const auto It = std::find_if(Values.begin(), Values.end(),
                                 [&Name](const FPropertyValueDesc& Value) { return Value.Name == Name; });
    return It == Values.end() ? nullptr : &*It;
}

// Zero and negative zero compare equal but differ in their bits, so both are folded to plain zero
// along with the tiny values: -0.0f and 5e-13f give the same key. Without that, waypoints at
// distance zero could land in different places.
uint32_t PlaceBits(float Coordinate)
{
    return BitCast<uint32_t>(std::fabs(Coordinate) < TinyCoordinate ? 0.0f : Coordinate);
}

using FPlaceKey = std::tuple<uint32_t, uint32_t, uint32_t>;

FPlaceKey PlaceKey(const FVector& Location)
{
    return {PlaceBits(Location.X), PlaceBits(Location.Y), PlaceBits(Location.Z)};
}
} // namespace

// The actor's own value hides any default. Otherwise the content chain is climbed from the actor's
// class towards its parents and the nearest default wins. The depth limit ends the walk even if
// the parents form a loop.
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
    const std::string LinksProperty = "NearbyNodes";
    IndexByName.Reserve(Level.Actors.size());
    Waypoints.reserve(Level.Actors.size());
    for (const FActorDesc& Actor : Level.Actors)
    {
        // A null WaypointClass gives an empty graph.
        if (WaypointClass && Classes.Resolve(Actor.Class).IsChildOf(WaypointClass))
        {
            // The size before the push is the index the waypoint is about to get, so the name must
            // be added first.
            IndexByName.Add(Actor.Name, static_cast<uint32_t>(Waypoints.size()));
            Waypoints.push_back({&Actor, Actor.Location, FindLevelValue(Actor, LinksProperty, Classes)});
        }
    }
    LinkBegin.reserve(Waypoints.size() + 1);
    bLinkedFromOther.assign(Waypoints.size(), false);
    // Links are resolved only after every waypoint has its index, so an entry may name a waypoint
    // that comes later in the level.
    for (size_t Waypoint = 0; Waypoint < Waypoints.size(); ++Waypoint)
    {
        LinkBegin.push_back(static_cast<int>(LinkTargets.size()));
        AddLinks(static_cast<int>(Waypoint));
    }
    // The closing bound lets the last waypoint be read like the others: link counts of 2, 0 and 1
    // give LinkBegin 0, 2, 2, 3, and waypoint 1 has 2 - 2 = 0 links.
    LinkBegin.push_back(static_cast<int>(LinkTargets.size()));
    IndexPlaces();
    DiscoveredMark.assign(Waypoints.size(), 0);
    AtGoalMark.assign(Waypoints.size(), 0);
    Checked.reserve(Waypoints.size());
}

// Appends to the end of LinkTargets, so it must run once per waypoint, in index order, right after
// that waypoint's LinkBegin is pushed. A value that is missing or not an array adds no links.
void FWaypointGraph::AddLinks(int Waypoint)
{
    const FPropertyValueDesc* Value = Waypoints[static_cast<size_t>(Waypoint)].LinksValue;
    if (!Value || !Value->Value.is_array())
    {
        return;
    }
    const nlohmann::json& Entries = Value->Value;
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        if (Entries[Index].is_null())
        {
            EmptyLinks.push_back({Waypoint, JsonPointerAppend(Value->Where.Pointer, Index)});
            continue;
        }
        // Names of actors that are not waypoints lead nowhere either.
        const int Target =
            Entries[Index].is_string() ? Find(Entries[Index].get_ref<const std::string&>()) : -1;
        if (Target < 0)
        {
            continue;
        }
        LinkTargets.push_back(Target);
        // A link to itself stays in LinkTargets and is counted by CountLinks, but does not make
        // the waypoint linked from another one.
        if (Target != Waypoint)
        {
            bLinkedFromOther[static_cast<size_t>(Target)] = true;
        }
    }
}

// Sorts the waypoint indices by place key and cuts the result into runs of equal keys. With keys
// A, B, A, where A sorts first, PlaceMembers is 0, 2, 1, PlaceBegin is 0, 2, 3 and PlaceOf is 0,
// 1, 0.
void FWaypointGraph::IndexPlaces()
{
    std::vector<FPlaceKey> Keys;
    Keys.reserve(Waypoints.size());
    for (const FWaypoint& Waypoint : Waypoints)
    {
        Keys.push_back(PlaceKey(Waypoint.Location));
    }
    PlaceMembers.resize(Waypoints.size());
    for (size_t Index = 0; Index < Waypoints.size(); ++Index)
    {
        PlaceMembers[Index] = static_cast<int>(Index);
    }
    // Ties by index keep each place's members in index order.
    std::sort(
        PlaceMembers.begin(), PlaceMembers.end(),
        [&Keys](int A, int B)
        { return std::tie(Keys[static_cast<size_t>(A)], A) < std::tie(Keys[static_cast<size_t>(B)], B); });
    PlaceOf.resize(Waypoints.size());
    for (size_t Sorted = 0; Sorted < PlaceMembers.size(); ++Sorted)
    {
        const size_t Member = static_cast<size_t>(PlaceMembers[Sorted]);
        if (Sorted == 0 || Keys[Member] != Keys[static_cast<size_t>(PlaceMembers[Sorted - 1])])
        {
            PlaceBegin.push_back(static_cast<int>(Sorted));
        }
        PlaceOf[Member] = static_cast<int>(PlaceBegin.size()) - 1;
    }
    PlaceBegin.push_back(static_cast<int>(PlaceMembers.size()));
}

int FWaypointGraph::Find(const std::string& Name) const
{
    const uint32_t Index = IndexByName.Find(Name);
    return Index == FNameTable::NoIndex ? -1 : static_cast<int>(Index);
}

// Repeated entries count each time, as AddLinks keeps duplicates.
int FWaypointGraph::CountLinks(int Waypoint) const
{
    return LinkBegin[static_cast<size_t>(Waypoint) + 1] - LinkBegin[static_cast<size_t>(Waypoint)];
}

bool FWaypointGraph::IsLinkedTo(int Waypoint) const
{
    return bLinkedFromOther[static_cast<size_t>(Waypoint)];
}

bool FWaypointGraph::IsAtLocation(int Waypoint, const FVector& Location) const
{
    return (Location - Waypoints[static_cast<size_t>(Waypoint)].Location).Size() == 0.0f;
}

// The span views PlaceMembers, so it must not outlive the graph.
std::span<const int> FWaypointGraph::GetPlaceMates(int Waypoint) const
{
    const size_t Place = static_cast<size_t>(PlaceOf[static_cast<size_t>(Waypoint)]);
    return std::span<const int>(PlaceMembers)
        .subspan(static_cast<size_t>(PlaceBegin[Place]),
                 static_cast<size_t>(PlaceBegin[Place + 1] - PlaceBegin[Place]));
}

FSearchOutcome FWaypointGraph::Search(int Start, int Goal)
{
    // Principals that share both ends share the outcome.
    const uint64_t Key =
        (static_cast<uint64_t>(static_cast<uint32_t>(Start)) << 32) | static_cast<uint32_t>(Goal);
    if (const auto It = Searched.find(Key); It != Searched.end())
    {
        return It->second;
    }
    const FSearchOutcome Outcome = RunSearch(Start, Goal);
    Searched.emplace(Key, Outcome);
    return Outcome;
}

// Raising the mark unsets every entry of both buffers at once, without a pass over them. Zero is
// kept for "never marked", so when the counter wraps, old marks are wiped and counting resumes at
// 1.
uint32_t FWaypointGraph::NextMark()
{
    if (++Mark == 0)
    {
        std::fill(DiscoveredMark.begin(), DiscoveredMark.end(), 0);
        std::fill(AtGoalMark.begin(), AtGoalMark.end(), 0);
        Mark = 1;
    }
    return Mark;
}

// Each of the game's passes goes over every waypoint checked so far, but an entry examined in an
// earlier pass meets nothing new there, so only the entries the pass before added matter: the
// passes are a breadth-first walk of Checked, one pass per level. The pass in which the done flag
// rises is finished, since the game's finishes it too (what it discovers counts for the goal).
FSearchOutcome FWaypointGraph::RunSearch(int Start, int Goal)
{
    const uint32_t Current = NextMark();
    const FVector GoalLocation = Waypoints[static_cast<size_t>(Goal)].Location;
    // Place mates may include waypoints that are only near the goal, so each is still put to the
    // exact distance test.
    for (const int Mate : GetPlaceMates(Goal))
    {
        if (IsAtLocation(Mate, GoalLocation))
        {
            AtGoalMark[static_cast<size_t>(Mate)] = Current;
        }
    }
    FSearchOutcome Outcome;
    Checked.clear();
    Checked.push_back(Start);
    DiscoveredMark[static_cast<size_t>(Start)] = Current;
    size_t PassEnd = 1;
    for (size_t Entry = 0; Entry < Checked.size(); ++Entry)
    {
        // PassEnd is where the current pass's entries stop. If Start links to A and B, and A links
        // to Goal, PassEnd goes from 1 to 3; A raises the flag, B is still examined, and the walk
        // breaks at entry 3.
        if (Entry == PassEnd)
        {
            if (Outcome.bEnds)
            {
                break;
            }
            PassEnd = Checked.size();
        }
        const size_t From = static_cast<size_t>(Checked[Entry]);
        for (int Link = LinkBegin[From]; Link < LinkBegin[From + 1]; ++Link)
        {
            const int Target = LinkTargets[static_cast<size_t>(Link)];
            if (DiscoveredMark[static_cast<size_t>(Target)] != Current)
            {
                DiscoveredMark[static_cast<size_t>(Target)] = Current;
                Checked.push_back(Target);
            }
            // Tested for targets already discovered too: Start is marked before the walk, so when
            // Start is also the goal only a link back to it can raise the flag.
            if (!Outcome.bEnds && AtGoalMark[static_cast<size_t>(Target)] == Current)
            {
                Outcome.bEnds = true;
                Outcome.StoppedAt = Target;
            }
        }
    }
    // Can be false although the search ended, when another waypoint at the goal's location stopped
    // it first.
    Outcome.bGoalDiscovered = DiscoveredMark[static_cast<size_t>(Goal)] == Current;
    return Outcome;
}
