#pragma once

#include "engine/gameplay/Controller.h"
#include "engine/gameplay/InputComponent.h"

#include <vector>

/// The player's controller. It makes its pawn's input component when it possesses the pawn, and each
/// frame (in its tick, before any pawn ticks) feeds the headless player's input to the pawn's bindings
/// and turns the view.
///
/// View input, in degrees per unit of input: yaw input times InputYawScale (2.5) turns right for
/// positive values; pitch input times InputPitchScale (-2.5) lowers the view for positive values (a
/// mouse's Y axis, mapped with the usual scale of -1, looks up as the mouse moves up). The view's pitch
/// and roll stay within [-89.9, 89.9] degrees, and all three angles are kept in [0, 360), as the
/// platform keeps them: a pitch of -10 reads 350.
class APlayerController : public AController
{
    DECLARE_CLASS(APlayerController, AController)
    explicit APlayerController(const FObjectInitializer& ObjectInitializer);

    float InputYawScale = 2.5f;
    float InputPitchScale = -2.5f;
    float InputRollScale = 1.0f;
    /// View input gathered since the last UpdateRotation. [degrees]
    FRotator RotationInput;

    /// Also makes the pawn's input component, when it has none yet: the pawn's
    /// SetupPlayerInputComponent binds on it, then its class graph's SetupPlayerInput.
    void Possess(APawn* InPawn) override;

    /// Add scaled view input for this frame; values that are not finite are dropped.
    void AddYawInput(float Val);
    void AddPitchInput(float Val);
    void AddRollInput(float Val);
    bool IsLookInputIgnored() const { return false; }

    /// The headless player's input. An axis holds its value until it is set again (0 until first set;
    /// a value that is not finite reads as 0). Presses and releases wait for the next frame, in order.
    void SetAxisValue(const FName& AxisName, float Value);
    float GetAxisValue(const FName& AxisName) const;
    void PressAction(const FName& ActionName);
    void ReleaseAction(const FName& ActionName);
    int32 NumPendingActions() const { return static_cast<int32>(PendingActions.size()); }

    /// Input first (ProcessPlayerInput), then the view (UpdateRotation), then the pawn turns.
    void Tick(float DeltaSeconds) override;
    /// Calls every axis binding of the pawn's input component with its axis's value, in binding order,
    /// then dispatches the queued actions in order: IE_Pressed for presses, IE_Released for releases.
    virtual void ProcessPlayerInput();
    /// Adds RotationInput to the control rotation, within the view limits, and clears it.
    virtual void UpdateRotation(float DeltaSeconds);

    void EndPlay(EEndPlayReason::Type Reason) override;

private:
    struct FAxisValue
    {
        FName AxisName;
        float Value = 0.0f;
    };
    struct FActionEvent
    {
        FName ActionName;
        EInputEvent KeyEvent;
    };
    std::vector<FAxisValue> AxisValues;
    std::vector<FActionEvent> PendingActions;
};
