/*
 * Keeps one fixed table of input rows and derives everything else from it: the name checks and the
 * help text walk the same rows, so a row added there reaches them without further edits.
 */
#include "sim/content/InputSettings.h"

#include <fmt/format.h>

const std::vector<Content::FInputMapping>& Content::GetInputMappings()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<FInputMapping> Mappings = {
        {"MoveForward", true, "W", 1.0f, ""},
        {"MoveForward", true, "S", -1.0f, ""},
        {"MoveRight", true, "D", 1.0f, ""},
        {"MoveRight", true, "A", -1.0f, ""},
        {"Turn", true, "MouseX", 1.0f, ""},
        // Mouse up looks up: the pitch input rises as the mouse's Y falls.
        {"LookUp", true, "MouseY", -1.0f, ""},
        {"Throw", false, "LeftMouseButton", 0.0f, "pressed"},
        {"Throw", false, "LeftMouseButton", 0.0f, "released"},
        {"Action", false, "E", 0.0f, "pressed"},
        {"DisAction", false, "E", 0.0f, "released"},
    };
    return Mappings;
}

bool Content::IsAxisName(const std::string& Name)
{
    for (const FInputMapping& Mapping : GetInputMappings())
    {
        // The match is exact and case-sensitive; "MoveForward" has two rows, and the first one
        // settles it.
        if (Mapping.bAxis && Name == Mapping.Name)
        {
            return true;
        }
    }
    return false;
}

bool Content::IsActionName(const std::string& Name)
{
    for (const FInputMapping& Mapping : GetInputMappings())
    {
        if (!Mapping.bAxis && Name == Mapping.Name)
        {
            return true;
        }
    }
    return false;
}

std::string Content::FormatInputMappings()
{
    std::string Text = "Input names and their keys:\n";
    for (const FInputMapping& Mapping : GetInputMappings())
    {
        if (Mapping.bAxis)
        {
            // The plus sign in the format shows both directions: W prints +1.0 and S prints -1.0.
            Text +=
                fmt::format("  {:<12} axis    {:<16} {:+.1f}\n", Mapping.Name, Mapping.Key, Mapping.Scale);
        }
        else
        {
            Text += fmt::format("  {:<12} action  {:<16} {}\n", Mapping.Name, Mapping.Key, Mapping.Event);
        }
    }
    return Text;
}
