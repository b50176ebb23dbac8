#pragma once

// The graphs that play the part of Blueprint event graphs, by name, and the built-in content.

#include "engine/object/Class.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Content
{
using FMakeScript = std::function<std::unique_ptr<FClassScript>(const nlohmann::json& Settings)>;

/// One tuning value of a graph, as a content entry's "settings" gives it.
struct FBehaviorSetting
{
    std::string Name;
    float Default = 0.0f;
    /// Smallest value that makes sense. [values are finite]
    float Min = 0.0f;
    /// Unit and meaning, for messages and help.
    std::string Meaning;
};

struct FBehaviorInfo
{
    std::string Name;
    /// The native class the graph expects its class to derive from ("TibbetCharacter").
    std::string RequiredParent;
    FMakeScript Make;
    /// Every setting the graph reads; others are refused by CheckBehaviorSettings.
    std::vector<FBehaviorSetting> Settings;
};

void RegisterBehavior(FBehaviorInfo Info);
const FBehaviorInfo* FindBehavior(const std::string& Name);
std::vector<std::string> GetBehaviorNames();

/// One fault of a content entry's settings: the member it concerns ("" for the object itself) and
/// what was found, what was expected.
struct FSettingFault
{
    std::string Key;
    std::string Message;
    /// The key is no setting of the graph (a name that may be misspelt).
    bool bUnknownKey = false;
};

/// Settings must be an object of known names with finite numbers no smaller than each one's Min.
std::vector<FSettingFault> CheckBehaviorSettings(const FBehaviorInfo& Behavior,
                                                 const nlohmann::json& Settings);

/// The value of a setting: the entry's own when it is a finite number, else the graph's default.
float GetSetting(const FBehaviorInfo& Behavior, const nlohmann::json& Settings, const std::string& Name);

/// The built-in content: the pawn Blueprint "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C",
/// the stink bomb it throws, the principal with its sight graph, a balloon smoke with the body its
/// native class leaves to Blueprints, and the graphs.
/// Call once before FEngineLoop::Start; calling again changes nothing.
void RegisterBuiltInContent();

/// The graph a built-in content class runs ("" for none, or for a path that is not built in).
std::string GetBuiltInGraph(const std::string& ContentPath);

/// Object paths of the built-in content classes.
inline constexpr const char* PawnBlueprintPath = "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C";
inline constexpr const char* StinkBombBlueprintPath = "/Game/Blueprints/BP_StinkBomb.BP_StinkBomb_C";
inline constexpr const char* PrincipalBlueprintPath = "/Game/Blueprints/BP_Principal.BP_Principal_C";
inline constexpr const char* BalloonSmokeBlueprintPath = "/Game/Blueprints/BP_BalloonSmoke.BP_BalloonSmoke_C";

/// Graph names.
inline constexpr const char* TibbetThrowBehavior = "TibbetThrow";
inline constexpr const char* PrincipalSightBehavior = "PrincipalSight";
} // namespace Content
