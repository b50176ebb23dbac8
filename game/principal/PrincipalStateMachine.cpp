#include "game/principal/PrincipalStateMachine.h"

#include "game/Skarnet.h"
#include "game/principal/PrincipalState.h"

void FPrincipalState::ShowMessage(const char* Text, float TimeToDisplay)
{
    // A line of no display time is dropped unless the engine wants frame messages: no text to make then.
    if (GEngine && (TimeToDisplay != 0.0f || GEngine->WantsFrameMessages()))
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
