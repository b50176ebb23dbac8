#include "Skarnet.h"

#include "BalloonSmokeActor.h"
#include "SkarnetGameMode.h"
#include "TibbetGameMode.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, Skarnet, "Skarnet");

// The module's classes, in the order the engine registers them.
static FRegisterCompiledInClasses GRegisterSkarnetClasses(SKARNET_PACKAGE, {
                                                                                COMPILED_IN_CLASS(ABalloonSmokeActor),
                                                                                COMPILED_IN_CLASS(ATibbetGameMode),
                                                                                COMPILED_IN_CLASS(ASkarnetGameMode),
                                                                            });
