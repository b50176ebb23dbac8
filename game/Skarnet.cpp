#include "Skarnet.h"

#include "BalloonSmokeActor.h"
#include "SkarnetGameMode.h"
#include "TibbetGameMode.h"
#include "player/StinkBomb.h"
#include "player/TibbetCharacter.h"
#include "principal/PathWaypoint.h"
#include "principal/PrincipalCharacter.h"
#include "principal/SteeringBehaviors.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, Skarnet, "Skarnet");

// The module's classes, in the order the engine registers them.
static FRegisterCompiledInClasses GRegisterSkarnetClasses(SKARNET_PACKAGE,
                                                          {
                                                              COMPILED_IN_CLASS(ABalloonSmokeActor),
                                                              COMPILED_IN_CLASS(APathWaypoint),
                                                              COMPILED_IN_CLASS(USteeringBehaviors),
                                                              COMPILED_IN_CLASS(ATibbetCharacter),
                                                              COMPILED_IN_CLASS(APrincipalCharacter),
                                                              COMPILED_IN_CLASS(ATibbetGameMode),
                                                              COMPILED_IN_CLASS(ASkarnetGameMode),
                                                              COMPILED_IN_CLASS(AStinkBomb),
                                                          });
