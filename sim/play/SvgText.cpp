/*
 * Makes numbers and text fit to be placed in an SVG file, replacing what the format cannot hold
 * instead of failing.
 */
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
    // Small negatives round to a signed zero: -0.04 formats as "-0.0" and is returned as "0.0".
    return Text == "-0.0" ? "0.0" : Text;
}

std::string SvgEscape(const std::string& Text)
{
    std::string Out;
    for (size_t At = 0; At < Text.size(); ++At)
    {
        const char C = Text[At];
        const auto Byte = static_cast<unsigned char>(C);
        // XML 1.0 has no way to write these, not even as references: each becomes U+FFFD.
        const bool bNoncharacter = Byte == 0xEF && At + 2 < Text.size() &&
                                   static_cast<unsigned char>(Text[At + 1]) == 0xBF &&
                                   (static_cast<unsigned char>(Text[At + 2]) & 0xFEu) == 0xBE;
        if ((Byte < 0x20 && C != '\t' && C != '\n' && C != '\r') || Byte == 0x7F || bNoncharacter)
        {
            Out += "\xEF\xBF\xBD";
            // U+FFFE and U+FFFF take three bytes, EF BF BE and EF BF BF. Skipping two here and one
            // in the loop header gives one replacement for the whole character.
            At += bNoncharacter ? 2 : 0;
            continue;
        }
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
