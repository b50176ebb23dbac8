#include "sim/level/LevelDesc.h"

#include <cfloat>
#include <cmath>

FLevelSourceRef FLevelDesc::PlaceOf(const std::string& Pointer) const
{
    FLevelSourceRef Place;
    Place.Pointer = Pointer;
    if (Document)
    {
        Place.Pos = Document->PosOrNearest(Pointer);
    }
    return Place;
}

const FContentDesc* FLevelDesc::FindContent(const std::string& Path) const
{
    if (ContentIndexed == Content.size())
    {
        const auto It = ContentIndex.find(Path);
        return It == ContentIndex.end() ? nullptr : &Content[It->second];
    }
    for (const FContentDesc& Class : Content)
    {
        if (Class.Path == Path)
        {
            return &Class;
        }
    }
    return nullptr;
}

void FLevelDesc::IndexContent()
{
    ContentIndex.clear();
    for (size_t Index = 0; Index < Content.size(); ++Index)
    {
        ContentIndex.emplace(Content[Index].Path, Index);
    }
    ContentIndexed = Content.size();
}

bool IsFiniteAsFloat(const nlohmann::json& Value)
{
    if (!Value.is_number())
    {
        return false;
    }
    // Doubles below FLT_MAX plus half a float step round to FLT_MAX; from there on they round to
    // infinity (converting them is undefined, so compare first).
    const double Limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    const double Number = Value.get<double>();
    return std::isfinite(Number) && std::fabs(Number) < Limit;
}
