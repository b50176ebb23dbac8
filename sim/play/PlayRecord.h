#pragma once

// What a play leaves behind for its summary and its drawing: the way each moving actor went and the
// places where something happened.

#include "engine/core/CoreMinimal.h"

#include <string>
#include <vector>

struct FPlayTrack
{
    enum class EKind
    {
        Principal,
        Player,
        Pawn,
        Bomb,
    };

    // What every frame reads, together at the start.
    const class AActor* Actor = nullptr;
    /// Horizontal distance covered, frame by frame. [cm]
    double Distance = 0.0;
    FVector LastLocation;
    EKind Kind = EKind::Pawn;
    bool bAlive = true;
    std::string Name;
    std::string ClassName;
    /// Where it stood at begin-play (or its spawn), at every sample and at its end.
    std::vector<FVector> Points;
    /// "hit", "lifespan" or "destroyed" once it is gone.
    std::string EndReason;
    /// For a hit: the name of what it hit ("" for an actor without a name) and its kind ("principal",
    /// "floor", "wall", ...; see PlayQueries::GetHitKindName).
    std::string HitActor;
    std::string HitKind;
};

struct FPlayMark
{
    enum class EKind
    {
        State,
        Stun,
        Burst,
    };
    EKind Kind = EKind::State;
    FVector Location;
    std::string Actor;
    /// "Chase", "stunned", ...
    std::string Label;
    int64 Frame = 0;
};

struct FPlayRecord
{
    std::vector<FPlayTrack> Tracks;
    std::vector<FPlayMark> Marks;
    int64 Frames = 0;
    float Step = 0.0f;
};
