#include "gameplay/Controller.h"

#include "gameplay/Pawn.h"
#include "object/ClassBinder.h"

IMPLEMENT_CLASS(AController, "/Script/Engine", "Controller", nullptr, CLASS_NotPlaceable)
void AController::StaticBindReflection(TClassBinder<ThisClass>&) {}

AController::AController(const FObjectInitializer& ObjectInitializer) : AActor(ObjectInitializer) {}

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
        Pawn->UnPossessed();
    }
    Pawn = nullptr;
}
