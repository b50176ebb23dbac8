#pragma once

// The principal's route search the plain way the game first wrote it: every pass expands every entry
// discovered so far, and membership is a scan of the whole list. Slow on purpose; the tests hold the
// principal's search to it, field for field.
//
// Added to the plain passes, and nothing else: a pass that discovers nothing while the goal has not
// been seen ends the search with nothing pushed, empty links and unset ends are skipped, and building
// the path gives up (pushing nothing) when the links do not lead back to Start within one step per
// waypoint there is.

#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"

namespace PathSearchOracle
{
/// Pushes EndNode ... Start onto Principal.ShortestPath when EndNode's links reach Start within
/// MaxSteps steps; pushes nothing otherwise.
inline void CalcShortestPath(APrincipalCharacter& Principal, APathWaypoint* EndNode, int32 MaxSteps)
{
    if (!Principal.Start || !EndNode)
    {
        return;
    }
    TArray<APathWaypoint*> Run;
    APathWaypoint* Node = EndNode;
    while (Node != Principal.Start)
    {
        if (!Node || Run.Num() > MaxSteps)
        {
            return;
        }
        Run.Add(Node);
        Node = Node->PathPredecessor;
    }
    Run.Add(Node);
    for (APathWaypoint* Waypoint : Run)
    {
        Principal.ShortestPath.Add(Waypoint);
    }
}

/// The search as first written. MaxSteps bounds the path walk (the number of waypoints will do).
inline void AStar(APrincipalCharacter& Principal, int32 MaxSteps)
{
    TArray<APathWaypoint*>& Checked = Principal.CheckedNodes;
    Checked.Empty();
    if (!Principal.Start || !Principal.Goal)
    {
        return;
    }
    Principal.Start->DistFromSource = 0.0f;
    Checked.Add(Principal.Start);

    bool bDone = false;
    while (!bDone)
    {
        const int32 N = Checked.Num();
        float B = 0.0f;
        for (int32 I = 0; I < N; ++I)
        {
            B += 800.0f;
            APathWaypoint* Q = Checked[I];
            const int32 M = Q->NearbyNodes.Num();
            for (int32 J = 0; J < M; ++J)
            {
                APathWaypoint* S = Q->NearbyNodes[J];
                if (!S)
                {
                    continue;
                }
                const float D = FVector::Dist(Principal.Goal->GetActorLocation(), S->GetActorLocation());
                const float T = D + B;
                if (!Checked.Contains(S))
                {
                    S->DistFromSource = T;
                    Checked.Add(S);
                    S->PathPredecessor = Q;
                }
                else if (T < S->DistFromSource)
                {
                    S->DistFromSource = T;
                    S->PathPredecessor = Q;
                }
                if (D == 0.0f)
                {
                    bDone = true;
                }
            }
        }
        if (!bDone && Checked.Num() == N)
        {
            return;
        }
    }
    CalcShortestPath(Principal, Principal.Goal, MaxSteps);
}
} // namespace PathSearchOracle
