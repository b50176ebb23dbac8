#include "sim/play/JsonLine.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <iterator>

void FJsonLine::Begin()
{
    Buffer.clear();
    Buffer += '{';
    bNeedComma = false;
    bAfterKey = false;
    bFinite = true;
}

void FJsonLine::End()
{
    Buffer += "}\n";
}

void FJsonLine::Separate()
{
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

FJsonLine& FJsonLine::Number(float Value)
{
    Separate();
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
    bNeedComma = false;
    return *this;
}

FJsonLine& FJsonLine::EndArray()
{
    Buffer += ']';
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

void AppendEscape(std::string& Out, char C)
{
    switch (C)
    {
    case '"':
        Out += "\\\"";
        break;
    case '\\':
        Out += "\\\\";
        break;
    case '\n':
        Out += "\\n";
        break;
    case '\r':
        Out += "\\r";
        break;
    case '\t':
        Out += "\\t";
        break;
    default:
        fmt::format_to(std::back_inserter(Out), "\\u{:04x}", static_cast<unsigned>(C));
    }
}
} // namespace

void AppendJsonString(std::string& Out, std::string_view Value)
{
    Out += '"';
    // Runs of characters that need no escape go in whole.
    size_t Plain = 0;
    for (size_t Index = 0; Index < Value.size(); ++Index)
    {
        if (!EscapedBytes.bEscaped[static_cast<unsigned char>(Value[Index])])
        {
            continue;
        }
        Out.append(Value.data() + Plain, Index - Plain);
        Plain = Index + 1;
        AppendEscape(Out, Value[Index]);
    }
    Out.append(Value.data() + Plain, Value.size() - Plain);
    Out += '"';
}

void AppendJsonNumber(std::string& Out, float Value)
{
    // -0 reads as 0 everywhere; writing it so keeps traces from differing in a sign nobody sees.
    // Into a local buffer, appended at once: a trace writes millions of numbers.
    char Digits[32];
    char* const DigitsEnd = fmt::format_to(Digits, FMT_COMPILE("{}"), Value == 0.0f ? 0.0f : Value);
    Out.append(Digits, static_cast<size_t>(DigitsEnd - Digits));
}

void AppendJsonInteger(std::string& Out, int64 Value)
{
    const fmt::format_int Digits(Value);
    Out.append(Digits.data(), Digits.size());
}
