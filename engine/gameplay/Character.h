/*
 * Gives access to a pawn's capsule, mesh and movement component, and overrides the pawn's movement
 * and velocity queries so that callers holding only the base type reach the character's own
 * movement.
 */
#pragma once

#include "engine/gameplay/Pawn.h"

class UCapsuleComponent;
class USkeletalMeshComponent;
class UCharacterMovementComponent;

/// A pawn that walks: an upright capsule as its root, a mesh, and character movement.
class ACharacter : public APawn
{
    DECLARE_CLASS(ACharacter, APawn)
    explicit ACharacter(const FObjectInitializer& ObjectInitializer);

    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
    USkeletalMeshComponent* GetMesh() const { return Mesh; }
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }
    UPawnMovementComponent* GetMovementComponent() const override;

    FVector GetVelocity() const override;

    // Names under which the constructor creates the default subobjects.
    static const char* CapsuleComponentName;
    static const char* MeshComponentName;
    static const char* CharacterMovementComponentName;

protected:
    // These three stay null until the constructor body fills them.
    UCapsuleComponent* CapsuleComponent = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    UCharacterMovementComponent* CharacterMovement = nullptr;
};
