#include "game/principal/WanderState.h"

#include "game/principal/ChaseState.h"
#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"
#include "game/principal/PrincipalStateMachine.h"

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
    if (APrincipalCharacter::IsInArrivalSquare(Location, Owner->TargetLocation) &&
        Owner->ShortestPath.Num() > 0)
    {
        Owner->TempGoal = Owner->ShortestPath.Last();
        Owner->TargetLocation = Owner->TempGoal->GetActorLocation();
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
