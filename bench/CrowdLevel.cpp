/*
 * Writes a level as JSON text: a floor, a player start, the grid's waypoints row by row, then the
 * principals. Actors refer to each other by name alone, so the neighbours from Links and each
 * principal's Start and Goal go through WaypointName, which must give the same text for the same
 * coordinates everywhere.
 */
#include "bench/CrowdLevel.h"

#include <fmt/format.h>

namespace
{
/// cm between neighbouring waypoints.
constexpr float Spacing = 300.0f;
/// Hops between a principal's Start and Goal.
constexpr int RouteHops = 3;

std::string WaypointName(int X, int Y)
{
    return fmt::format("W{}_{}", X, Y);
}

/// Every seventh link along X runs one way, from lower X to higher.
bool IsOneWay(int Side, int X, int Y)
{
    // X + Side * Y numbers the waypoints row by row. With Side 100 the links leaving W3_0, W10_0
    // and W17_0 towards higher X have no way back.
    return (X + Side * Y) % 7 == 3;
}

std::string Links(int Side, int X, int Y)
{
    std::string Text;
    auto Add = [&Text, Side](int LX, int LY)
    {
        // Drops neighbours outside the grid, so the calls below need no edge tests of their own.
        if (LX >= 0 && LY >= 0 && LX < Side && LY < Side)
        {
            Text += fmt::format("{}\"{}\"", Text.empty() ? "" : ",", WaypointName(LX, LY));
        }
    };
    // The way up is listed even when one-way; only the way back is left out. W3_0 lists W4_0, but
    // W4_0 lists just W5_0 and W4_1.
    Add(X + 1, Y);
    if (X == 0 || !IsOneWay(Side, X - 1, Y))
    {
        Add(X - 1, Y);
    }
    Add(X, Y + 1);
    Add(X, Y - 1);
    return Text;
}
} // namespace

std::string MakeCrowdLevel(const FCrowdShape& Shape)
{
    const int Side = Shape.GridSide;
    std::string Text = "{\"name\": \"crowd\", \"actors\": [\n";
    // With 100 a side the centre is 15000 and the half-size 15300, so the floor runs from -300 to
    // 30300, past the last waypoint at 29700.
    const float Half = 0.5f * Spacing * static_cast<float>(Side);
    Text += fmt::format("{{\"name\": \"Floor\", \"class\": \"StaticBox\", \"location\": [{}, {}, -10], "
                        "\"properties\": {{\"BoxExtent\": [{}, {}, 10]}}}},\n",
                        Half, Half, Half + Spacing, Half + Spacing);
    Text += "{\"name\": \"Start\", \"class\": \"PlayerStart\", \"location\": [-500, -500, 100]},\n";
    for (int Y = 0; Y < Side; ++Y)
    {
        for (int X = 0; X < Side; ++X)
        {
            Text += fmt::format("{{\"name\": \"{}\", \"class\": \"PathWaypoint\", "
                                "\"location\": [{}, {}, 0], \"properties\": {{\"NearbyNodes\": [{}]}}}},\n",
                                WaypointName(X, Y), static_cast<float>(X) * Spacing,
                                static_cast<float>(Y) * Spacing, Links(Side, X, Y));
        }
    }
    for (int Index = 0; Index < Shape.Principals; ++Index)
    {
        // Spread over the grid; each walks along Y, away from the one-way links along X.
        const int X = (Index * 37) % Side;
        // The remainder leaves room for the whole route, so Side must be greater than RouteHops.
        // With Side 100, index 5 gets X = 85 and Y = 265 / 100 * 7 = 14, and walks from W85_14 to
        // W85_17.
        const int Y = ((Index * 53) / Side * 7) % (Side - RouteHops);
        Text += fmt::format(
            "{{\"name\": \"P{}\", \"class\": \"/Game/Blueprints/BP_Principal.BP_Principal_C\", "
            "\"location\": [{}, {}, 100], \"properties\": {{\"Start\": \"{}\", \"Goal\": \"{}\", "
            "\"Player\": \"player\"}}}}{}\n",
            Index, static_cast<float>(X) * Spacing, static_cast<float>(Y) * Spacing, WaypointName(X, Y),
            WaypointName(X, Y + RouteHops), Index + 1 < Shape.Principals ? "," : "");
    }
    Text += "]}\n";
    return Text;
}
