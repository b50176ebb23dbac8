/*
 * Assembles the character's default components and ties them together: the capsule becomes the
 * root, the mesh hangs from it, and the movement component moves the capsule, carrying the mesh
 * along. Velocity queries are then answered by the movement component.
 */
#include "engine/gameplay/Character.h"

#include "engine/gameplay/CharacterMovementComponent.h"
#include "engine/object/ClassBinder.h"
#include "engine/world/ShapeComponents.h"
#include "engine/world/SkeletalMeshComponent.h"

IMPLEMENT_CLASS(ACharacter, "/Script/Engine", "Character", nullptr, CLASS_None)
void ACharacter::StaticBindReflection(TClassBinder<ThisClass>&) {}

const char* ACharacter::CapsuleComponentName = "CollisionCylinder";
const char* ACharacter::MeshComponentName = "CharacterMesh0";
const char* ACharacter::CharacterMovementComponentName = "CharMoveComp";

ACharacter::ACharacter(const FObjectInitializer& ObjectInitializer) : APawn(ObjectInitializer)
{
    CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(CapsuleComponentName);
    CapsuleComponent->InitCapsuleSize(34.0f, 88.0f);
    CapsuleComponent->SetCollisionProfileName("Pawn");
    RootComponent = CapsuleComponent;

    Mesh = CreateDefaultSubobject<USkeletalMeshComponent>(MeshComponentName);
    Mesh->AttachTo(CapsuleComponent);
    Mesh->SetCollisionProfileName("CharacterMesh");

    CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>(CharacterMovementComponentName);
    // The movement component sweeps and places this component, so the capsule must exist first;
    // left null, ticking returns before moving anything.
    CharacterMovement->UpdatedComponent = CapsuleComponent;
}

UPawnMovementComponent* ACharacter::GetMovementComponent() const
{
    return CharacterMovement;
}

FVector ACharacter::GetVelocity() const
{
    // Without a movement component the base class supplies the velocity.
    return CharacterMovement ? CharacterMovement->Velocity : APawn::GetVelocity();
}
