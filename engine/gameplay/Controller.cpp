/*
 * Ties a controller to one pawn at a time and turns that pawn to the control rotation on each
 * tick. Possess ends older links on both sides before it makes the new one, and a leaving pawn or
 * controller ends the link through UnPossess.
 */
#include "engine/gameplay/Controller.h"

#include "engine/gameplay/Pawn.h"
#include "engine/object/ClassBinder.h"

IMPLEMENT_CLASS(AController, "/Script/Engine", "Controller", nullptr, CLASS_NotPlaceable)
void AController::StaticBindReflection(TClassBinder<ThisClass>&) {}

AController::AController(const FObjectInitializer& ObjectInitializer) : AActor(ObjectInitializer)
{
    PrimaryActorTick.bCanEverTick = true;
}

void AController::Possess(APawn* InPawn)
{
    if (Pawn)
    {
        UnPossess();
    }
    if (!InPawn)
    {
        return;
    }
    // The pawn's former controller lets go first, so that two controllers never hold the same
    // pawn.
    if (InPawn->Controller)
    {
        InPawn->Controller->UnPossess();
    }
    Pawn = InPawn;
    ControlRotation = InPawn->GetActorRotation();
    InPawn->PossessedBy(this);
}

void AController::UnPossess()
{
    if (Pawn)
    {
        // Told before the pointer is cleared, so GetPawn still answers during this call.
        Pawn->UnPossessed();
    }
    Pawn = nullptr;
}

void AController::PawnPendingDestroy(APawn* InPawn)
{
    if (InPawn == Pawn)
    {
        UnPossess();
    }
}

void AController::SetControlRotation(const FRotator& NewRotation)
{
    if (!NewRotation.ContainsNaN())
    {
        ControlRotation = NewRotation;
    }
}

void AController::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (Pawn && !Pawn->IsPendingKillPending())
    {
        Pawn->FaceRotation(ControlRotation, DeltaSeconds);
    }
}

void AController::EndPlay(EEndPlayReason::Type Reason)
{
    UnPossess();
    Super::EndPlay(Reason);
}
