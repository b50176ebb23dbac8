/*
 * Climbs from a content class through its parents in the level, merging settings on the way, and
 * stops at the first class that names a behavior; where the level's content ends, the built-in
 * graph of the last parent named is taken.
 */
#include "sim/spawn/ContentGraph.h"

#include "sim/level/LevelDesc.h"

namespace
{
/// Deeper chains and loops are refused by ValidateLevel.
constexpr int MaxContentDepth = 33;
} // namespace

FContentGraph ResolveContentGraph(const FLevelDesc& Level, const FContentDesc& Content)
{
    FContentGraph Graph;
    const FContentDesc* Class = &Content;
    for (int Depth = 0; Class && Depth < MaxContentDepth; ++Depth)
    {
        if (Class->Settings.is_object())
        {
            for (const auto& [Key, Value] : Class->Settings.items())
            {
                // emplace leaves a key that is already there alone, so the nearest class wins.
                Graph.Settings.emplace(Key, Value);
            }
        }
        if (!Class->Behavior.empty())
        {
            Graph.Name = Class->Behavior;
            break;
        }
        const FContentDesc* Parent = Level.FindContent(Class->Parent);
        if (!Parent)
        {
            Graph.Name = Content::GetBuiltInGraph(Class->Parent);
        }
        Class = Parent;
    }
    Graph.Behavior = Graph.Name.empty() ? nullptr : Content::FindBehavior(Graph.Name);
    return Graph;
}
