#pragma once

#include "sim/level/ExitCodes.h"

#include <iosfwd>

namespace Skarnet
{
/// Parses the command line and runs the command; returns the process exit code. Standard output that
/// could not be written makes it ExitIoError, with one line on standard error.
int RunCommandLine(int argc, char** argv);
int RunCommandLine(int argc, char** argv, std::ostream& Out, std::ostream& Err);
} // namespace Skarnet
