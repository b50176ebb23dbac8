#include "engine/runtime/ContentRegistry.h"

// The pawn Blueprint the game mode looks for, as the game's content provides it. Registered before the
// engine starts, as assets are on disk before the game runs.
static const bool bPawnBlueprintRegistered = []
{
    FContentRegistry::Register({"/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C",
                                "/Script/Skarnet.TibbetCharacter",
                                {},
                                {}});
    return true;
}();
