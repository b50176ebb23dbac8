#pragma once

// A level file as read, before anything is spawned: every value keeps where it came from, so that a
// fault found while checking or spawning is reported at its FILE:LINE:COLUMN with its JSON path.
//
// The format (JSON; keys not listed here are faults):
//   {
//     "name": "demo",                        optional, for messages
//     "gameMode": "TibbetGameMode",          a game mode class or content class; optional
//                                            ("TibbetGameMode" when left out)
//     "step": 0.0166667,                     seconds per frame, in (0, 1]; optional (60 Hz)
//     "seconds": 60,                         how long `skarnet play` plays by default, in (0, 1e7] and
//                                            at most 2^31 steps; optional
//     "content": [                           content classes (Blueprint stand-ins); optional
//       {"path": "/Game/AI/BP_Principal.BP_Principal_C",     required: "/Package/Path.ClassName"
//        "parent": "PrincipalCharacter",                     required: a class name or content path
//        "behavior": "PrincipalSight",                       optional: a graph under sim/content
//        "settings": {"SightRange": 1500},                   optional: the graph's own values
//        "defaults": {"MaxSpeed": 300}}                      optional: class default values
//     ],
//     "actors": [                            required, placed in this order
//       {"name": "A",                        required, unique, not "" and not "player"
//        "class": "PathWaypoint",            required: a placeable actor class or content path
//        "location": [0, 0, 0],              required: X, Y, Z in cm
//        "rotation": [0, 0, 0],              optional: pitch, yaw, roll in degrees
//        "properties": {"NearbyNodes": ["B"]}}               optional
//     ],
//     "script": [                            scripted input, property changes, destructions; optional
//       {"at": 1.0, "until": 3.0, "axis": "MoveForward", "value": 1.0},
//       {"at": 4.0, "press": "Throw"}, {"at": 4.5, "release": "Throw"},
//       {"at": 5.0, "actor": "P1", "set": "SeesPlayer", "value": true},
//       {"at": 6.0, "destroy": "W3"}
//     ]
//   }
// Times are game seconds, from 0 to 1e7; an axis entry's "until" is not before its "at". Every number must
// fit a 32-bit float. Property values: a number for float, true/false for bool, [X, Y, Z] for
// vectors and [pitch, yaw, roll] for rotators, an actor name or null for actor references, a class
// name or content path for class references, a JSON array for arrays. Actor references are actor
// names; the player's pawn, spawned by the game mode, is "player". Content defaults are plain values:
// they cannot refer to actors.

#include "sim/io/JsonReader.h"
#include "sim/level/Diagnostics.h"

#include "engine/core/Rotator.h"
#include "engine/core/Vector.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct FPropertyValueDesc
{
    std::string Name;
    nlohmann::json Value;
    /// The value.
    FLevelSourceRef Where;
    /// The name: the member's key, or a script entry's "set" value.
    FLevelSourceRef NameWhere;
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
    /// The actor's object.
    FLevelSourceRef Where;
    FLevelSourceRef NameWhere;
    FLevelSourceRef ClassWhere;
    FLevelSourceRef LocationWhere;
    /// The "properties" object, or where it would be (the actor's object) when left out.
    FLevelSourceRef PropertiesWhere;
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
    FLevelSourceRef PathWhere;
    FLevelSourceRef ParentWhere;
    FLevelSourceRef BehaviorWhere;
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
    /// The "actor" value.
    FLevelSourceRef ActorWhere;
    FPropertyValueDesc Property;
    FLevelSourceRef Where;
};

/// {"at": 5.0, "destroy": "W3"}: the actor leaves the world at the start of the first frame starting
/// at or after the time, after that frame's property changes. References to it become null.
struct FDestroyScript
{
    float Time = 0.0f;
    /// A placed actor's name or "player".
    std::string Actor;
    /// The "destroy" value.
    FLevelSourceRef ActorWhere;
    FLevelSourceRef Where;
};

struct FLevelDesc
{
    /// As given on the command line, for messages.
    std::string File;
    std::string Name;
    /// "" when the level names none: the game's own mode then.
    std::string GameMode;
    FLevelSourceRef GameModeWhere;
    float Step = 1.0f / 60.0f;
    float Seconds = 60.0f;
    std::vector<FContentDesc> Content;
    std::vector<FActorDesc> Actors;
    std::vector<FAxisScript> Axes;
    std::vector<FActionScript> Actions;
    std::vector<FPropertyScript> PropertyChanges;
    std::vector<FDestroyScript> Destructions;
    /// The text as parsed, for the place of any value inside a property value (an array's element). Its
    /// tree lacks the actors' and content classes' property values: the reader moved them here.
    std::shared_ptr<const FJsonDocument> Document;

    /// The place of the value at Pointer, or of the nearest enclosing value the text has.
    FLevelSourceRef PlaceOf(const std::string& Pointer) const;

    /// The first of Content with that path, or nullptr. Looked up in ContentIndex while it covers
    /// Content, so that walking a chain of parents costs its length.
    const FContentDesc* FindContent(const std::string& Path) const;
    /// Builds ContentIndex; the reader does, a level built in code may (else FindContent scans).
    void IndexContent();
    /// Index in Content of the first class of each path, and how many classes it covers.
    std::map<std::string, size_t> ContentIndex;
    size_t ContentIndexed = 0;
};

/// The longest game time the world plays or a script names: a float second still counts whole
/// seconds there, and a double counts frames exactly far beyond it. [s]
inline constexpr double LevelMaxSeconds = 1e7;
/// The most frames one play runs: 2^31, more than a year of play at 60 frames a second.
inline constexpr int64_t LevelMaxFrames = int64_t{1} << 31;
/// A level's "step" and play's --dt lie in (0, LevelMaxStep]. [s]
inline constexpr double LevelMaxStep = 1.0;

/// The game mode a level gets when it names none.
inline constexpr const char* DefaultLevelGameMode = "TibbetGameMode";

/// A number that a 32-bit float holds as a finite value; the level's numbers all become floats.
bool IsFiniteAsFloat(const nlohmann::json& Value);
