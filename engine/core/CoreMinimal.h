#pragma once

#include "Array.h"
#include "Color.h"
#include "CoreTypes.h"
#include "Logging.h"
#include "Rotator.h"
#include "String.h"
#include "UnrealMath.h"
#include "Vector.h"
