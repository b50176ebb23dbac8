#pragma once

class APrincipalCharacter;

/// One behaviour of the principal. States carry no data: one shared instance serves every principal,
/// and everything a principal's behaviour keeps lives in the principal.
class FPrincipalState
{
public:
    virtual void Enter(APrincipalCharacter* Owner) = 0;
    virtual void Execute(APrincipalCharacter* Owner) = 0;
    virtual void Exit(APrincipalCharacter* Owner) = 0;

protected:
    // States live until the program ends and are never deleted through this interface.
    ~FPrincipalState() = default;

    /// Shows a state's on-screen line in red as a new message, when there is an engine to show it.
    static void ShowMessage(const char* Text, float TimeToDisplay);
};
