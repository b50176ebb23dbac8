#pragma once

// Reading a level: text -> FLevelDesc, with every fault of syntax or shape reported at its place.
// Nothing here needs the engine; what the names mean is checked by ValidateLevel once it runs.

#include "sim/level/LevelDesc.h"

#include <string>
#include <string_view>
#include <vector>

/// Exit codes of a level that cannot be used (sysexits.h values).
inline constexpr int LevelExitDataError = 65;
inline constexpr int LevelExitNoInput = 66;

struct FLevelReadResult
{
    FLevelDesc Level;
    std::vector<FLevelDiagnostic> Diagnostics;
    /// 0, or the exit code the faults call for: 66 when the file cannot be read, 65 when it is not a
    /// level.
    int ExitCode = 0;
};

FLevelReadResult ReadLevelFile(const std::string& Path);
FLevelReadResult ReadLevelText(std::string_view Text, const std::string& FileName);
