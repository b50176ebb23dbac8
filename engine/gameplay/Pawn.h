#pragma once

#include "world/Actor.h"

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

    AController* GetController() const { return Controller; }
    /// The controller's control rotation, or the actor's rotation without a controller.
    FRotator GetControlRotation() const;

    /// Accumulates movement input for the movement component to use this frame. Scale multiplies the
    /// direction; bForce applies it even when input is ignored.
    virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
    /// What AddMovementInput gathered since the last ConsumeMovementInputVector.
    FVector GetPendingMovementInputVector() const { return ControlInputVector; }
    FVector ConsumeMovementInputVector();
    /// The last movement input consumed, kept for whoever reads it after the move.
    FVector GetLastMovementInputVector() const { return LastControlInputVector; }

    /// Yaw and pitch input for the controller's control rotation, in degrees.
    virtual void AddControllerYawInput(float Val);
    virtual void AddControllerPitchInput(float Val);
    virtual void AddControllerRollInput(float Val);

    /// Binds the pawn's input on the component that the possessing player controller made.
    virtual void SetupPlayerInputComponent(UInputComponent* InInputComponent);

    virtual void PossessedBy(AController* NewController);
    virtual void UnPossessed();

    /// The movement component that moves this pawn, if any.
    virtual UPawnMovementComponent* GetMovementComponent() const { return nullptr; }
    FVector GetVelocity() const override;

    bool IsMoveInputIgnored() const { return false; }

private:
    FVector ControlInputVector;
    FVector LastControlInputVector;
};
