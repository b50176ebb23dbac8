/*
 * Turns queued and held input into calls on the pawn's bindings, and gathered view input into a
 * new control rotation. Possessing a pawn gives it an input component and lets the pawn and its
 * script bind on it. Each tick then runs those bindings, whose handlers may add view input, and
 * folds that input into the view. Axis values persist between ticks, while actions and view input
 * are used up.
 */
#include "engine/gameplay/PlayerController.h"

#include "engine/gameplay/GameMode.h"
#include "engine/gameplay/Pawn.h"
#include "engine/object/ClassBinder.h"
#include "engine/world/ActorScript.h"
#include "engine/world/World.h"

#include <cstddef>

IMPLEMENT_CLASS(APlayerController, "/Script/Engine", "PlayerController", nullptr, CLASS_None)
void APlayerController::StaticBindReflection(TClassBinder<ThisClass>&) {}

namespace
{
/// Degrees. [-89.9, 89.9]
constexpr float ViewPitchLimit = 89.9f;

/// An angle in [0, 360).
float ClampAxis(float Angle)
{
    Angle = FMath::Fmod(Angle, 360.0f);
    // Fmod keeps the sign of its input: -370 becomes -10, then 350.
    if (Angle < 0.0f)
    {
        Angle += 360.0f;
    }
    // -1e-6 + 360 rounds to 360.
    return Angle >= 360.0f ? 0.0f : Angle;
}

/// An angle in (-180, 180].
float NormalizeAxis(float Angle)
{
    // 350 becomes -10, while 180 stays 180.
    Angle = ClampAxis(Angle);
    return Angle > 180.0f ? Angle - 360.0f : Angle;
}

float LimitAngle(float Angle, float Limit)
{
    // The limit is symmetric about zero, so it needs the signed angle: 265 becomes -95, is held at
    // -89.9 and is returned as 270.1. Clamping 350 directly would flip a slightly lowered view to
    // the upper limit.
    return ClampAxis(FMath::Clamp(NormalizeAxis(Angle), -Limit, Limit));
}
} // namespace

APlayerController::APlayerController(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
}

void APlayerController::Possess(APawn* InPawn)
{
    Super::Possess(InPawn);
    // Possession may not have taken effect, and a pawn that already has an input component keeps
    // it, so its input is not bound a second time.
    if (!Pawn || Pawn != InPawn || Pawn->InputComponent)
    {
        return;
    }
    Pawn->InputComponent =
        NewObject<UInputComponent>(Pawn, UInputComponent::StaticClass(), "PawnInputComponent0");
    Pawn->SetupPlayerInputComponent(Pawn->InputComponent);
    if (FActorScript* Script = FindActorScript(*Pawn))
    {
        Script->SetupPlayerInput(*Pawn, *Pawn->InputComponent);
    }
}

void APlayerController::AddYawInput(float Val)
{
    if (FMath::IsFinite(Val) && !IsLookInputIgnored())
    {
        RotationInput.Yaw += Val * InputYawScale;
    }
}

void APlayerController::AddPitchInput(float Val)
{
    if (FMath::IsFinite(Val) && !IsLookInputIgnored())
    {
        RotationInput.Pitch += Val * InputPitchScale;
    }
}

void APlayerController::AddRollInput(float Val)
{
    if (FMath::IsFinite(Val) && !IsLookInputIgnored())
    {
        RotationInput.Roll += Val * InputRollScale;
    }
}

void APlayerController::SetAxisValue(const FName& AxisName, float Value)
{
    // A bad value releases the axis instead of leaving the old value held.
    const float Held = FMath::IsFinite(Value) ? Value : 0.0f;
    for (FAxisValue& Axis : AxisValues)
    {
        if (Axis.AxisName == AxisName)
        {
            Axis.Value = Held;
            return;
        }
    }
    AxisValues.push_back({AxisName, Held});
}

float APlayerController::GetAxisValue(const FName& AxisName) const
{
    for (const FAxisValue& Axis : AxisValues)
    {
        if (Axis.AxisName == AxisName)
        {
            return Axis.Value;
        }
    }
    return 0.0f;
}

void APlayerController::PressAction(const FName& ActionName)
{
    PendingActions.push_back({ActionName, IE_Pressed});
}

void APlayerController::ReleaseAction(const FName& ActionName)
{
    PendingActions.push_back({ActionName, IE_Released});
}

void APlayerController::Tick(float DeltaSeconds)
{
    // Handlers add view input, so they run before UpdateRotation for it to count in this frame.
    ProcessPlayerInput();
    UpdateRotation(DeltaSeconds);
    Super::Tick(DeltaSeconds);
}

void APlayerController::ProcessPlayerInput()
{
    UInputComponent* Input = Pawn ? Pawn->InputComponent : nullptr;
    // A handler may unpossess the pawn: the bindings then stop at once.
    for (int32 Index = 0; Input && Index < Input->NumAxisBindings() && Pawn && Pawn->InputComponent == Input;
         ++Index)
    {
        Input->CallAxisBinding(Index,
                               GetAxisValue(Input->GetAxisBindings()[static_cast<size_t>(Index)].AxisName));
    }
    // Presses made by the handlers themselves wait for the next frame.
    const size_t NumEvents = PendingActions.size();
    for (size_t Index = 0; Index < NumEvents; ++Index)
    {
        // Copied because a handler may queue another action, which can reallocate the vector and
        // leave a reference dangling.
        const FActionEvent Event = PendingActions[Index];
        if (Pawn && Pawn->InputComponent)
        {
            Pawn->InputComponent->DispatchAction(Event.ActionName, Event.KeyEvent);
        }
    }
    // Removes just the events counted before the loop: with two queued and a third added by a
    // handler, the third remains. Events that found no input component are dropped as well.
    PendingActions.erase(PendingActions.begin(),
                         PendingActions.begin() + static_cast<std::ptrdiff_t>(NumEvents));
}

void APlayerController::UpdateRotation(float)
{
    if (RotationInput == FRotator::ZeroRotator)
    {
        return;
    }
    // Yaw 355 with an input of 4 at the default scale adds 10 degrees, giving 365, which is stored
    // as 5.
    const FRotator View = ControlRotation + RotationInput;
    RotationInput = FRotator::ZeroRotator;
    SetControlRotation(FRotator(LimitAngle(View.Pitch, ViewPitchLimit), ClampAxis(View.Yaw),
                                LimitAngle(View.Roll, ViewPitchLimit)));
}

void APlayerController::EndPlay(EEndPlayReason::Type Reason)
{
    UWorld* World = GetWorld();
    // Logout runs before the base class ends play; without a world or game mode it is skipped.
    if (AGameMode* Mode = World ? World->GetAuthGameMode() : nullptr)
    {
        Mode->Logout(this);
    }
    Super::EndPlay(Reason);
}
