#pragma once

// The crowd level the play benchmark plays: a square grid of waypoints 300 cm apart, linked both ways to
// their neighbours except every seventh link along X, which runs one way, and principals patrolling
// three-hop routes on it over one floor.

#include <string>

struct FCrowdShape
{
    /// Waypoints along each side of the grid.
    int GridSide = 100;
    int Principals = 1000;
};

/// The level's JSON text.
std::string MakeCrowdLevel(const FCrowdShape& Shape);
