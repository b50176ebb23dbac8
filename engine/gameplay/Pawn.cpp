#include "gameplay/Pawn.h"

#include "gameplay/Controller.h"
#include "object/ClassBinder.h"
#include "world/ActorScript.h"

IMPLEMENT_CLASS(APawn, "/Script/Engine", "Pawn", "Game", CLASS_None)
void APawn::StaticBindReflection(TClassBinder<ThisClass>&) {}

APawn::APawn(const FObjectInitializer& ObjectInitializer) : AActor(ObjectInitializer) {}

FRotator APawn::GetControlRotation() const
{
    return Controller ? Controller->GetControlRotation() : GetActorRotation();
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
    if (!bForce && IsMoveInputIgnored())
    {
        return;
    }
    ControlInputVector += WorldDirection * ScaleValue;
}

FVector APawn::ConsumeMovementInputVector()
{
    LastControlInputVector = ControlInputVector;
    ControlInputVector = FVector::ZeroVector;
    return LastControlInputVector;
}

void APawn::AddControllerYawInput(float Val)
{
    if (Val != 0.0f && Controller)
    {
        FRotator Rotation = Controller->GetControlRotation();
        Rotation.Yaw += Val;
        Controller->SetControlRotation(Rotation);
    }
}

void APawn::AddControllerPitchInput(float Val)
{
    if (Val != 0.0f && Controller)
    {
        FRotator Rotation = Controller->GetControlRotation();
        Rotation.Pitch += Val;
        Controller->SetControlRotation(Rotation);
    }
}

void APawn::AddControllerRollInput(float Val)
{
    if (Val != 0.0f && Controller)
    {
        FRotator Rotation = Controller->GetControlRotation();
        Rotation.Roll += Val;
        Controller->SetControlRotation(Rotation);
    }
}

void APawn::SetupPlayerInputComponent(UInputComponent*) {}

void APawn::PossessedBy(AController* NewController)
{
    Controller = NewController;
}

void APawn::UnPossessed()
{
    Controller = nullptr;
}

FVector APawn::GetVelocity() const
{
    return AActor::GetVelocity();
}
