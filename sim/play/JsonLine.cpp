#include "sim/play/JsonLine.h"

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
    // -0 reads as 0 everywhere; writing it so keeps traces from differing in a sign nobody sees.
    fmt::format_to(std::back_inserter(Buffer), "{}", Value == 0.0f ? 0.0f : Value);
    return *this;
}

FJsonLine& FJsonLine::Integer(int64 Value)
{
    Separate();
    fmt::format_to(std::back_inserter(Buffer), "{}", Value);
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

void AppendJsonString(std::string& Out, std::string_view Value)
{
    Out += '"';
    for (const char C : Value)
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
            if (static_cast<unsigned char>(C) < 0x20)
            {
                fmt::format_to(std::back_inserter(Out), "\\u{:04x}", static_cast<unsigned>(C));
            }
            else
            {
                Out += C;
            }
        }
    }
    Out += '"';
}
