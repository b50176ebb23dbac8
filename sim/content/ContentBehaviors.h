#pragma once

// The graphs that play the part of Blueprint event graphs, by name, and the built-in content.

#include "object/Class.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Content
{
using FMakeScript = std::function<std::unique_ptr<FClassScript>(const nlohmann::json& Settings)>;

struct FBehaviorInfo
{
    std::string Name;
    /// The native class the graph expects its class to derive from ("TibbetCharacter").
    std::string RequiredParent;
    FMakeScript Make;
};

void RegisterBehavior(FBehaviorInfo Info);
const FBehaviorInfo* FindBehavior(const std::string& Name);
std::vector<std::string> GetBehaviorNames();

/// The built-in content: the pawn Blueprint "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C",
/// the stink bomb it throws, the principal with its sight graph, and their graphs. Call once before
/// FEngineLoop::Start.
void RegisterBuiltInContent();
} // namespace Content
