#pragma once

// The built-in graphs, made from a content entry's settings (see ContentBehaviors.h for their names).

#include "sim/content/ContentBehaviors.h"

namespace Content
{
/// The pawn Blueprint's graph: on release of "Throw", a raised ShouldThrow calls OnFire and is lowered.
FBehaviorInfo MakeTibbetThrowBehavior();

/// The principal Blueprint's graph: SeesPlayer while the player stands in its sight cone, and ShouldStun
/// for a while after a stink bomb hits it.
FBehaviorInfo MakePrincipalSightBehavior();
} // namespace Content
