#pragma once

// The trace's first event: enough of the level to draw and replay a run from the trace alone.
//
//   {"frame":0,"t":0,"type":"header","version":2,"level":NAME,"file":FILE,"step":S,"frames":N,
//    "sampleEvery":FRAMES,"watches":["PrincipalCharacter.Start",...],
//    "actors":[{"name","class","kind","location":[X,Y,Z],"rotation":[P,Y,R],
//               "box":[EX,EY,EZ]          static boxes: half extents, cm
//               "radius":R,"halfHeight":H  capsules (characters); spheres give radius only
//               "links":[NAME,...]         waypoints: NearbyNodes, in order (null for an empty link)
//               "sight":{"range":CM,"angle":DEG}}]}   principals whose content has a sight graph;
//                                                     angle is the half angle of the cone
// Actors are the placed ones, in the level file's order; "kind" is PlayQueries::GetKindName's.

#include "sim/play/Watches.h"

#include "engine/core/CoreTypes.h"

#include <vector>

class FTraceWriter;
struct FLevelDesc;
struct FSpawnedLevel;

/// Version of the trace's format: 2 added the header, message actors, sample yaw and what bombs hit.
inline constexpr int TraceFormatVersion = 2;

void WriteTraceHeader(FTraceWriter& Trace, const FLevelDesc& Level, const FSpawnedLevel& Spawned,
                      int64 Frames, float Step, int64 SampleEveryFrames,
                      const std::vector<FWatchSpec>& Watches);
