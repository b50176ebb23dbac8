#include "sim/play/GameQueries.h"

#include "game/player/StinkBomb.h"
#include "game/player/TibbetCharacter.h"
#include "game/principal/ChaseState.h"
#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"
#include "game/principal/PrincipalStateMachine.h"
#include "game/principal/WanderState.h"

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
