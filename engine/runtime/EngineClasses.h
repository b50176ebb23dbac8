#pragma once

#include "engine/object/CompiledIn.h"

#include <vector>

/// The engine's own classes, in the order the engine builds them: every base before its subclasses.
const std::vector<FCompiledInClass>& GetEngineClassList();
