#pragma once

// Which frames a play holds and which frame a scripted time falls on. Frame 1 starts at 0 and frame n
// at (n - 1) * step, in the decimal seconds the level or the command line wrote: a step of 0.02 is
// 1/50 s, not the 32-bit float nearest to it, so that 5 seconds at 0.02 are 250 frames and an entry at
// 4.0 s acts in frame 201, which starts at 4.0.

#include "engine/core/CoreTypes.h"

namespace FrameClock
{
/// The decimal number a 32-bit float was read from: the shortest text that reads back as Value, read
/// as a double (0.02f -> 0.02). The level's numbers are floats; their authors wrote decimals.
double AsWritten(float Value);

/// How many frames start before Seconds. [Seconds >= 0, Step > 0]
int64 FramesStartingBefore(double Seconds, double Step);

/// The first frame (1 or later) that starts at or after Seconds. [Seconds >= 0, Step > 0]
int64 FirstFrameStartingAtOrAfter(double Seconds, double Step);
} // namespace FrameClock
