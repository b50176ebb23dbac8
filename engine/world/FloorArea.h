#pragma once

#include "engine/core/Vector.h"

class AActor;
struct FCollisionProfile;

/// Where a capsule's sweep straight down (a floor check) finds the contact it found before: the top face
/// of one box, away from the box's edges, with nothing else near (see UWorld::FindFloorArea). Across the
/// area, at the same heights, that sweep's contact does not depend on where in the area it starts.
struct FFloorArea
{
    bool bKnown = false;
    /// The broadphase's stamp for the bodies near the area as they were last seen
    /// (FWorldBroadphase::KeptStamp); 0 when they must be looked at again.
    uint64 Stamp = 0;
    /// The sweep's heights and the capsule's size, profile and owner, compared bit for bit.
    float StartZ = 0.0f;
    float EndZ = 0.0f;
    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    const FCollisionProfile* Profile = nullptr;
    const AActor* Owner = nullptr;
    /// Where the area was found, and where the sweep may start, in the XY plane. [cm]
    float OriginX = 0.0f;
    float OriginY = 0.0f;
    float MinX = 0.0f;
    float MinY = 0.0f;
    float MaxX = 0.0f;
    float MaxY = 0.0f;
    /// The box over which the bodies near the area are gathered: every sweep in the area gathers
    /// inside it.
    FVector GatherMin;
    FVector GatherMax;
    /// The floor's box, bit for bit.
    FVector FloorCenter;
    FVector FloorExtent;
    /// The contact's Time (> 0: the sweep starts clear); its normal points straight up.
    float Time = 1.0f;
    /// The floor's index in the broadphase (FWorldBroadphase::IndexOf).
    int32 FloorBody = -1;
};
