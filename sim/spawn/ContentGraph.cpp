#include "sim/spawn/ContentGraph.h"

#include "sim/level/LevelDesc.h"

namespace
{
/// Deeper chains are cycles, which ValidateLevel reports.
constexpr int MaxContentDepth = 32;

const FContentDesc* FindLevelContent(const FLevelDesc& Level, const std::string& Path)
{
    for (const FContentDesc& Content : Level.Content)
    {
        if (Content.Path == Path)
        {
            return &Content;
        }
    }
    return nullptr;
}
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
                Graph.Settings.emplace(Key, Value);
            }
        }
        if (!Class->Behavior.empty())
        {
            Graph.Name = Class->Behavior;
            break;
        }
        const FContentDesc* Parent = FindLevelContent(Level, Class->Parent);
        if (!Parent)
        {
            Graph.Name = Content::GetBuiltInGraph(Class->Parent);
        }
        Class = Parent;
    }
    Graph.Behavior = Graph.Name.empty() ? nullptr : Content::FindBehavior(Graph.Name);
    return Graph;
}
