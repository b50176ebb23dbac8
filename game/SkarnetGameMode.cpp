/*
 * Registers a game mode that exposes nothing to reflection and adds no behaviour to its base.
 */
#include "game/SkarnetGameMode.h"

#include "game/Skarnet.h"

IMPLEMENT_CLASS(ASkarnetGameMode, SKARNET_PACKAGE, "SkarnetGameMode", nullptr, CLASS_None)
void ASkarnetGameMode::StaticBindReflection(TClassBinder<ThisClass>&) {}

ASkarnetGameMode::ASkarnetGameMode(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}
