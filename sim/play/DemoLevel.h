#pragma once

#include <string_view>

/// levels/demo.json as it was when the program was built.
std::string_view GetDemoLevelText();

/// The name the demo level's messages give as its file.
inline constexpr const char* DemoLevelFileName = "levels/demo.json (built in)";
