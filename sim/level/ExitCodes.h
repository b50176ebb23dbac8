#pragma once

// Exit codes of the `skarnet` program (sysexits.h values), for the level reader, play and the
// commands alike.

namespace Skarnet
{
enum EExitCode : int
{
    ExitOk = 0,
    /// `check` found an error; play stopped on a fault of its own (a number the trace refused).
    ExitFault = 1,
    /// A wrong command line.
    ExitUsage = 64,
    /// The level is not a level: it does not parse, or names what does not exist.
    ExitDataError = 65,
    /// The level file cannot be read.
    ExitNoInput = 66,
    /// An output file cannot be written.
    ExitCantCreate = 73,
    /// Standard output cannot be written (a full disk, a closed pipe).
    ExitIoError = 74,
};
} // namespace Skarnet
