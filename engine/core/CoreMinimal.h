#pragma once

#include "engine/core/Array.h"
#include "engine/core/Color.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Logging.h"
#include "engine/core/Rotator.h"
#include "engine/core/String.h"
#include "engine/core/UnrealMath.h"
#include "engine/core/Vector.h"
