/*
 * Builds one line of JSON text by appending to a buffer, with no tree in between. Begin opens the
 * outer object, chained calls add keys and values, and End closes it with a newline. Two flags
 * carry the punctuation: each key or value goes through Separate, which decides on the comma, and
 * the nesting calls reset them. Nothing checks the nesting, so the caller must pair every begin
 * with its end. The free functions below do the escaping and number formatting.
 */
#include "sim/play/JsonLine.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <cstring>

void FJsonLine::Begin()
{
    Buffer.clear();
    Buffer += '{';
    bNeedComma = false;
    bAfterKey = false;
    bFinite = true;
}

// Copies the flags along with the text, so that writing continues just where Start stopped, even
// after a key or within an array.
void FJsonLine::BeginAs(const FJsonLine& Start)
{
    Buffer.assign(Start.Buffer);
    bNeedComma = Start.bNeedComma;
    bAfterKey = Start.bAfterKey;
    bFinite = Start.bFinite;
}

void FJsonLine::End()
{
    Buffer += "}\n";
}

void FJsonLine::Separate()
{
    // A value right after its key takes no comma. bNeedComma stays set from the key, so the next
    // member gets one: Key a, Integer 1, Key b writes {"a":1,"b":
    if (bAfterKey)
    {
        bAfterKey = false;
        return;
    }
    if (bNeedComma)
    {
        Buffer += ',';
    }
    bNeedComma = true;
}

FJsonLine& FJsonLine::Key(std::string_view Name)
{
    Separate();
    AppendJsonString(Buffer, Name);
    Buffer += ':';
    bAfterKey = true;
    return *this;
}

// Members is appended unescaped and must already be valid JSON that ends in a key and its colon,
// such as "a":1,"b": with no leading comma. The next call must supply that key's value.
FJsonLine& FJsonLine::MembersUpToKey(std::string_view Members)
{
    Separate();
    Buffer += Members;
    bAfterKey = true;
    return *this;
}

FJsonLine& FJsonLine::Number(float Value)
{
    Separate();
    // JSON has no NaN or infinity. The 0 keeps the line parseable, and bFinite stays false until
    // the next Begin or BeginAs, so the replacement can be noticed.
    if (!FMath::IsFinite(Value))
    {
        bFinite = false;
        Buffer += '0';
        return *this;
    }
    AppendJsonNumber(Buffer, Value);
    return *this;
}

FJsonLine& FJsonLine::Integer(int64 Value)
{
    Separate();
    AppendJsonInteger(Buffer, Value);
    return *this;
}

FJsonLine& FJsonLine::String(std::string_view Value)
{
    Separate();
    AppendJsonString(Buffer, Value);
    return *this;
}

FJsonLine& FJsonLine::Bool(bool bValue)
{
    Separate();
    Buffer += bValue ? "true" : "false";
    return *this;
}

FJsonLine& FJsonLine::Null()
{
    Separate();
    Buffer += "null";
    return *this;
}

FJsonLine& FJsonLine::Vector(const FVector& Value)
{
    BeginArray();
    Number(Value.X).Number(Value.Y).Number(Value.Z);
    return EndArray();
}

FJsonLine& FJsonLine::BeginArray()
{
    Separate();
    Buffer += '[';
    // The first element follows the bracket without a comma.
    bNeedComma = false;
    return *this;
}

FJsonLine& FJsonLine::EndArray()
{
    Buffer += ']';
    // The closed array is itself an element of what encloses it, so whatever follows needs a
    // comma.
    bNeedComma = true;
    return *this;
}

FJsonLine& FJsonLine::BeginObject()
{
    Separate();
    Buffer += '{';
    bNeedComma = false;
    return *this;
}

FJsonLine& FJsonLine::EndObject()
{
    Buffer += '}';
    bNeedComma = true;
    return *this;
}

namespace
{
/// The bytes a JSON string cannot hold as they are: control characters, the quote and the backslash.
struct FEscapedBytes
{
    bool bEscaped[256] = {};
    // Being constexpr, the table is filled at compile time and a lookup costs one read.
    constexpr FEscapedBytes()
    {
        for (int Byte = 0; Byte < 0x20; ++Byte)
        {
            bEscaped[Byte] = true;
        }
        bEscaped[static_cast<unsigned char>('"')] = true;
        bEscaped[static_cast<unsigned char>('\\')] = true;
    }
};
constexpr FEscapedBytes EscapedBytes;

/// The escape of a byte EscapedBytes marks, as fmt's "\\u{:04x}" writes it where JSON has no short form.
char* WriteEscape(char* Out, char C)
{
    *Out++ = '\\';
    switch (C)
    {
    case '"':
        *Out++ = '"';
        return Out;
    case '\\':
        *Out++ = '\\';
        return Out;
    case '\n':
        *Out++ = 'n';
        return Out;
    case '\r':
        *Out++ = 'r';
        return Out;
    case '\t':
        *Out++ = 't';
        return Out;
    default:
        break;
    }
    constexpr char Hex[] = "0123456789abcdef";
    const auto Byte = static_cast<unsigned char>(C);
    std::memcpy(Out, "u00", 3);
    Out[3] = Hex[Byte >> 4];
    Out[4] = Hex[Byte & 0xF];
    return Out + 5;
}
} // namespace

// Out needs room for the worst case, six bytes per character plus two quotes. Returns the end of
// what was written and adds no terminating zero. Bytes from 0x80 up pass unchanged, which keeps
// UTF-8 intact.
char* WriteJsonString(char* Out, std::string_view Value)
{
    *Out++ = '"';
    // Byte by byte into room made beforehand: the trace's strings are short, most a few characters.
    for (const char C : Value)
    {
        if (EscapedBytes.bEscaped[static_cast<unsigned char>(C)])
        {
            Out = WriteEscape(Out, C);
            continue;
        }
        *Out++ = C;
    }
    *Out++ = '"';
    return Out;
}

void AppendJsonString(std::string& Out, std::string_view Value)
{
    const size_t Start = Out.size();
    // Grows to the most the string could need, then cuts back to what was written.
    Out.resize(Start + JsonStringRoom(Value.size()));
    char* const End = WriteJsonString(Out.data() + Start, Value);
    Out.resize(static_cast<size_t>(End - Out.data()));
}

void AppendJsonNumber(std::string& Out, float Value)
{
    // -0 reads as 0 everywhere; writing it so keeps traces from differing in a sign nobody sees.
    // Into a local buffer, appended at once: a trace writes millions of numbers.
    char Digits[32];
    // Writes the shortest digits that read back as the same float. Value must be finite, as fmt
    // would write "nan" or "inf"; Number filters those out first.
    char* const DigitsEnd = fmt::format_to(Digits, FMT_COMPILE("{}"), Value == 0.0f ? 0.0f : Value);
    Out.append(Digits, static_cast<size_t>(DigitsEnd - Digits));
}

void AppendJsonInteger(std::string& Out, int64 Value)
{
    const fmt::format_int Digits(Value);
    Out.append(Digits.data(), Digits.size());
}
