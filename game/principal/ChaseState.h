#pragma once

#include "game/principal/PrincipalState.h"

/// Run at the player. Final: nothing leaves it, even when the principal loses sight of him.
class FChaseState final : public FPrincipalState
{
public:
    /// The one instance every principal shares; made on first use.
    static FChaseState* Instance();

    void Enter(APrincipalCharacter* Owner) override;
    void Execute(APrincipalCharacter* Owner) override;
    void Exit(APrincipalCharacter* Owner) override;

private:
    FChaseState() = default;

    static void AimAtPlayer(APrincipalCharacter* Owner);
};
