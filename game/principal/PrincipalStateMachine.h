#pragma once

class APrincipalCharacter;
class FPrincipalState;

/// A principal's current behaviour. The principal owns it; the states it points at are shared.
struct FPrincipalStateMachine
{
    explicit FPrincipalStateMachine(APrincipalCharacter* InOwner) : Owner(InOwner) {}

    /// Leaves the current state and enters NewState: Exit runs before Enter.
    void ChangeState(FPrincipalState* NewState);
    /// The current state's work for this frame; nothing before a state is set.
    void Update();

    /// Passed to every state call. Not owned.
    APrincipalCharacter* Owner = nullptr;
    /// Not owned.
    FPrincipalState* CurrentState = nullptr;
    /// The state ChangeState last left; kept for whoever looks, read by nothing. Not owned.
    FPrincipalState* PreviousState = nullptr;
};
