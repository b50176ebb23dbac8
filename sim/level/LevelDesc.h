#pragma once

// A level file as read, before anything is spawned: every value keeps where it came from, so that a
// fault found while checking or spawning is reported at its FILE:LINE:COLUMN with its JSON path.
//
// The format (JSON):
//   {
//     "name": "demo",                        optional, for messages
//     "gameMode": "TibbetGameMode",          a registered game mode class or content class; optional
//     "step": 0.0166667,                     seconds per frame; optional (60 Hz)
//     "seconds": 60,                         how long `skarnet play` plays by default; optional
//     "content": [                           content classes (Blueprint stand-ins); optional
//       {"path": "/Game/AI/BP_Principal.BP_Principal_C", "parent": "PrincipalCharacter",
//        "behavior": "PrincipalSight", "settings": {"SightRange": 1500},
//        "defaults": {"MaxSpeed": 300}}
//     ],
//     "actors": [
//       {"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "rotation": [0, 0, 0],
//        "properties": {"NearbyNodes": ["B"]}}
//     ],
//     "script": [                            scripted input and property changes; optional
//       {"at": 1.0, "until": 3.0, "axis": "MoveForward", "value": 1.0},
//       {"at": 4.0, "press": "Throw"}, {"at": 4.5, "release": "Throw"},
//       {"at": 5.0, "actor": "P1", "set": "SeesPlayer", "value": true}
//     ]
//   }
// Actor references are actor names; the player's pawn, spawned by the game mode, is "player".

#include "io/JsonReader.h"

#include "core/CoreMinimal.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

/// Where a value of the level file stands.
struct FLevelSourceRef
{
    FSourcePos Pos;
    /// JSON Pointer of the value, e.g. "/actors/3/properties/Goal".
    std::string Pointer;
};

struct FPropertyValueDesc
{
    std::string Name;
    nlohmann::json Value;
    FLevelSourceRef Where;
};

struct FActorDesc
{
    std::string Name;
    /// A registered class name ("PathWaypoint"), a native path ("/Script/Skarnet.PathWaypoint") or a
    /// content class's object path.
    std::string Class;
    FVector Location;
    FRotator Rotation;
    std::vector<FPropertyValueDesc> Properties;
    FLevelSourceRef Where;
    FLevelSourceRef ClassWhere;
};

struct FContentDesc
{
    /// "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C"
    std::string Path;
    /// A registered class name, a native path or another content class's path.
    std::string Parent;
    /// Name of a graph under sim/content ("" for none).
    std::string Behavior;
    /// The graph's own tuning values.
    nlohmann::json Settings = nlohmann::json::object();
    std::vector<FPropertyValueDesc> Defaults;
    FLevelSourceRef Where;
};

struct FAxisScript
{
    /// Game seconds; the value is held on frames starting in [Start, End).
    float Start = 0.0f;
    float End = 0.0f;
    std::string Axis;
    float Value = 0.0f;
    FLevelSourceRef Where;
};

struct FActionScript
{
    /// Game seconds: the event goes to the first frame starting at or after it.
    float Time = 0.0f;
    std::string Action;
    bool bPress = true;
    FLevelSourceRef Where;
};

struct FPropertyScript
{
    float Time = 0.0f;
    std::string Actor;
    FPropertyValueDesc Property;
    FLevelSourceRef Where;
};

struct FLevelDesc
{
    /// As given on the command line, for messages.
    std::string File;
    std::string Name;
    std::string GameMode;
    FLevelSourceRef GameModeWhere;
    float Step = 1.0f / 60.0f;
    float Seconds = 60.0f;
    std::vector<FContentDesc> Content;
    std::vector<FActorDesc> Actors;
    std::vector<FAxisScript> Axes;
    std::vector<FActionScript> Actions;
    std::vector<FPropertyScript> PropertyChanges;
};

/// One fault found in a level.
struct FLevelDiagnostic
{
    enum class ESeverity
    {
        Error,
        Warning,
    };
    ESeverity Severity = ESeverity::Error;
    std::string File;
    FLevelSourceRef Where;
    /// The actor concerned, or "".
    std::string Actor;
    /// What was found, what was expected.
    std::string Message;

    /// "FILE:LINE:COLUMN: error: MESSAGE (JSON path)" with ", actor NAME" when there is one.
    std::string Format() const;
};
