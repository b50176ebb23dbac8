/*
 * Gathers movement input in one pending vector until it is consumed, passes view input on to the
 * controller, and turns the actor to selected parts of a control rotation. Movement input goes
 * through the movement component when there is one, and otherwise straight into the vector.
 * PossessedBy and UnPossessed set and clear the controller pointer that the view functions and
 * EndPlay test before use.
 */
#include "engine/gameplay/Pawn.h"

#include "engine/gameplay/Controller.h"
#include "engine/gameplay/MovementComponent.h"
#include "engine/gameplay/PlayerController.h"
#include "engine/object/ClassBinder.h"

IMPLEMENT_CLASS(APawn, "/Script/Engine", "Pawn", "Game", CLASS_None)
void APawn::StaticBindReflection(TClassBinder<ThisClass>&) {}

APawn::APawn(const FObjectInitializer& ObjectInitializer) : AActor(ObjectInitializer) {}

FRotator APawn::GetControlRotation() const
{
    return Controller ? Controller->GetControlRotation() : GetActorRotation();
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
    const FVector WorldAccel = WorldDirection * ScaleValue;
    if (UPawnMovementComponent* Movement = GetMovementComponent())
    {
        // The component is expected to hand the input back through Internal_AddMovementInput, so
        // returning here keeps it from being added twice.
        Movement->AddInputVector(WorldAccel, bForce);
        return;
    }
    Internal_AddMovementInput(WorldAccel, bForce);
}

void APawn::Internal_AddMovementInput(FVector WorldAccel, bool bForce)
{
    if ((!bForce && IsMoveInputIgnored()) || WorldAccel.ContainsNaN())
    {
        return;
    }
    // Two finite vectors can overflow when added, so the sum is tested before it is stored. A
    // rejected sum leaves the earlier input untouched.
    const FVector Sum = ControlInputVector + WorldAccel;
    if (!Sum.ContainsNaN())
    {
        ControlInputVector = Sum;
    }
}

FVector APawn::ConsumeMovementInputVector()
{
    // Copied before the reset. A second call without new input returns zero and overwrites the
    // last input with zero too.
    LastControlInputVector = ControlInputVector;
    ControlInputVector = FVector::ZeroVector;
    return LastControlInputVector;
}

void APawn::AddControllerYawInput(float Val)
{
    if (auto* Player = Cast<APlayerController>(Controller); Player && Val != 0.0f)
    {
        Player->AddYawInput(Val);
    }
}

void APawn::AddControllerPitchInput(float Val)
{
    if (auto* Player = Cast<APlayerController>(Controller); Player && Val != 0.0f)
    {
        Player->AddPitchInput(Val);
    }
}

void APawn::AddControllerRollInput(float Val)
{
    if (auto* Player = Cast<APlayerController>(Controller); Player && Val != 0.0f)
    {
        Player->AddRollInput(Val);
    }
}

void APawn::FaceRotation(FRotator NewControlRotation, float)
{
    if (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll)
    {
        return;
    }
    const FRotator Current = GetActorRotation();
    // With the default flags only yaw is taken: pitch 10, yaw 90 on an unrotated actor gives pitch
    // 0, yaw 90.
    const FRotator Target(bUseControllerRotationPitch ? NewControlRotation.Pitch : Current.Pitch,
                          bUseControllerRotationYaw ? NewControlRotation.Yaw : Current.Yaw,
                          bUseControllerRotationRoll ? NewControlRotation.Roll : Current.Roll);
    if (Target != Current && !Target.ContainsNaN())
    {
        SetActorRotation(Target);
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

void APawn::EndPlay(EEndPlayReason::Type Reason)
{
    if (Controller)
    {
        Controller->PawnPendingDestroy(this);
    }
    Super::EndPlay(Reason);
}

FVector APawn::GetVelocity() const
{
    return AActor::GetVelocity();
}
