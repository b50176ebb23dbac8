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

    const class AActor* Actor = nullptr;
    std::string Name;
    std::string ClassName;
    EKind Kind = EKind::Pawn;
    /// Where it stood at begin-play (or its spawn), at every sample and at its end.
    std::vector<FVector> Points;
    FVector LastLocation;
    /// Horizontal distance covered, frame by frame. [cm]
    double Distance = 0.0;
    bool bAlive = true;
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
