#include "sim/play/FrameClock.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
/// Seconds / Step within this fraction of a whole number is that number: what the decimal-to-binary
/// conversion of both and the division lose, with room to spare, and far less than a frame for every
/// frame count the program plays (at most 2^40).
constexpr double WholeTolerance = 1e-12;
/// Beyond this a count no longer fits where it goes; no play lasts that long. [frames]
constexpr double MaxSteps = 9007199254740992.0; // 2^53

/// Seconds / Step rounded up, or the whole number it is within tolerance of.
int64 StepsToReach(double Seconds, double Step)
{
    const double Ratio = Seconds / Step;
    if (!(Ratio < MaxSteps))
    {
        return static_cast<int64>(MaxSteps);
    }
    const double Nearest = std::round(Ratio);
    if (std::fabs(Ratio - Nearest) <= WholeTolerance * std::max(1.0, std::fabs(Ratio)))
    {
        return static_cast<int64>(Nearest);
    }
    return static_cast<int64>(std::ceil(Ratio));
}
} // namespace

double FrameClock::AsWritten(float Value)
{
    // fmt writes the shortest text that reads back as the same float.
    const std::string Text = fmt::format("{}", Value);
    return std::strtod(Text.c_str(), nullptr);
}

int64 FrameClock::FramesStartingBefore(double Seconds, double Step)
{
    return std::max<int64>(0, StepsToReach(Seconds, Step));
}

int64 FrameClock::FirstFrameStartingAtOrAfter(double Seconds, double Step)
{
    return std::max<int64>(0, StepsToReach(Seconds, Step)) + 1;
}
