#pragma once

// `skarnet check`: every fault of a read level that the game would trip on. ValidateLevel's errors
// (names, kinds, editor access), the graphs' settings and the script's input names, and the
// gameplay faults of waypoints and principals:
//   errors    a principal's Start or Goal unset; a Goal that cannot be reached from Start, or a Start
//             that cannot be reached back from Goal (the search after the first trip); a Start equal
//             to its Goal that no reachable waypoint links back to; a second waypoint at the exact
//             location of either end (the search would stop at it); Start and Goal within one
//             arrival square, or the principal placed within its Goal's (the ends would swap every
//             frame, or the first swap would leave Start empty); an empty NearbyNodes entry
//   warnings  a principal with no Player to chase that nothing in the script sets; a Start or Goal
//             with no way out; a waypoint that no other waypoint links to
// Each fault has its place (the principal's Start or Goal value, the waypoint's NearbyNodes entry)
// and its actor. Engine started, level content registered or not.

#include "sim/level/LevelDesc.h"

#include <vector>

/// What must hold for the level to be played at all (ValidateLevel's errors, the graphs' settings, the
/// script's input names): `play` refuses a level with one of these.
void CheckLevelLoads(const FLevelDesc& Level, FDiagnosticSink& Sink);
/// What the game would do that the designer likely did not mean (the waypoints' and principals'
/// findings): `play` shows them as warnings and plays, or with --strict refuses the errors among them.
/// Only for a level that loads.
void CheckLevelGameplay(const FLevelDesc& Level, FDiagnosticSink& Sink);

/// Both: the findings of CheckLevelLoads, then CheckLevelGameplay's.
void CheckLevel(const FLevelDesc& Level, FDiagnosticSink& Sink);
/// The same, sorted and capped (FDiagnosticSink::Sorted).
std::vector<FLevelDiagnostic> CheckLevel(const FLevelDesc& Level);
