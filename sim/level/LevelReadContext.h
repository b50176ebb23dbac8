#pragma once

// What the readers of one level file share: the parsed document, the faults found so far, and the
// typed reads that report a fault at the value's place when the value is not what the format wants.

#include "sim/level/LevelReader.h"

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

/// How a value reads in a message: "\"abc\"", "1.5", "true", "null", "an array of 2 elements", "an object".
std::string DescribeJsonValue(const nlohmann::json& Value);

class FLevelReadContext
{
public:
    FLevelReadContext(const FJsonDocument& InDocument, FLevelDesc& InLevel, FDiagnosticSink& InSink);

    const FJsonDocument& GetDocument() const { return Document; }
    FLevelDesc& GetLevel() { return Level; }

    /// The place of the value at Pointer (of its nearest enclosing value when the text lacks it).
    FLevelSourceRef Ref(std::string Pointer) const;
    /// The place of the key of the member at Pointer.
    FLevelSourceRef KeyRef(std::string Pointer) const;

    /// The actor that later faults concern ("" for none).
    void SetActor(std::string Name) { Actor = std::move(Name); }

    /// Adds an error about the current actor to the sink.
    void Fault(const FLevelSourceRef& Where, const std::string& Message);
    void Fault(const std::string& Pointer, const std::string& Message) { Fault(Ref(Pointer), Message); }

    /// A number that does not fit a 32-bit float, reported once, wherever it stands.
    void MarkNotFinite(const std::string& Pointer) { NotFinite.insert(Pointer); }
    bool IsNotFinite(const std::string& Pointer) const { return NotFinite.count(Pointer) != 0; }

    /// Whether a fault other than an unknown key was found: then the level lacks what the file meant.
    bool HasFaultsBesidesUnknownKeys() const { return bFaultsBesidesUnknownKeys; }

    /// Each key of Object that is not Allowed is a fault at the key, with the allowed key nearest to it
    /// as a "did you mean". Reading goes on as if the key were not there.
    void CheckKeys(const nlohmann::json& Object, const std::string& Pointer,
                   std::initializer_list<std::string_view> Allowed);

    /// The member Key of Object, or nullptr; a missing required member is a fault ("found no ...").
    const nlohmann::json* Member(const nlohmann::json& Object, const std::string& Pointer, const char* Key,
                                 bool bRequired, const char* Expected);

    /// bFits, after reporting what Value is and that Expected was expected when it does not fit.
    bool Expect(bool bFits, const nlohmann::json& Value, const std::string& Pointer, const char* Expected);

    // Typed reads: true with Out set, or false after reporting what was found and Expected.
    bool ReadObject(const nlohmann::json& Value, const std::string& Pointer, const char* Expected);
    bool ReadArray(const nlohmann::json& Value, const std::string& Pointer, const char* Expected);
    /// A string without control characters (U+0000 to U+001F, U+007F), as ReadName.
    bool ReadString(const nlohmann::json& Value, const std::string& Pointer, const char* Expected,
                    std::string& Out);
    /// A non-empty string without control characters: names reach terminals, traces and drawings.
    bool ReadName(const nlohmann::json& Value, const std::string& Pointer, const char* Expected,
                  std::string& Out);
    bool ReadFloat(const nlohmann::json& Value, const std::string& Pointer, const char* Expected, float& Out);
    /// [A, B, C], three numbers.
    bool ReadTriple(const nlohmann::json& Value, const std::string& Pointer, const char* Expected,
                    float (&Out)[3]);
    /// Game seconds: a number from 0 to LevelMaxSeconds.
    bool ReadTime(const nlohmann::json& Value, const std::string& Pointer, float& Out);

private:
    /// Whether the string Value holds no control character; else reports the first with its byte.
    bool CheckPrintable(const nlohmann::json& Value, const std::string& Pointer, const char* Expected);

    const FJsonDocument& Document;
    /// The reader asks for places in the order of the file, each near the one before.
    mutable FJsonLookupHint Hint;
    FLevelDesc& Level;
    FDiagnosticSink& Sink;
    std::set<std::string> NotFinite;
    std::string Actor;
    bool bFaultsBesidesUnknownKeys = false;
};

/// The name of the actor at "/actors/N" that Pointer lies in, as the reader will read it ("" for none),
/// for faults found before the actors are read.
std::string ActorNamedAt(const nlohmann::json& Root, const std::string& Pointer);

/// Every number in Value that a 32-bit float cannot hold is a fault at its place. Text: what was parsed.
void ReportNumbersBeyondFloat(FLevelReadContext& Context, std::string_view Text, const nlohmann::json& Value,
                              const std::string& Pointer);

/// Reads the "script" array into the level's axes, actions and property changes.
void ReadLevelScript(FLevelReadContext& Context, const nlohmann::json& Script, const std::string& Pointer);
