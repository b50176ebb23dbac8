#pragma once

// `skarnet replay TRACE.jsonl --html FILE`: the replay page of a trace written earlier.

#include <iosfwd>
#include <string>

namespace CLI
{
class App;
}

namespace Skarnet
{
struct FReplayCommandLine
{
    std::string TracePath;
    std::string HtmlPath;
};

CLI::App* AddReplayCommand(CLI::App& App, FReplayCommandLine& Line);

/// 0, 65 for a trace the page cannot be made from, 66 for one that cannot be read, 73 for a page that
/// cannot be written.
int RunReplayCommand(const FReplayCommandLine& Line, std::ostream& Err);
} // namespace Skarnet
