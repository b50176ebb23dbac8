#include "sim/play/SvgText.h"

#include "engine/core/UnrealMath.h"

#include <fmt/format.h>

std::string SvgNum(float Value)
{
    if (!FMath::IsFinite(Value))
    {
        Value = 0.0f;
    }
    std::string Text = fmt::format("{:.1f}", Value);
    return Text == "-0.0" ? "0.0" : Text;
}

std::string SvgEscape(const std::string& Text)
{
    std::string Out;
    for (const char C : Text)
    {
        switch (C)
        {
        case '<':
            Out += "&lt;";
            break;
        case '>':
            Out += "&gt;";
            break;
        case '&':
            Out += "&amp;";
            break;
        case '"':
            Out += "&quot;";
            break;
        default:
            Out += C;
        }
    }
    return Out;
}
