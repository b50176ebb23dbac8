// The principal's route search. It expands CheckedNodes in passes, breadth first: pass k discovers the
// waypoints k links from Start, and each pass's base cost grows by 800 per entry of the list. The
// passes run on the flat copy of the graph (PrincipalPathSearch.h), whose check says that they read
// what the waypoints hold.
//
// The game's passes expand every entry again on every pass. Only the entries the last pass appended
// are expanded here, which leaves every field exactly as the full passes would:
// - Entry i is always expanded with the same base (the float sum of i + 1 steps of 800), and the goal
//   and the waypoints do not move during a search, so expanding it again examines each link with the
//   very cost t it had the first time.
// - After that first examination the neighbour's DistFromSource is at most t, or one of the two is
//   not a number; later writes only lower it (they need a strictly smaller value). So
//   "t < DistFromSource" fails on every later look: the old entry changes nothing, and its links are
//   already in the list. This holds whatever the rounding; a later entry's t is not always 800 more
//   (rounding d + b can take a little off, and past 671,088 entries adding 800 rounds), only never less.
// - The done flag rises in the first pass that examines a link to a waypoint at the goal's location.
//   An old entry's links were examined in the pass that first expanded it; had one of them lain at
//   the goal, that pass would have ended the search. So the flag rises on the same pass.
// - A waypoint's results are final when the search discovers it: a later entry examines its link with
//   a base at least as large (the base only grows), so with a cost never strictly smaller.
// - A later look at a waypoint at the goal's place can raise the flag only when that waypoint is Start:
//   any other was discovered along a link, which raised the flag in its pass, and the search ended
//   with that pass.
//
// The copy's check goes along with the passes. A waypoint's place is checked, and its results written,
// a few discoveries after it is discovered, and always before it is expanded; each of its links is
// checked right before it is followed. So the search reads a waypoint only along links it has found
// as the copy has them, as a search over the waypoints themselves would. On a mismatch the search
// stops and runs again on a copy read anew, and that second search writes every waypoint the first one
// wrote, with the same results: up to the first mismatch the two read the same places and links, and
// the first one wrote only waypoints discovered before it, in passes the second one runs to their end.
// So nothing stale is left in a waypoint, and nothing needs putting back.

#include "game/principal/PrincipalPathSearch.h"

#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"

#include "engine/core/PlatformMisc.h"
#include "engine/world/SceneComponent.h"

namespace
{
/// Added to the pass base per entry expanded. [cm]
constexpr float StepCost = 800.0f;
/// From how many waypoints in the copy the search asks for the memory it will read of a waypoint when
/// it discovers it: a smaller graph stays in the caches from one search to the next.
constexpr size_t ReadAheadFrom = 4096;
/// How many discoveries a waypoint's place is checked and its results are written after it is
/// discovered: the memory asked for at its discovery has come by then.
constexpr size_t PublishLag = 16;
} // namespace

void APrincipalCharacter::AStar()
{
    CheckedNodes.Empty();
    if (!Start || !Goal)
    {
        return;
    }
    if (FPathSearchGraph::Get().Search(Start, Goal->GetActorLocation(), CheckedNodes))
    {
        CalcShortestPath(Goal);
    }
}

FPathSearchGraph& FPathSearchGraph::Get()
{
    static FPathSearchGraph Graph;
    return Graph;
}

void FPathSearchGraph::Reset()
{
    World = nullptr;
    Nodes.assign(1, FNode());
    Places.assign(1, FPlace());
    LinkTargets.clear();
}

bool FPathSearchGraph::Search(APathWaypoint* Start, const FVector& GoalLocation,
                              TArray<APathWaypoint*>& OutChecked)
{
    OutChecked.Empty();
    if (Start->GetWorld() != World || Nodes.empty())
    {
        Reset();
        World = Start->GetWorld();
    }
    int32 StartIndex = Find(Start);
    if (StartIndex == NoNode)
    {
        StartIndex = AddReachable(Start);
    }
    EPasses Result = RunPasses(StartIndex, GoalLocation, OutChecked);
    if (Result == EPasses::Changed)
    {
        // Something the search read has changed since the copy was made: read the graph again, from
        // this search's start. Nothing can change between that and the search that follows, so its
        // checks all hold.
        Reset();
        World = Start->GetWorld();
        StartIndex = AddReachable(Start);
        Result = RunPasses(StartIndex, GoalLocation, OutChecked);
    }
    return Result == EPasses::ReachedGoal;
}

int32 FPathSearchGraph::Find(const APathWaypoint* Waypoint) const
{
    const int32 Index = Waypoint->SearchGraphIndex;
    return Index > EmptyLink && static_cast<size_t>(Index) < Nodes.size() &&
                   Nodes[static_cast<size_t>(Index)].Waypoint == Waypoint
               ? Index
               : NoNode;
}

int32 FPathSearchGraph::AddNode(APathWaypoint* Waypoint)
{
    const auto Index = static_cast<int32>(Nodes.size());
    Waypoint->SearchGraphIndex = Index;
    FNode Node;
    Node.Waypoint = Waypoint;
    Node.LinkBegin = static_cast<int32>(LinkTargets.size());
    Nodes.push_back(Node);
    Places.push_back(
        {Waypoint->GetActorLocation(), Waypoint->GetRootComponent(), Waypoint->NearbyNodes.GetData()});
    return Index;
}

int32 FPathSearchGraph::AddReachable(APathWaypoint* Root)
{
    ++ReadCount;
    const int32 RootIndex = AddNode(Root);
    // Waypoints are read in the order they are first met, each one's links right after it, so the
    // link arrays grow in entry order.
    for (size_t I = static_cast<size_t>(RootIndex); I < Nodes.size(); ++I)
    {
        Nodes[I].LinkBegin = static_cast<int32>(LinkTargets.size());
        for (APathWaypoint* Next : Nodes[I].Waypoint->NearbyNodes)
        {
            int32 To = EmptyLink;
            if (Next)
            {
                To = Find(Next);
                if (To == NoNode)
                {
                    To = AddNode(Next);
                }
            }
            LinkTargets.push_back(To);
        }
    }
    if (Found.size() < Nodes.size())
    {
        Found.resize(Nodes.size());
        FoundWaypoints.resize(Nodes.size());
    }
    return RootIndex;
}

FPathSearchGraph::EPasses FPathSearchGraph::RunPasses(int32 StartIndex, const FVector& GoalLocation,
                                                      TArray<APathWaypoint*>& OutChecked)
{
    if (++SearchStamp == 0)
    {
        for (FNode& Node : Nodes)
        {
            Node.Stamp = 0;
        }
        SearchStamp = 1;
    }
    // Kept in locals: the writes into the waypoints could otherwise be taken to change them.
    const uint32 Stamp = SearchStamp;
    FNode* const NodeData = Nodes.data();
    const FPlace* const PlaceData = Places.data();
    const int32* const LinkData = LinkTargets.data();
    FFound* const FoundData = Found.data();
    APathWaypoint** const Discoveries = FoundWaypoints.data();
    const size_t NodeCount = Nodes.size();
    const size_t LinkTotal = LinkTargets.size();
    const bool bReadAhead = NodeCount >= ReadAheadFrom;
    NodeData[EmptyLink].Stamp = Stamp;

    // Start is discovered first, along no link: its results are a cost of 0 and no predecessor, which
    // the search leaves as it is.
    APathWaypoint* const Start = NodeData[StartIndex].Waypoint;
    if (!PlaceHolds(Start, StartIndex))
    {
        return EPasses::Changed;
    }
    Start->DistFromSource = 0.0f;
    Discoveries[0] = Start;
    FoundData[0] = {nullptr, StartIndex, 0.0f};
    size_t Discovered = 1;
    size_t Published = 1;
    // The one waypoint a later look can find at the goal (see the top of this file). When Start lies
    // there it keeps looking undiscovered, and the links to it go the way of discoveries, where they
    // end the search.
    const bool bStartAtGoal = FVector::Dist(GoalLocation, PlaceData[StartIndex].Location) == 0.0f;
    const int32 GoalAtStart = bStartAtGoal ? StartIndex : NoNode;
    NodeData[StartIndex].Stamp = bStartAtGoal ? Stamp - 1 : Stamp;

    // Checks the place of the first discovery not yet written and writes its results; false, writing
    // nothing, on a mismatch.
    const auto PublishNext = [this, FoundData, Discoveries, &Published]
    {
        const FFound& Next = FoundData[Published];
        APathWaypoint* const Waypoint = Discoveries[Published];
        if (!PlaceHolds(Waypoint, Next.Index))
        {
            return false;
        }
        Waypoint->DistFromSource = Next.Dist;
        Waypoint->PathPredecessor = Next.Predecessor;
        ++Published;
        return true;
    };

    size_t PassBegin = 0;
    // Runs on across passes: a pass resumes the sum where the previous pass's new entries left it,
    // which is the value the full pass would have reached at that entry.
    float Base = 0.0f;
    bool bDone = false;
    bool bReached = true;
    while (!bDone)
    {
        const size_t PassEnd = Discovered;
        // The last pass discovered nothing and did not reach the goal: every later pass would repeat
        // it. The goal cannot be reached.
        if (PassBegin == PassEnd)
        {
            bReached = false;
            break;
        }
        for (size_t I = PassBegin; I < PassEnd; ++I)
        {
            Base += StepCost;
            // An entry's links are read only once its own place is found as the copy has it, and so
            // only along links already found as the copy has them.
            while (Published <= I)
            {
                if (!PublishNext())
                {
                    return EPasses::Changed;
                }
            }
            APathWaypoint* const From = Discoveries[I];
            const auto FromIndex = static_cast<size_t>(FoundData[I].Index);
            const auto LinkBegin = static_cast<size_t>(NodeData[FromIndex].LinkBegin);
            const int32* const Links = LinkData + LinkBegin;
            const size_t LinkCount =
                (FromIndex + 1 < NodeCount ? static_cast<size_t>(NodeData[FromIndex + 1].LinkBegin)
                                           : LinkTotal) -
                LinkBegin;
            const TArray<APathWaypoint*>& Held = From->NearbyNodes;
            if (static_cast<size_t>(Held.Num()) != LinkCount)
            {
                return EPasses::Changed;
            }
            const APathWaypoint* const* const HeldLinks = Held.GetData();
            for (size_t Link = 0; Link < LinkCount; ++Link)
            {
                const int32 To = Links[Link];
                FNode& Next = NodeData[To];
                // The entry the link was read into holds the pointer that was read; an empty link, none.
                if (Next.Waypoint != HeldLinks[Link])
                {
                    return EPasses::Changed;
                }
                // Its results stand (see the top of this file).
                if (Next.Stamp == Stamp)
                {
                    continue;
                }
                if (To == GoalAtStart)
                {
                    bDone = true;
                    continue;
                }
                const FPlace& Place = PlaceData[To];
                if (bReadAhead)
                {
                    // What checking and writing it will read, and its links for its expansion.
                    const APathWaypoint* Later = Next.Waypoint;
                    FPlatformMisc::Prefetch(&Later->RootComponent);
                    FPlatformMisc::Prefetch(&Later->NearbyNodes);
                    FPlatformMisc::Prefetch(&Later->SearchGraphIndex);
                    USceneComponent::PrefetchLocation(Place.RootComponent);
                    FPlatformMisc::Prefetch(Place.LinkStorage);
                }
                const float Distance = FVector::Dist(GoalLocation, Place.Location);
                Next.Stamp = Stamp;
                Discoveries[Discovered] = Next.Waypoint;
                FoundData[Discovered++] = {From, To, Distance + Base};
                // The goal is known by its place alone.
                if (Distance == 0.0f)
                {
                    bDone = true;
                }
                if (Discovered - Published > PublishLag && !PublishNext())
                {
                    return EPasses::Changed;
                }
            }
        }
        PassBegin = PassEnd;
    }
    while (Published < Discovered)
    {
        if (!PublishNext())
        {
            return EPasses::Changed;
        }
    }
    OutChecked.Append(Discoveries, static_cast<int32>(Discovered));
    return bReached ? EPasses::ReachedGoal : EPasses::NotReached;
}

inline bool FPathSearchGraph::PlaceHolds(const APathWaypoint* Waypoint, int32 Index) const
{
    // The waypoint's own word that it is this entry: no other entry can then stand for it too.
    return Waypoint->SearchGraphIndex == Index &&
           Waypoint->GetActorLocation().BitwiseEquals(Places[static_cast<size_t>(Index)].Location);
}

void APrincipalCharacter::CalcShortestPath(APathWaypoint* EndNode)
{
    if (!Start || !EndNode || !LeadsBackToStart(EndNode))
    {
        return;
    }
    for (APathWaypoint* Node = EndNode; Node != Start; Node = Node->PathPredecessor)
    {
        ShortestPath.Add(Node);
    }
    ShortestPath.Add(Start);
}

bool APrincipalCharacter::LeadsBackToStart(APathWaypoint* EndNode) const
{
    // The links may be another search's, stale, empty or circular. The leading walker looks at every
    // waypoint of the chain in turn; the trailing one, at half its pace, meets it only inside a loop,
    // after the leader has been once round it.
    const APathWaypoint* Lead = EndNode;
    const APathWaypoint* Trail = EndNode;
    for (int32 Step = 1;; ++Step)
    {
        if (Lead == Start)
        {
            return true;
        }
        if (!Lead)
        {
            return false;
        }
        Lead = Lead->PathPredecessor;
        if (Step % 2 == 0)
        {
            Trail = Trail->PathPredecessor;
            if (Trail == Lead && Lead != Start)
            {
                return false;
            }
        }
    }
}

TArray<APathWaypoint*> APrincipalCharacter::GetShortestPath()
{
    return ShortestPath;
}
