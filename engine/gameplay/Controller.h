#pragma once

#include "world/Actor.h"

class APawn;

/// Possesses a pawn and holds the rotation it looks along.
class AController : public AActor
{
    DECLARE_CLASS(AController, AActor)
    explicit AController(const FObjectInitializer& ObjectInitializer);

    virtual void Possess(APawn* InPawn);
    virtual void UnPossess();
    APawn* GetPawn() const { return Pawn; }

    FRotator GetControlRotation() const { return ControlRotation; }
    virtual void SetControlRotation(const FRotator& NewRotation) { ControlRotation = NewRotation; }

protected:
    APawn* Pawn = nullptr;
    FRotator ControlRotation;
};
