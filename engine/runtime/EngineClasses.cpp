/*
 * Supplies the list from which FEngineLoop::Start builds the engine's own classes, ahead of the
 * classes queued by modules.
 */
#include "engine/runtime/EngineClasses.h"

#include "engine/EngineMinimal.h"

const std::vector<FCompiledInClass>& GetEngineClassList()
{
    // Built on the first call and shared by the later ones, so the returned reference stays good
    // until static destruction. The order matters to whoever adds a class: AActor and
    // UActorComponent, for instance, derive from UObject and so must stay below it, and a new
    // class goes anywhere after its own base.
    static const std::vector<FCompiledInClass> Classes = {
        COMPILED_IN_CLASS(UObject),
        COMPILED_IN_CLASS(UClass),
        COMPILED_IN_CLASS(UFunction),
        COMPILED_IN_CLASS(UPackage),
        COMPILED_IN_CLASS(UEngine),
        COMPILED_IN_CLASS(UWorld),
        COMPILED_IN_CLASS(AActor),
        COMPILED_IN_CLASS(UActorComponent),
        COMPILED_IN_CLASS(USceneComponent),
        COMPILED_IN_CLASS(UPrimitiveComponent),
        COMPILED_IN_CLASS(USphereComponent),
        COMPILED_IN_CLASS(UCapsuleComponent),
        COMPILED_IN_CLASS(UBoxComponent),
        COMPILED_IN_CLASS(USkeletalMeshComponent),
        COMPILED_IN_CLASS(UMovementComponent),
        COMPILED_IN_CLASS(UPawnMovementComponent),
        COMPILED_IN_CLASS(UCharacterMovementComponent),
        COMPILED_IN_CLASS(UProjectileMovementComponent),
        COMPILED_IN_CLASS(UInputComponent),
        COMPILED_IN_CLASS(APawn),
        COMPILED_IN_CLASS(ADefaultPawn),
        COMPILED_IN_CLASS(ACharacter),
        COMPILED_IN_CLASS(AController),
        COMPILED_IN_CLASS(APlayerController),
        COMPILED_IN_CLASS(AInfo),
        COMPILED_IN_CLASS(AGameSession),
        COMPILED_IN_CLASS(AGameMode),
        COMPILED_IN_CLASS(APlayerStart),
        COMPILED_IN_CLASS(AStaticBoxActor),
    };
    return Classes;
}
