#include "game/principal/PrincipalStateMachine.h"

#include "game/Skarnet.h"
#include "game/principal/PrincipalState.h"

void FPrincipalState::ShowMessage(const char* Text, float TimeToDisplay)
{
    if (GEngine)
    {
        GEngine->AddOnScreenDebugMessage(-1, TimeToDisplay, FColor::Red, Text);
    }
}

void FPrincipalStateMachine::ChangeState(FPrincipalState* NewState)
{
    PreviousState = CurrentState;
    CurrentState->Exit(Owner);
    CurrentState = NewState;
    NewState->Enter(Owner);
}

void FPrincipalStateMachine::Update()
{
    if (CurrentState)
    {
        CurrentState->Execute(Owner);
    }
}
