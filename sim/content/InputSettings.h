#pragma once

// The project's input settings: which key drives each input name the player character binds.

#include <string>
#include <vector>

namespace Content
{
struct FInputMapping
{
    /// "MoveForward", "Throw", ...
    const char* Name;
    bool bAxis;
    /// "W", "MouseX", "LeftMouseButton", ...
    const char* Key;
    /// Axes: the value the key gives while held (mouse axes: per unit of mouse travel). Actions: 0.
    float Scale;
    /// Actions: "pressed" or "released"; axes: "".
    const char* Event;
};

/// In the order the player character binds them.
const std::vector<FInputMapping>& GetInputMappings();

bool IsAxisName(const std::string& Name);
bool IsActionName(const std::string& Name);

/// The table as `skarnet play --help` and the README show it.
std::string FormatInputMappings();
} // namespace Content
