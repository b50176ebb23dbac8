#pragma once

// One JSON object on one line, built in place with keys in the order they are added: the trace's
// events read frame, t, type first. Floats are written in their shortest form that reads back to the
// same float, so the same run gives the same bytes. A number that is not finite is never written:
// the line remembers it and the caller refuses the event.

#include "engine/core/CoreMinimal.h"

#include <string>
#include <string_view>

class FJsonLine
{
public:
    /// Starts a new object, forgetting the last one. Keeps the buffer's storage.
    void Begin();
    /// Starts a new object as Start stands so far: its members, and whether their numbers were finite.
    void BeginAs(const FJsonLine& Start);
    /// Closes the object and ends the line with '\n'.
    void End();

    FJsonLine& Key(std::string_view Name);
    /// Members as another line wrote them, after its opening brace: a run of keys and values that ends
    /// with a key, whose value comes next.
    FJsonLine& MembersUpToKey(std::string_view Members);
    FJsonLine& Number(float Value);
    FJsonLine& Integer(int64 Value);
    FJsonLine& String(std::string_view Value);
    /// null for "".
    FJsonLine& StringOrNull(std::string_view Value) { return Value.empty() ? Null() : String(Value); }
    FJsonLine& Bool(bool bValue);
    FJsonLine& Null();
    FJsonLine& Vector(const FVector& Value);
    FJsonLine& BeginArray();
    FJsonLine& EndArray();
    FJsonLine& BeginObject();
    FJsonLine& EndObject();

    /// False once a number that is not finite was given since Begin.
    bool IsFinite() const { return bFinite; }
    const std::string& Text() const { return Buffer; }

private:
    void Separate();

    std::string Buffer;
    /// Whether the next value in the current object or array needs a comma before it.
    bool bNeedComma = false;
    /// The next value follows a key.
    bool bAfterKey = false;
    bool bFinite = true;
};

/// Appends Value as a JSON string literal, quotes included.
void AppendJsonString(std::string& Out, std::string_view Value);
/// The most characters WriteJsonString writes for a value of Size bytes (every byte a \u escape).
constexpr size_t JsonStringRoom(size_t Size)
{
    return 6 * Size + 2;
}
/// Writes Value as AppendJsonString appends it, at Out, which has room for JsonStringRoom of its size;
/// returns the end of what it wrote.
char* WriteJsonString(char* Out, std::string_view Value);
/// Appends a finite Value as FJsonLine::Number writes it (-0 as 0).
void AppendJsonNumber(std::string& Out, float Value);
/// Appends Value as FJsonLine::Integer writes it.
void AppendJsonInteger(std::string& Out, int64 Value);
