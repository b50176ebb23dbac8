#include "game/principal/WanderState.h"

#include "game/principal/ChaseState.h"
#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"
#include "game/principal/PrincipalStateMachine.h"

namespace
{
/// The next waypoint of a route: its last element that is not null (a waypoint destroyed since the
/// search leaves null). Null when there is none.
APathWaypoint* LastWaypointOf(const TArray<APathWaypoint*>& Route)
{
    for (int32 Index = Route.Num() - 1; Index >= 0; --Index)
    {
        if (Route[Index])
        {
            return Route[Index];
        }
    }
    return nullptr;
}
} // namespace

FWanderState* FWanderState::Instance()
{
    static FWanderState Shared;
    return &Shared;
}

void FWanderState::Enter(APrincipalCharacter*)
{
    ShowMessage("Entering Wander State", 5.0f);
}

void FWanderState::Execute(APrincipalCharacter* Owner)
{
    ShowMessage("In Wander State", 0.0f);
    const FVector Location = Owner->GetActorLocation();

    // Turning back needs both ends and a waypoint taken to start the way back from; until the
    // principal has taken one, it keeps walking the route it has.
    if (Owner->Goal && Owner->Start && Owner->TempGoal &&
        APrincipalCharacter::IsInArrivalSquare(Location, Owner->Goal->GetActorLocation()))
    {
        Owner->Goal = Owner->Start;
        Owner->Start = Owner->TempGoal;
        Owner->AStar();
    }

    // The tick removes the waypoint once it is reached; here the principal only looks at it.
    if (APrincipalCharacter::IsInArrivalSquare(Location, Owner->TargetLocation))
    {
        if (APathWaypoint* Next = LastWaypointOf(Owner->ShortestPath))
        {
            Owner->TempGoal = Next;
            Owner->TargetLocation = Next->GetActorLocation();
        }
    }

    if (Owner->SeesPlayer && Owner->StateMachine)
    {
        Owner->StateMachine->ChangeState(FChaseState::Instance());
    }
}

void FWanderState::Exit(APrincipalCharacter*)
{
    ShowMessage("Exiting Wander State", 5.0f);
}
