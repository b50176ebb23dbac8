#pragma once

// `skarnet play [LEVEL.json] [--seconds S | --frames N] [--dt SECONDS] [--trace FILE] [--svg FILE]
//               [--html FILE] [--trace-messages all|changes|none] [--summary-json FILE|-]
//               [--watch CLASS.PROPERTY ...] [--quiet] [--color auto|always|never]`

#include "sim/play/PlayOptions.h"

#include <iosfwd>
#include <string>

namespace CLI
{
class App;
}

namespace Skarnet
{
struct FPlayCommandLine
{
    FPlayOptions Options;
    double Seconds = 0.0;
    int64 Frames = 0;
    double Step = 0.0;
    std::string Color = "auto";
    std::string TraceMessages = "all";
};

/// Adds the subcommand; its values land in Line once the command line is parsed.
CLI::App* AddPlayCommand(CLI::App& App, FPlayCommandLine& Line);

/// Runs a parsed `play`. Colour and the progress line follow the terminal only when Out is std::cout.
int RunPlayCommand(CLI::App& Play, FPlayCommandLine& Line, std::ostream& Out, std::ostream& Err);

/// `--color auto`: colour only on a terminal, with NO_COLOR unset (or empty) and TERM other than "dumb".
bool ShouldUseColor(const std::string& Mode, bool bOutIsTerminal, const char* NoColor, const char* Term);
} // namespace Skarnet
