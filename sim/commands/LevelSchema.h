#pragma once

// The JSON Schema (draft 2020-12) of level files, as `skarnet schema` writes it: made from what the
// program knows when it runs, so that it never drifts from the reader. Reflection gives the placeable
// classes and, for each, the properties the editor could set on a placed instance (and on class
// defaults) with their kinds; the content registry gives the built-in content classes and the graphs
// with their settings; the input settings give the script's axis and action names. What a schema
// cannot say (which names the level's own actors and content classes have) is left to `skarnet check`.
// Call once the engine has started and the built-in content is registered.

#include <nlohmann/json_fwd.hpp>

namespace Skarnet
{
nlohmann::ordered_json MakeLevelSchema();
} // namespace Skarnet
