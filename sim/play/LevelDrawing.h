#pragma once

// The top-down drawing of a play, as SVG: floors and walls, the waypoints with their names and links
// (one-way links as arrows, two-way links as plain lines), the other placed actors, the way each
// principal, the player and every bomb went, and marks where states changed, principals were stunned
// and bombs ended. World X runs right and world Y down, as seen from above. Every number has one
// decimal, so the same play gives the same bytes.

#include "sim/play/PlayRecord.h"

#include <string>

struct FSpawnedLevel;

std::string DrawPlaySvg(const FSpawnedLevel& Level, const FPlayRecord& Record);
