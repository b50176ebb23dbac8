#include "game/TibbetGameMode.h"

#include "game/Skarnet.h"

IMPLEMENT_CLASS(ATibbetGameMode, SKARNET_PACKAGE, "TibbetGameMode", nullptr, CLASS_None)
void ATibbetGameMode::StaticBindReflection(TClassBinder<ThisClass>&) {}

ATibbetGameMode::ATibbetGameMode(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    // Looked up once per process, while the class defaults are built; later game modes reuse it.
    static ConstructorHelpers::FClassFinder<APawn> PlayerPawnBPClass(
        TEXT("Pawn'/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C'"));
    if (PlayerPawnBPClass.Class != nullptr)
    {
        DefaultPawnClass = PlayerPawnBPClass.Class;
    }
}

void ATibbetGameMode::StartPlay()
{
    Super::StartPlay();

    // Start at once, whether or not the base thinks the match is ready.
    StartMatch();

    if (GEngine)
    {
        GEngine->AddOnScreenDebugMessage(-1, 5.0f, FColor::Magenta, TEXT("Using TibbetGameMode"));
    }
}
