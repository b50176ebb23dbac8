// Feeds arbitrary bytes to the level reader and checks what must hold for any input:
// - the reader never gives 66 for a text, gives 65 exactly when it reports a fault, and reports at
//   most MaxLevelDiagnostics faults and the one that says it stopped;
// - every fault has a message, a place inside the text, and a JSON path that the document has, or
//   whose parent it has (a member left out);
// - a level read without faults holds only what the format allows: unique non-empty actor names
//   other than "player", finite places, a step in (0, 1], a positive play time, times >= 0 with each
//   axis span's end not before its start, and numbers in values that a 32-bit float holds;
// - reading the same text twice gives the same faults.

#include "fuzz/FuzzCheck.h"
#include "sim/io/JsonReader.h"
#include "sim/level/LevelReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace
{

bool HasPointer(const nlohmann::json& Root, const std::string& Pointer)
{
    try
    {
        return Root.contains(nlohmann::json::json_pointer(Pointer));
    }
    catch (const nlohmann::json::exception&)
    {
        return false;
    }
}

/// The text's tree as parsed, or null when it does not parse: the level's document has given the level
/// its property values.
nlohmann::json ParsedTree(std::string_view Text)
{
    FJsonNumberFindings Findings;
    auto Parse = ParseJsonWithPositions(Text, Findings);
    auto* Document = std::get_if<FJsonDocument>(&Parse);
    return Document ? std::move(Document->Root()) : nlohmann::json();
}

void CheckFault(const FLevelDiagnostic& Fault, const FLevelDesc& Level, const nlohmann::json& Root,
                std::string_view Text)
{
    FUZZ_CHECK(Fault.Severity == FLevelDiagnostic::ESeverity::Error);
    FUZZ_CHECK(!Fault.Message.empty());
    FUZZ_CHECK(Fault.Where.Pos.Line >= 1 && Fault.Where.Pos.Column >= 1);
    FUZZ_CHECK(Fault.Where.Pos.Offset <= Text.size());
    FUZZ_CHECK(Fault.Format().rfind("fuzz.json:", 0) == 0);
    if (!Level.Document || Fault.Where.Pointer.empty())
    {
        return;
    }
    const auto Parent = JsonPointerParent(Fault.Where.Pointer);
    FUZZ_CHECK(HasPointer(Root, Fault.Where.Pointer) || (Parent && HasPointer(Root, std::string(*Parent))));
}

void CheckNumbers(const nlohmann::json& Value)
{
    if (Value.is_structured())
    {
        for (const auto& Child : Value)
        {
            CheckNumbers(Child);
        }
        return;
    }
    FUZZ_CHECK(!Value.is_number() || IsFiniteAsFloat(Value));
}

bool IsFiniteVector(const FVector& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

void CheckLevel(const FLevelDesc& Level, const nlohmann::json& Root)
{
    FUZZ_CHECK(Level.Document != nullptr);
    CheckNumbers(Root);
    FUZZ_CHECK(Level.Step > 0.0f && Level.Step <= 1.0f);
    FUZZ_CHECK(std::isfinite(Level.Seconds) && Level.Seconds > 0.0f);
    std::set<std::string> Names;
    for (const FActorDesc& Actor : Level.Actors)
    {
        FUZZ_CHECK(!Actor.Name.empty() && Actor.Name != "player" && !Actor.Class.empty());
        FUZZ_CHECK(Names.insert(Actor.Name).second);
        FUZZ_CHECK(IsFiniteVector(Actor.Location));
        FUZZ_CHECK(std::isfinite(Actor.Rotation.Pitch) && std::isfinite(Actor.Rotation.Yaw) &&
                   std::isfinite(Actor.Rotation.Roll));
    }
    for (const FContentDesc& Content : Level.Content)
    {
        FUZZ_CHECK(Content.Path.size() > 1 && Content.Path[0] == '/' && !Content.Parent.empty());
        FUZZ_CHECK(Content.Settings.is_object());
    }
    for (const FAxisScript& Axis : Level.Axes)
    {
        FUZZ_CHECK(Axis.Start >= 0.0f && Axis.End >= Axis.Start && std::isfinite(Axis.End));
        FUZZ_CHECK(std::isfinite(Axis.Value) && !Axis.Axis.empty());
    }
    for (const FActionScript& Action : Level.Actions)
    {
        FUZZ_CHECK(Action.Time >= 0.0f && std::isfinite(Action.Time) && !Action.Action.empty());
    }
    for (const FPropertyScript& Change : Level.PropertyChanges)
    {
        FUZZ_CHECK(Change.Time >= 0.0f && std::isfinite(Change.Time));
        FUZZ_CHECK(!Change.Actor.empty() && !Change.Property.Name.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const FLevelReadResult Result = ReadLevelText(Text, "fuzz.json");
    FUZZ_CHECK(Result.ExitCode == 0 || Result.ExitCode == Skarnet::ExitDataError);
    FUZZ_CHECK((Result.ExitCode == 0) == Result.Diagnostics.empty());
    FUZZ_CHECK(Result.Diagnostics.size() <= MaxLevelDiagnostics + 1);
    const nlohmann::json Root = ParsedTree(Text);
    for (const FLevelDiagnostic& Fault : Result.Diagnostics)
    {
        CheckFault(Fault, Result.Level, Root, Text);
    }
    if (Result.ExitCode == 0)
    {
        CheckLevel(Result.Level, Root);
    }
    const FLevelReadResult Again = ReadLevelText(Text, "fuzz.json");
    FUZZ_CHECK(Again.Diagnostics.size() == Result.Diagnostics.size());
    for (size_t Index = 0; Index < Again.Diagnostics.size(); ++Index)
    {
        FUZZ_CHECK(Again.Diagnostics[Index].Format() == Result.Diagnostics[Index].Format());
    }
    return 0;
}
