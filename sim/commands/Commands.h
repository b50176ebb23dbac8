#pragma once

#include <iosfwd>

namespace Skarnet
{
/// Exit codes of the `skarnet` program (sysexits.h values).
enum EExitCode : int
{
    ExitOk = 0,
    ExitFault = 1,
    ExitUsage = 64,
    ExitDataError = 65,
    ExitNoInput = 66,
    ExitCantCreate = 73,
};

/// Parses the command line and runs the command; returns the process exit code.
int RunCommandLine(int argc, char** argv);
int RunCommandLine(int argc, char** argv, std::ostream& Out, std::ostream& Err);
} // namespace Skarnet
