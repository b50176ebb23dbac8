#pragma once

#include "engine/core/CoreTypes.h"

/// The x86 SSE reciprocal square root estimate as measured (engine/core/RsqrtEstimateTable.txt): row p,
/// entry i holds the bits of the estimate for the input whose bits are ((127 + p) << 23) | (i << 13).
/// FMath::InvSqrtEstimate reads it; tests compare it with the instruction.
extern const uint32 GRsqrtEstimateTable[2][1024];
