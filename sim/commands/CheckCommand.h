#pragma once

// `skarnet check LEVEL.json... [--json]`: every fault of each level that the game would trip on, each
// with FILE:LINE:COLUMN, JSON path and actor, then "N errors, M warnings" (with several files, one such
// line per file, after its name). Exit 0 without errors (warnings allowed), 1 with one, 65 when a file
// is not a level at all, 66 when one cannot be read: the highest of the files' codes.

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI
{
class App;
}

namespace Skarnet
{
struct FCheckCommandLine
{
    std::vector<std::string> LevelPaths;
    bool bJson = false;
    /// auto, always or never; on a terminal each finding also shows its line with a caret.
    std::string Color = "auto";
};

/// Adds the subcommand; its values land in Line once the command line is parsed.
CLI::App* AddCheckCommand(CLI::App& App, FCheckCommandLine& Line);

/// Runs a parsed `check`. Everything it reports goes to Out; the engine starts here if it has not. The
/// source lines and colour follow the terminal only when Out is std::cout.
int RunCheckCommand(const FCheckCommandLine& Line, std::ostream& Out);
} // namespace Skarnet
