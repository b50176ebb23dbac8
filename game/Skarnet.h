#pragma once

#include "engine/EngineMinimal.h"

/// The script package that holds the module's classes.
#define SKARNET_PACKAGE "/Script/Skarnet"
