#include "sim/level/LevelDesc.h"

#include <algorithm>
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

std::string FLevelDiagnostic::Format() const
{
    std::string Text = File;
    if (Where.Pos.Line > 0)
    {
        Text += ':' + std::to_string(Where.Pos.Line) + ':' + std::to_string(Where.Pos.Column);
    }
    Text += Severity == ESeverity::Error ? ": error: " : ": warning: ";
    Text += Message;
    std::string Context = Where.Pointer;
    if (!Actor.empty())
    {
        Context += (Context.empty() ? "actor " : ", actor ") + Actor;
    }
    if (!Context.empty())
    {
        Text += " (" + Context + ')';
    }
    return Text;
}

size_t CountDiagnostics(const std::vector<FLevelDiagnostic>& Diagnostics,
                        FLevelDiagnostic::ESeverity Severity)
{
    return static_cast<size_t>(std::count_if(Diagnostics.begin(), Diagnostics.end(),
                                             [Severity](const FLevelDiagnostic& D)
                                             { return D.Severity == Severity; }));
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

void SortAndCapDiagnostics(std::vector<FLevelDiagnostic>& Diagnostics)
{
    std::stable_sort(Diagnostics.begin(), Diagnostics.end(),
                     [](const FLevelDiagnostic& A, const FLevelDiagnostic& B)
                     { return A.Where.Pos.Offset < B.Where.Pos.Offset; });
    if (Diagnostics.size() <= MaxLevelDiagnostics)
    {
        return;
    }
    Diagnostics.resize(MaxLevelDiagnostics + 1);
    FLevelDiagnostic& Last = Diagnostics.back();
    Last.Severity = FLevelDiagnostic::ESeverity::Error;
    Last.Message = "found more than " + std::to_string(MaxLevelDiagnostics) +
                   " faults, expected fewer: the rest are not shown";
}
