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
