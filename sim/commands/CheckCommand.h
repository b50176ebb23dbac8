#pragma once

// `skarnet check LEVEL.json [--json]`: every fault of a level that the game would trip on, each with
// FILE:LINE:COLUMN, JSON path and actor, then "N errors, M warnings". Exit 0 without errors (warnings
// allowed), 1 with one, 65 when the file is not a level at all, 66 when it cannot be read.

#include <iosfwd>
#include <string>

namespace CLI
{
class App;
}

namespace Skarnet
{
struct FCheckCommandLine
{
    std::string LevelPath;
    bool bJson = false;
};

/// Adds the subcommand; its values land in Line once the command line is parsed.
CLI::App* AddCheckCommand(CLI::App& App, FCheckCommandLine& Line);

/// Runs a parsed `check`. Everything it reports goes to Out; the engine starts here if it has not.
int RunCheckCommand(const FCheckCommandLine& Line, std::ostream& Out);
} // namespace Skarnet
