#pragma once

#include "engine/gameplay/Character.h"
#include "engine/object/SubclassOf.h"

class AStinkBomb;

/// The character the player controls. Walks relative to where the player looks, raises a throw request
/// that the pawn Blueprint answers with OnFire, and tracks whether the action key is held.
UCLASS()
class ATibbetCharacter : public ACharacter
{
    DECLARE_CLASS(ATibbetCharacter, ACharacter)

    explicit ATibbetCharacter(const FObjectInitializer& ObjectInitializer);

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

protected:
    /// Throw request: raised by "Throw", lowered again by the pawn Blueprint once it has thrown.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    bool ShouldThrow = false;

    /// For the pawn Blueprint's own use; the native throw leaves it alone. [cm]
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    FVector MuzzleOffset;

    /// What OnFire throws; set on the pawn Blueprint's defaults.
    UPROPERTY(EditDefaultsOnly)
    TSubclassOf<AStinkBomb> ProjectileClass;

    /// True from an "Action" press until the next "DisAction" release.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    bool IsActionHeld = false;

    /// Kept by the pawn Blueprint; begin-play starts it from 0.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float TibbetPoints = 0.0f;

    void SetupPlayerInputComponent(UInputComponent* InInputComponent) override;

    /// Forward and back along the view, kept level while walking or falling. [Val: axis value, -1 to 1]
    UFUNCTION()
    void MoveForward(float Val);

    /// Sideways along the view's right axis. [Val: axis value, -1 to 1]
    UFUNCTION()
    void MoveRight(float Val);

    /// Yaw input for the controller, which scales it to degrees. [Val: axis value]
    UFUNCTION()
    void Turn(float Val);

    UFUNCTION()
    void OnAction();

    UFUNCTION()
    void OffAction();

    UFUNCTION()
    void SetShouldThrow();

    /// Spawns a ProjectileClass bomb below the mesh's "Throw_Socket" and launches it 30 degrees above
    /// the character's facing.
    UFUNCTION(BlueprintCallable)
    void OnFire();
};
