#include "play/GameQueries.h"

#include "player/StinkBomb.h"
#include "player/TibbetCharacter.h"
#include "principal/ChaseState.h"
#include "principal/PathWaypoint.h"
#include "principal/PrincipalCharacter.h"
#include "principal/PrincipalStateMachine.h"
#include "principal/WanderState.h"

bool PlayQueries::IsPrincipal(const AActor& Actor)
{
    return Actor.IsA<APrincipalCharacter>();
}

bool PlayQueries::IsPlayerCharacter(const AActor& Actor)
{
    return Actor.IsA<ATibbetCharacter>();
}

bool PlayQueries::IsStinkBomb(const AActor& Actor)
{
    return Actor.IsA<AStinkBomb>();
}

bool PlayQueries::IsWaypoint(const AActor& Actor)
{
    return Actor.IsA<APathWaypoint>();
}

const char* PlayQueries::GetPrincipalStateName(const AActor& Actor)
{
    const auto* Principal = Cast<APrincipalCharacter>(&Actor);
    const FPrincipalState* State =
        Principal && Principal->StateMachine ? Principal->StateMachine->CurrentState : nullptr;
    if (!State)
    {
        return "";
    }
    if (State == FWanderState::Instance())
    {
        return "Wander";
    }
    return State == FChaseState::Instance() ? "Chase" : "Other";
}
