#pragma once

#include "engine/world/Actor.h"

class APawn;

/// Possesses a pawn and holds the rotation it looks along. Controllers tick before the other actors of
/// their world; each frame the pawn turns to the control rotation (APawn::FaceRotation).
class AController : public AActor
{
    DECLARE_CLASS(AController, AActor)
    explicit AController(const FObjectInitializer& ObjectInitializer);

    /// Takes InPawn over from its controller; the control rotation starts as the pawn's rotation.
    virtual void Possess(APawn* InPawn);
    virtual void UnPossess();
    APawn* GetPawn() const { return Pawn; }
    /// The possessed pawn is leaving the world.
    virtual void PawnPendingDestroy(APawn* InPawn);

    FRotator GetControlRotation() const { return ControlRotation; }
    /// A rotation that is not finite is refused.
    virtual void SetControlRotation(const FRotator& NewRotation);

    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason::Type Reason) override;

protected:
    APawn* Pawn = nullptr;
    FRotator ControlRotation;
};
