#pragma once

#include "sim/level/ExitCodes.h"

#include <iosfwd>

namespace Skarnet
{
/// Parses the command line and runs the command; returns the process exit code.
int RunCommandLine(int argc, char** argv);
int RunCommandLine(int argc, char** argv, std::ostream& Out, std::ostream& Err);
} // namespace Skarnet
