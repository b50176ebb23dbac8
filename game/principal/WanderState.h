#pragma once

#include "game/principal/PrincipalState.h"

/// Patrol: walk the route to Goal, then swap the ends and search the way back. Hands over to the chase
/// state once the principal sees the player.
class FWanderState final : public FPrincipalState
{
public:
    /// The one instance every principal shares; made on first use.
    static FWanderState* Instance();

    void Enter(APrincipalCharacter* Owner) override;
    void Execute(APrincipalCharacter* Owner) override;
    void Exit(APrincipalCharacter* Owner) override;

private:
    FWanderState() = default;
};
