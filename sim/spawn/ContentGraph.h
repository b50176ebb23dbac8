#pragma once

// Which graph a content class of a level runs, and with which settings. A class runs its own
// `behavior` or, without one, the graph of its nearest parent that has one (the level's content first,
// then the built-in content), as a Blueprint runs its parent's event graph. Its settings are its own
// over those of each parent on the way to the class that names the graph: a child tunes what it
// inherits, so `"settings": {"SightRange": 1200}` on a child of the principal's Blueprint applies.

#include "sim/content/ContentBehaviors.h"

#include <nlohmann/json.hpp>

#include <string>

struct FContentDesc;
struct FLevelDesc;

struct FContentGraph
{
    /// The graph's name, or "" when neither the class nor any parent names one.
    std::string Name;
    /// The registered graph of that name, or nullptr (no graph, or a name ValidateLevel refuses).
    const Content::FBehaviorInfo* Behavior = nullptr;
    /// The settings the graph runs with, nearest class first.
    nlohmann::json Settings = nlohmann::json::object();
};

FContentGraph ResolveContentGraph(const FLevelDesc& Level, const FContentDesc& Content);
