// The principal's route search. It expands CheckedNodes in passes, breadth first: pass k discovers the
// waypoints k links from Start, and each pass's base cost grows by 800 per entry of the list.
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

#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"

namespace
{
/// Added to the pass base per entry expanded. [cm]
constexpr float StepCost = 800.0f;
} // namespace

void APrincipalCharacter::AStar()
{
    CheckedNodes.Empty();
    if (!Start || !Goal)
    {
        return;
    }
    const FVector GoalLocation = Goal->GetActorLocation();
    Start->DistFromSource = 0.0f;
    AppendChecked(Start, FVector::Dist(GoalLocation, Start->GetActorLocation()));

    int32 PassBegin = 0;
    // Runs on across passes: a pass resumes the sum where the previous pass's new entries left it,
    // which is the value the full pass would have reached at that entry.
    float Base = 0.0f;
    bool bDone = false;
    while (!bDone)
    {
        const int32 PassEnd = CheckedNodes.Num();
        // The last pass discovered nothing and did not reach the goal: every later pass would repeat
        // it. The goal cannot be reached; nothing is pushed.
        if (PassBegin == PassEnd)
        {
            return;
        }
        for (int32 Index = PassBegin; Index < PassEnd; ++Index)
        {
            Base += StepCost;
            bDone |= ExpandChecked(Index, Base, GoalLocation);
        }
        PassBegin = PassEnd;
    }
    CalcShortestPath(Goal);
}

bool APrincipalCharacter::ExpandChecked(int32 Index, float Base, const FVector& GoalLocation)
{
    APathWaypoint* From = CheckedNodes[Index];
    bool bReachedGoal = false;
    for (APathWaypoint* Next : From->NearbyNodes)
    {
        // An empty link in the level data leads nowhere.
        if (!Next)
        {
            continue;
        }
        float Distance = 0.0f;
        if (!IsChecked(Next))
        {
            Distance = FVector::Dist(GoalLocation, Next->GetActorLocation());
            Next->DistFromSource = Distance + Base;
            AppendChecked(Next, Distance);
            Next->PathPredecessor = From;
        }
        else
        {
            Distance = Next->CheckedGoalDistance;
            const float Cost = Distance + Base;
            if (Cost < Next->DistFromSource)
            {
                Next->DistFromSource = Cost;
                Next->PathPredecessor = From;
            }
        }
        // The goal is known by its place alone.
        if (Distance == 0.0f)
        {
            bReachedGoal = true;
        }
    }
    return bReachedGoal;
}

bool APrincipalCharacter::IsChecked(const APathWaypoint* Waypoint) const
{
    const int32 Index = Waypoint->CheckedIndex;
    return CheckedNodes.IsValidIndex(Index) && CheckedNodes[Index] == Waypoint;
}

void APrincipalCharacter::AppendChecked(APathWaypoint* Waypoint, float GoalDistance)
{
    Waypoint->CheckedIndex = CheckedNodes.Add(Waypoint);
    Waypoint->CheckedGoalDistance = GoalDistance;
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
