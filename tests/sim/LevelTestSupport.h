#pragma once

// Shared by the level tests: reading inline levels with a marked place, the test level files, and
// finding a diagnostic by its JSON path.

#include "sim/level/LevelReader.h"

#include <string>
#include <string_view>
#include <vector>

/// A level text with the place a fault is expected at: "@" in the source marks it and is removed.
struct FMarkedLevel
{
    std::string Text;
    int Line = 0;
    int Column = 0;
};
FMarkedLevel Unmark(std::string_view Marked);

/// tests/sim/levels/NAME in the source tree.
std::string TestLevelPath(const std::string& Name);

/// Reads Text as "test.json"; a fault in it fails the calling test.
FLevelDesc ReadCleanLevel(std::string_view Text);

/// The first diagnostic at Pointer, or nullptr.
const FLevelDiagnostic* FindDiagnostic(const std::vector<FLevelDiagnostic>& Diagnostics,
                                       const std::string& Pointer);

/// Every diagnostic, one per line, for failure messages.
std::string FormatAll(const std::vector<FLevelDiagnostic>& Diagnostics);
