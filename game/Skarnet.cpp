/*
 * Declares the game module and gives the engine a table of the module's classes under one script
 * package. The table is a static object, so its constructor runs during static initialisation and
 * nothing here has to call it. A class added to the module needs its own entry in the table,
 * besides the IMPLEMENT_CLASS in its source file, and its header included above.
 */
#include "game/Skarnet.h"

#include "game/BalloonSmokeActor.h"
#include "game/SkarnetGameMode.h"
#include "game/TibbetGameMode.h"
#include "game/player/StinkBomb.h"
#include "game/player/TibbetCharacter.h"
#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"
#include "game/principal/SteeringBehaviors.h"

// The default implementation is enough, since the module adds no startup or shutdown work of its
// own.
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
