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
// A waypoint's distance to the goal is measured once, when the search discovers it, and kept with it
// for the search's later looks: nothing moves during a search, so it is the same value.

#include "game/principal/PrincipalPathSearch.h"

#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"

#include "engine/core/PlatformMisc.h"
#include "engine/world/SceneComponent.h"

namespace
{
/// Added to the pass base per entry expanded. [cm]
constexpr float StepCost = 800.0f;
/// How many waypoints ahead the checks ask for the memory they will read, and from how many waypoints
/// on: a smaller graph stays in the caches from one search to the next.
constexpr size_t ReadAhead = 12;
constexpr size_t ReadAheadFrom = 4096;
/// How many waypoints ahead the checks ask for the memory of the links they will compare. That memory
/// lies apart from the waypoints, a page of its own for each one met, and asked for with the waypoints
/// it was not there in time: the comparison waited on it for most of the checks' time in a large graph.
/// Asked for 512 waypoints ahead it still came late in a graph of a million, where the search took
/// about two fifths longer than at 1,024; 2,048 was no better.
constexpr size_t LinksReadAhead = 1024;
/// How many entries the checks read as one run before writing any of them, where the links that led to
/// all of them are checked already: their memory is asked for together, not one waypoint at a time.
constexpr size_t CheckRun = 16;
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
    Nodes.clear();
    Places.clear();
    LinkTargets.clear();
    LinkPointers.clear();
    Order.clear();
    ExpandedCount = 0;
}

bool FPathSearchGraph::Search(APathWaypoint* Start, const FVector& GoalLocation,
                              TArray<APathWaypoint*>& OutChecked)
{
    OutChecked.Empty();
    if (Start->GetWorld() != World)
    {
        Reset();
        World = Start->GetWorld();
    }
    int32 StartIndex = Find(Start);
    if (StartIndex == NoNode)
    {
        StartIndex = AddReachable(Start);
    }
    bool bReachedGoal = RunPasses(StartIndex, GoalLocation);
    if (!Publish(true, OutChecked))
    {
        // Something the search read has changed since the copy was made: read the graph again, from
        // this search's start. Nothing can change between that and the search that follows.
        Reset();
        World = Start->GetWorld();
        StartIndex = AddReachable(Start);
        bReachedGoal = RunPasses(StartIndex, GoalLocation);
        Publish(false, OutChecked);
    }
    return bReachedGoal;
}

int32 FPathSearchGraph::Find(const APathWaypoint* Waypoint) const
{
    const int32 Index = Waypoint->SearchGraphIndex;
    return Index >= 0 && static_cast<size_t>(Index) < Nodes.size() &&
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
    // link arrays grow in index order.
    for (size_t I = static_cast<size_t>(RootIndex); I < Nodes.size(); ++I)
    {
        Nodes[I].LinkBegin = static_cast<int32>(LinkTargets.size());
        for (APathWaypoint* Next : Nodes[I].Waypoint->NearbyNodes)
        {
            int32 To = NoNode;
            if (Next)
            {
                To = Find(Next);
                if (To == NoNode)
                {
                    To = AddNode(Next);
                }
            }
            LinkTargets.push_back(To);
            LinkPointers.push_back(Next);
        }
        Nodes[I].LinkEnd = static_cast<int32>(LinkTargets.size());
    }
    return RootIndex;
}

bool FPathSearchGraph::RunPasses(int32 StartIndex, const FVector& GoalLocation)
{
    if (++SearchStamp == 0)
    {
        for (FNode& Node : Nodes)
        {
            Node.Stamp = 0;
        }
        SearchStamp = 1;
    }
    Order.clear();
    DiscoveredBy.clear();
    FNode& StartNode = Nodes[static_cast<size_t>(StartIndex)];
    StartNode.Stamp = SearchStamp;
    StartNode.Dist = 0.0f;
    StartNode.Predecessor = NoNode;
    StartNode.GoalDistance = FVector::Dist(GoalLocation, Places[static_cast<size_t>(StartIndex)].Location);
    Order.push_back(StartIndex);
    DiscoveredBy.push_back(-1);

    ExpandedCount = 0;
    size_t PassBegin = 0;
    // Runs on across passes: a pass resumes the sum where the previous pass's new entries left it,
    // which is the value the full pass would have reached at that entry.
    float Base = 0.0f;
    bool bDone = false;
    while (!bDone)
    {
        const size_t PassEnd = Order.size();
        // The last pass discovered nothing and did not reach the goal: every later pass would repeat
        // it. The goal cannot be reached.
        if (PassBegin == PassEnd)
        {
            return false;
        }
        for (size_t I = PassBegin; I < PassEnd; ++I)
        {
            Base += StepCost;
            const int32 From = Order[I];
            const auto LinksEnd = static_cast<size_t>(Nodes[static_cast<size_t>(From)].LinkEnd);
            for (auto Link = static_cast<size_t>(Nodes[static_cast<size_t>(From)].LinkBegin); Link < LinksEnd;
                 ++Link)
            {
                const int32 To = LinkTargets[Link];
                // An empty link in the level data leads nowhere.
                if (To == NoNode)
                {
                    continue;
                }
                FNode& Next = Nodes[static_cast<size_t>(To)];
                float Distance = 0.0f;
                if (Next.Stamp != SearchStamp)
                {
                    Distance = FVector::Dist(GoalLocation, Places[static_cast<size_t>(To)].Location);
                    Next.Stamp = SearchStamp;
                    Next.GoalDistance = Distance;
                    Next.Dist = Distance + Base;
                    Next.Predecessor = From;
                    Order.push_back(To);
                    DiscoveredBy.push_back(static_cast<int32>(I));
                }
                else
                {
                    Distance = Next.GoalDistance;
                    const float Cost = Distance + Base;
                    if (Cost < Next.Dist)
                    {
                        Next.Dist = Cost;
                        Next.Predecessor = From;
                    }
                }
                // The goal is known by its place alone.
                if (Distance == 0.0f)
                {
                    bDone = true;
                }
            }
        }
        ExpandedCount = PassEnd;
        PassBegin = PassEnd;
    }
    return true;
}

inline bool FPathSearchGraph::Matches(const APathWaypoint* Waypoint, int32 Index, bool bExpanded) const
{
    const auto At = static_cast<size_t>(Index);
    // The waypoint's own word that it is this entry: no other entry can then stand for it too.
    if (Waypoint->SearchGraphIndex != Index ||
        !Waypoint->GetActorLocation().BitwiseEquals(Places[At].Location))
    {
        return false;
    }
    if (!bExpanded)
    {
        return true;
    }
    const auto Begin = static_cast<size_t>(Nodes[At].LinkBegin);
    const auto Count = static_cast<size_t>(Nodes[At].LinkEnd) - Begin;
    const TArray<APathWaypoint*>& Links = Waypoint->NearbyNodes;
    if (static_cast<size_t>(Links.Num()) != Count)
    {
        return false;
    }
    const APathWaypoint* const* Held = Links.GetData();
    const APathWaypoint* const* Read = LinkPointers.data() + Begin;
    for (size_t Link = 0; Link < Count; ++Link)
    {
        if (Held[Link] != Read[Link])
        {
            return false;
        }
    }
    return true;
}

void FPathSearchGraph::ReadAheadOf(size_t Position) const
{
    const size_t Count = Order.size();
    if (Position + ReadAhead < Count)
    {
        const auto Ahead = static_cast<size_t>(Order[Position + ReadAhead]);
        const APathWaypoint* Later = Nodes[Ahead].Waypoint;
        FPlatformMisc::Prefetch(&Later->RootComponent);
        FPlatformMisc::Prefetch(&Later->NearbyNodes);
        FPlatformMisc::Prefetch(&Later->SearchGraphIndex);
        USceneComponent::PrefetchLocation(Places[Ahead].RootComponent);
    }
    if (Position + LinksReadAhead < Count)
    {
        FPlatformMisc::Prefetch(Places[static_cast<size_t>(Order[Position + LinksReadAhead])].LinkStorage);
    }
}

inline void FPathSearchGraph::Write(size_t Position, bool bCheck, TArray<APathWaypoint*>& OutChecked)
{
    const FNode& Node = Nodes[static_cast<size_t>(Order[Position])];
    APathWaypoint* Waypoint = Node.Waypoint;
    if (bCheck)
    {
        Saved[Position] = {Waypoint->DistFromSource, Waypoint->PathPredecessor};
    }
    OutChecked.Add(Waypoint);
    Waypoint->DistFromSource = Node.Dist;
    if (Node.Predecessor != NoNode)
    {
        Waypoint->PathPredecessor = Nodes[static_cast<size_t>(Node.Predecessor)].Waypoint;
    }
}

bool FPathSearchGraph::Publish(bool bCheck, TArray<APathWaypoint*>& OutChecked)
{
    const size_t Count = Order.size();
    OutChecked.Reserve(static_cast<int32>(Count));
    const bool bReadAhead = Count >= ReadAheadFrom;
    if (bCheck)
    {
        Saved.resize(Count);
    }
    // Each waypoint is looked at only once the link that led the search to it has been checked, so
    // the checks read no waypoint that a search over the waypoints themselves would not read.
    size_t I = 0;
    while (I < Count)
    {
        // A run of entries all discovered from entries before it is checked whole before any of it is
        // written; on a mismatch the entries go one at a time, to find the first that differs.
        const size_t RunEnd = I + CheckRun;
        if (bCheck && RunEnd <= Count && DiscoveredBy[RunEnd - 1] < static_cast<int32>(I))
        {
            bool bAllMatch = true;
            for (size_t J = I; J < RunEnd; ++J)
            {
                if (bReadAhead)
                {
                    ReadAheadOf(J);
                }
                const auto Index = static_cast<size_t>(Order[J]);
                bAllMatch &= Matches(Nodes[Index].Waypoint, static_cast<int32>(Index), J < ExpandedCount);
            }
            if (bAllMatch)
            {
                for (; I < RunEnd; ++I)
                {
                    Write(I, true, OutChecked);
                }
                continue;
            }
        }
        if (bReadAhead)
        {
            ReadAheadOf(I);
        }
        const auto Index = static_cast<size_t>(Order[I]);
        if (bCheck && !Matches(Nodes[Index].Waypoint, static_cast<int32>(Index), I < ExpandedCount))
        {
            for (size_t Back = I; Back-- > 0;)
            {
                APathWaypoint* Written = Nodes[static_cast<size_t>(Order[Back])].Waypoint;
                Written->DistFromSource = Saved[Back].Dist;
                Written->PathPredecessor = Saved[Back].Predecessor;
            }
            OutChecked.Reset();
            return false;
        }
        Write(I, bCheck, OutChecked);
        ++I;
    }
    return true;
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
