/*
 * Keeps the principal's target on the player by copying the player's location on entry and again
 * on each Execute. The target is written to the Owner passed in, not to the state, so one shared
 * instance can serve several principals.
 */
#include "game/principal/ChaseState.h"

#include "game/player/TibbetCharacter.h"
#include "game/principal/PrincipalCharacter.h"

FChaseState* FChaseState::Instance()
{
    // Built on the first call and kept until the program ends; callers must not delete it.
    static FChaseState Shared;
    return &Shared;
}

void FChaseState::Enter(APrincipalCharacter* Owner)
{
    ShowMessage("Entering Chase State", 5.0f);
    AimAtPlayer(Owner);
}

void FChaseState::Execute(APrincipalCharacter* Owner)
{
    ShowMessage("In Chase State", 0.0f);
    AimAtPlayer(Owner);
}

void FChaseState::Exit(APrincipalCharacter*)
{
    ShowMessage("Exiting Chase State", 5.0f);
}

void FChaseState::AimAtPlayer(APrincipalCharacter* Owner)
{
    // Without a player the principal keeps the target it had.
    if (Owner->Player)
    {
        Owner->TargetLocation = Owner->Player->GetActorLocation();
    }
}
