/*
 * Checks the JSON values of a level and converts them to strings, floats and triples, sending each
 * misfit to the sink with its place and the context's current actor. The readers funnel through
 * Expect, whose "found X, expected Y" fault is followed by a false return, so a caller need not
 * report again. Number ranges are settled beforehand: ReportNumbersBeyondFloat walks a value,
 * reports what a float cannot hold and marks its pointer, and ReadFloat and ReadTriple consult
 * those marks instead of reporting a second time. It therefore has to run before them on the same
 * values.
 */
#include "sim/level/LevelReadContext.h"

#include "sim/io/JsonPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
std::string CountOf(size_t Count, const char* One, const char* Many)
{
    return std::to_string(Count) + ' ' + (Count == 1 ? One : Many);
}

std::string JoinQuoted(std::initializer_list<std::string_view> Names)
{
    std::string Text;
    for (const std::string_view Name : Names)
    {
        // Text is still empty only for the first name, so two names give "name", "class" with no
        // leading comma.
        Text += (Text.empty() ? "\"" : ", \"") + std::string(Name) + '"';
    }
    return Text;
}
} // namespace

// Keeps messages short whatever the input: a string goes through QuoteName, which escapes and cuts
// it, and a container is told by its kind or size, not its contents. Integers, booleans and null
// fall to the default and show as JSON.
std::string DescribeJsonValue(const nlohmann::json& Value)
{
    switch (Value.type())
    {
    case nlohmann::json::value_t::string:
        return QuoteName(Value.get<std::string>());
    case nlohmann::json::value_t::array:
        return Value.empty() ? "an empty array"
                             : "an array of " + CountOf(Value.size(), "element", "elements");
    case nlohmann::json::value_t::object:
        return Value.empty() ? "an empty object" : "an object";
    case nlohmann::json::value_t::number_float:
    {
        // Only a level built in code holds these; the writer would show them as null.
        const double Number = Value.get<double>();
        if (std::isnan(Number))
        {
            return "NaN";
        }
        return std::isinf(Number) ? (Number > 0 ? "infinity" : "-infinity") : Value.dump();
    }
    default:
        return Value.dump();
    }
}

FLevelReadContext::FLevelReadContext(const FJsonDocument& InDocument, FLevelDesc& InLevel,
                                     FDiagnosticSink& InSink)
    : Document(InDocument), Level(InLevel), Sink(InSink)
{
}

FLevelSourceRef FLevelReadContext::Ref(std::string Pointer) const
{
    // The place is looked up before the return moves Pointer away; the other order would search
    // for a moved-from string.
    const FSourcePos Pos = Document.PosOrNearest(Pointer, Hint);
    return FLevelSourceRef{Pos, std::move(Pointer)};
}

FLevelSourceRef FLevelReadContext::KeyRef(std::string Pointer) const
{
    const FSourcePos Pos = Document.KeyPos(Pointer, Hint);
    return FLevelSourceRef{Pos, std::move(Pointer)};
}

// Everything reported through here sets the flag; CheckKeys goes to the sink directly, so unknown
// keys alone leave it as it was.
void FLevelReadContext::Fault(const FLevelSourceRef& Where, const std::string& Message)
{
    bFaultsBesidesUnknownKeys = true;
    Sink.Error(Where, Actor, Message);
}

// Reports every unknown key at the place of the key itself and carries on, so one misspelling does
// not hide the next. The hint is drawn from the same list of allowed keys.
void FLevelReadContext::CheckKeys(const nlohmann::json& Object, const std::string& Pointer,
                                  std::initializer_list<std::string_view> Allowed)
{
    for (const auto& [Key, Value] : Object.items())
    {
        bool bKnown = false;
        for (const std::string_view Name : Allowed)
        {
            bKnown = bKnown || Name == Key;
        }
        if (!bKnown)
        {
            Sink.Error(
                KeyRef(JsonPointerAppend(Pointer, Key)), Actor,
                "found unknown key " + QuoteName(Key) + ", expected one of " + JoinQuoted(Allowed),
                DidYouMean(NearestName(Key, std::vector<std::string>(Allowed.begin(), Allowed.end()))));
        }
    }
}

// The result points into Object and lasts only as long as that value stays unchanged. A key whose
// value is JSON null counts as present and is returned; nullptr means the key is absent, which is
// a fault only when bRequired.
const nlohmann::json* FLevelReadContext::Member(const nlohmann::json& Object, const std::string& Pointer,
                                                const char* Key, bool bRequired, const char* Expected)
{
    const auto It = Object.find(Key);
    if (It != Object.end())
    {
        return &*It;
    }
    if (bRequired)
    {
        // A missing member has no place of its own, so the position is looked up for the enclosing
        // object while the pointer still names the member that was expected.
        Fault(FLevelSourceRef{Document.PosOrNearest(Pointer, Hint), JsonPointerAppend(Pointer, Key)},
              std::string("found no \"") + Key + "\", expected " + Expected);
    }
    return nullptr;
}

// Hands bFits back so that readers can chain further checks with ||. Expected is pasted in after
// "expected", so it has to read as a noun phrase.
bool FLevelReadContext::Expect(bool bFits, const nlohmann::json& Value, const std::string& Pointer,
                               const char* Expected)
{
    if (!bFits)
    {
        Fault(Pointer, "found " + DescribeJsonValue(Value) + ", expected " + Expected);
    }
    return bFits;
}

bool FLevelReadContext::ReadObject(const nlohmann::json& Value, const std::string& Pointer,
                                   const char* Expected)
{
    return Expect(Value.is_object(), Value, Pointer, Expected);
}

bool FLevelReadContext::ReadArray(const nlohmann::json& Value, const std::string& Pointer,
                                  const char* Expected)
{
    return Expect(Value.is_array(), Value, Pointer, Expected);
}

// Accepts an empty string, unlike ReadName. Out is left untouched on failure.
bool FLevelReadContext::ReadString(const nlohmann::json& Value, const std::string& Pointer,
                                   const char* Expected, std::string& Out)
{
    if (!Expect(Value.is_string(), Value, Pointer, Expected) || !CheckPrintable(Value, Pointer, Expected))
    {
        return false;
    }
    Out = Value.get<std::string>();
    return true;
}

bool FLevelReadContext::ReadName(const nlohmann::json& Value, const std::string& Pointer,
                                 const char* Expected, std::string& Out)
{
    // The type test must stay in front: get_ref throws on a value that is not a string.
    // CheckPrintable relies on the same test having passed.
    if (!Expect(Value.is_string() && !Value.get_ref<const std::string&>().empty(), Value, Pointer,
                Expected) ||
        !CheckPrintable(Value, Pointer, Expected))
    {
        return false;
    }
    Out = Value.get<std::string>();
    return true;
}

bool FLevelReadContext::CheckPrintable(const nlohmann::json& Value, const std::string& Pointer,
                                       const char* Expected)
{
    // A name is shown on terminals, in traces and in drawings: a control character would act there
    // (a NUL ends a C string, an escape sequence moves the cursor, and XML allows neither).
    const std::string& Text = Value.get_ref<const std::string&>();
    // Without the cast, bytes of UTF-8 letters (0x80 and up) would be negative where char is
    // signed, and would count as control characters.
    const auto Control = std::find_if(
        Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; });
    if (Control == Text.end())
    {
        return true;
    }
    // Fits "U+001B" and its terminator, seven bytes; the search lets through no code above 0x7F,
    // so four digits always suffice.
    char Code[8];
    std::snprintf(Code, sizeof(Code), "U+%04X", static_cast<unsigned char>(*Control));
    Fault(Pointer, "found " + DescribeJsonValue(Value) + ", expected " + Expected +
                       " without control characters (it holds " + Code + " at byte " +
                       std::to_string(Control - Text.begin()) + ")");
    return false;
}

// Does no range test of its own: a number too large for a float must already be marked, or the
// conversion below would be undefined. A marked one is refused silently, since its fault is
// already out.
bool FLevelReadContext::ReadFloat(const nlohmann::json& Value, const std::string& Pointer,
                                  const char* Expected, float& Out)
{
    if (!Expect(Value.is_number(), Value, Pointer, Expected) || IsNotFinite(Pointer))
    {
        return false;
    }
    Out = Value.get<float>();
    return true;
}

bool FLevelReadContext::ReadTriple(const nlohmann::json& Value, const std::string& Pointer,
                                   const char* Expected, float (&Out)[3])
{
    // The size is tested before any element is touched, as indexing a const array past its end is
    // undefined.
    bool bNumbers = Value.is_array() && Value.size() == 3;
    for (size_t Index = 0; bNumbers && Index < 3; ++Index)
    {
        bNumbers = Value[Index].is_number();
    }
    if (!Expect(bNumbers, Value, Pointer, Expected))
    {
        return false;
    }
    bool bFinite = true;
    for (size_t Index = 0; Index < 3; ++Index)
    {
        // A number a float cannot hold is reported already; converting it would be undefined.
        const bool bThisFinite =
            IsFiniteAsFloat(Value[Index]) || !IsNotFinite(JsonPointerAppend(Pointer, Index));
        // Once the shape fits, all three elements are written, with 0 in place of a refused one,
        // so Out changes even when the result is false. With a wrong shape it stays as it was.
        Out[Index] = bThisFinite ? Value[Index].get<float>() : 0.0f;
        bFinite = bThisFinite && bFinite;
    }
    return bFinite;
}

bool FLevelReadContext::ReadTime(const nlohmann::json& Value, const std::string& Pointer, float& Out)
{
    if (!ReadFloat(Value, Pointer, "a time in game seconds (a number, at least 0)", Out))
    {
        return false;
    }
    // Written as a negated range so that NaN would fail too. The test sees the rounded float:
    // 10000000.4 becomes 1e7 and passes, 10000001 is refused. Out already holds the refused time
    // by then.
    if (!(Out >= 0.0f && Out <= LevelMaxSeconds))
    {
        Fault(Pointer, "found " + DescribeJsonValue(Value) +
                           ", expected a time in game seconds from 0 to 1e7 (the longest game time the "
                           "world plays)");
        return false;
    }
    return true;
}

// Finds the name from the pointer alone, for faults raised outside the reading of an actor:
// "/actors/3/location/0" gives the name of element 3. Returns "" when the pointer lies elsewhere
// or that actor has no usable name.
std::string ActorNamedAt(const nlohmann::json& Root, const std::string& Pointer)
{
    constexpr std::string_view Actors = "/actors/";
    if (Pointer.rfind(Actors, 0) != 0 || !Root.is_object())
    {
        return "";
    }
    const auto List = Root.find("actors");
    size_t Index = 0;
    // Reads the index without checking for digits. If "actors" is an object, the token is a key
    // and the number is meaningless, but the is_array test below then discards it.
    for (size_t At = Actors.size(); At < Pointer.size() && Pointer[At] != '/'; ++At)
    {
        Index = Index * 10 + static_cast<size_t>(Pointer[At] - '0');
    }
    if (List == Root.end() || !List->is_array() || Index >= List->size() || !(*List)[Index].is_object())
    {
        return "";
    }
    const auto Name = (*List)[Index].find("name");
    const bool bNamed =
        Name != (*List)[Index].end() && Name->is_string() && !Name->get_ref<const std::string&>().empty();
    return bNamed ? Name->get<std::string>() : "";
}
namespace
{
/// ReportNumbersBeyondFloat below Pointer, which holds the pointer of Value and is given back as it came.
void ReportNumbersBelow(FLevelReadContext& Context, std::string_view Text, const nlohmann::json& Value,
                        std::string& Pointer)
{
    // One string serves the whole walk: each child appends its token, recurses, and the string is
    // cut back to this length. Skipping the cut would turn the sibling "/location/1" into
    // "/location/0/1".
    const size_t Length = Pointer.size();
    if (Value.is_array())
    {
        for (size_t Index = 0; Index < Value.size(); ++Index)
        {
            Pointer += '/';
            AppendJsonPointerIndex(Pointer, Index);
            ReportNumbersBelow(Context, Text, Value[Index], Pointer);
            Pointer.resize(Length);
        }
        return;
    }
    if (Value.is_object())
    {
        for (const auto& [Key, Child] : Value.items())
        {
            Pointer += '/';
            AppendJsonPointerToken(Pointer, Key);
            ReportNumbersBelow(Context, Text, Child, Pointer);
            Pointer.resize(Length);
        }
        return;
    }
    if (Value.is_number() && !IsFiniteAsFloat(Value))
    {
        ReportNumbersBeyondFloat(Context, Text, Value, Pointer);
    }
}
} // namespace

void ReportNumbersBeyondFloat(FLevelReadContext& Context, std::string_view Text, const nlohmann::json& Value,
                              const std::string& Pointer)
{
    if (Value.is_array() || Value.is_object())
    {
        // The walk edits its pointer in place, so it gets a copy. It comes back to this function
        // only for single numbers, which do not enter this branch again.
        std::string Below = Pointer;
        ReportNumbersBelow(Context, Text, Value, Below);
        return;
    }
    // Beyond a double, the JSON reader's finding is reported already.
    if (!Value.is_number() || IsFiniteAsFloat(Value) || Context.IsNotFinite(Pointer))
    {
        return;
    }
    // Shown as written, as the parser shows a number beyond a double's range.
    const FLevelSourceRef Where = Context.Ref(Pointer);
    // Takes the number's own spelling from the text: for 1e39 followed by a comma the scan stops
    // at the comma and the message shows '1e39'.
    size_t End = Where.Pos.Offset;
    while (End < Text.size() && std::string_view("+-.0123456789eE").find(Text[End]) != std::string_view::npos)
    {
        ++End;
    }
    // substr throws when its start lies past the end, hence the min. If the text has no number at
    // that place, Written is empty and the message falls back to the parsed value.
    const std::string_view Written =
        Text.substr(std::min(Where.Pos.Offset, Text.size()), End - Where.Pos.Offset);
    Context.MarkNotFinite(Pointer);
    // Must precede Fault, which attaches the context's actor. Outside "/actors/" this sets "", so
    // the number is not blamed on an actor handled earlier.
    Context.SetActor(ActorNamedAt(Context.GetDocument().Root(), Pointer));
    Context.Fault(Where, "found '" + std::string(Written.empty() ? Value.dump() : Written) +
                             "', expected a finite number (it is beyond the range of a 32-bit float)");
}
