#pragma once

#include "engine/world/Actor.h"

class AController;
class UInputComponent;
class UPawnMovementComponent;

/// An actor a controller can possess: it takes movement input and, through its controller, view input.
class APawn : public AActor
{
    DECLARE_CLASS(APawn, AActor)
    explicit APawn(const FObjectInitializer& ObjectInitializer);

    AController* Controller = nullptr;
    /// Input component made by the possessing player controller, or nullptr.
    UInputComponent* InputComponent = nullptr;
    /// Which parts of the controller's rotation the pawn takes on each frame (see FaceRotation).
    bool bUseControllerRotationPitch = false;
    bool bUseControllerRotationYaw = true;
    bool bUseControllerRotationRoll = false;

    AController* GetController() const { return Controller; }
    /// The controller's control rotation, or the actor's rotation without a controller.
    FRotator GetControlRotation() const;

    /// Accumulates movement input for the movement component to use this frame: WorldDirection times
    /// ScaleValue, through the movement component when there is one. bForce applies it even when input
    /// is ignored. Input that is not finite is dropped.
    virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
    /// Adds to the pending input directly; what the movement component calls. Drops input that is not
    /// finite, or that would make the sum overflow.
    void Internal_AddMovementInput(FVector WorldAccel, bool bForce = false);
    /// What AddMovementInput gathered since the last ConsumeMovementInputVector.
    FVector GetPendingMovementInputVector() const { return ControlInputVector; }
    FVector ConsumeMovementInputVector();
    /// The last movement input consumed, kept for whoever reads it after the move.
    FVector GetLastMovementInputVector() const { return LastControlInputVector; }

    /// View input for a player controller, which scales it (see APlayerController::AddYawInput);
    /// without a player controller it does nothing, as on the platform.
    virtual void AddControllerYawInput(float Val);
    virtual void AddControllerPitchInput(float Val);
    virtual void AddControllerRollInput(float Val);

    /// Takes on the parts of NewControlRotation that bUseControllerRotation* select. The controller
    /// calls it each frame.
    virtual void FaceRotation(FRotator NewControlRotation, float DeltaTime = 0.0f);

    /// Binds the pawn's input on the component that the possessing player controller made.
    virtual void SetupPlayerInputComponent(UInputComponent* InInputComponent);

    virtual void PossessedBy(AController* NewController);
    virtual void UnPossessed();
    /// Leaves its controller first.
    void EndPlay(EEndPlayReason::Type Reason) override;

    /// The movement component that moves this pawn, if any.
    virtual UPawnMovementComponent* GetMovementComponent() const { return nullptr; }
    FVector GetVelocity() const override;

    bool IsMoveInputIgnored() const { return false; }

private:
    FVector ControlInputVector;
    FVector LastControlInputVector;
};
