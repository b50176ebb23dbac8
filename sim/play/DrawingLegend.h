#pragma once

// The drawing's key, under the level: a scale bar, then what each kind of line and marker means, in
// rows as wide as the level.

#include <string>
#include <vector>

struct FLegendItem
{
    enum class ESymbol
    {
        Floor,
        Obstacle,
        Waypoint,
        TwoWayLink,
        OneWayLink,
        Path,
        DashedPath,
        StateMark,
        StunMark,
        BurstMark,
    };
    ESymbol Symbol;
    /// Fill or stroke of the symbol, "#rrggbb".
    std::string Color;
    std::string Text;
};

/// The legend's SVG, with its top-left corner at (Left, Top) and at most Width wide (in cm, as the
/// level); OutHeight gets how tall it came out.
std::string DrawLegend(const std::vector<FLegendItem>& Items, float Left, float Top, float Width,
                       float& OutHeight);

/// A round length for a scale bar about a fifth of Width: 1, 2 or 5 times a power of ten. [cm]
float ScaleBarLength(float Width);
