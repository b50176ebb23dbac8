#pragma once

// Reading a level: text -> FLevelDesc, with every fault of syntax or shape reported at its place.
// Nothing here needs the engine; what the names mean is checked by ValidateLevel once it runs.

#include "sim/level/Diagnostics.h"
#include "sim/level/ExitCodes.h"
#include "sim/level/LevelDesc.h"

#include <string>
#include <string_view>
#include <vector>

struct FLevelReadResult
{
    FLevelDesc Level;
    /// In the order of the file, capped (FDiagnosticSink::Sorted).
    std::vector<FLevelDiagnostic> Diagnostics;
    /// 0, or the exit code the faults call for: Skarnet::ExitNoInput when the file cannot be read,
    /// Skarnet::ExitDataError when it is not a level.
    int ExitCode = 0;
    /// Every fault is a key the reader does not know: Level holds the rest of the file, as if those keys
    /// were not there, and can be checked further (one run reports every fault).
    bool bOnlyUnknownKeys = false;
    /// The file as read, for showing the lines that findings point at; "" when it could not be read.
    std::string Text;
};

FLevelReadResult ReadLevelFile(const std::string& Path);
FLevelReadResult ReadLevelText(std::string_view Text, const std::string& FileName);
