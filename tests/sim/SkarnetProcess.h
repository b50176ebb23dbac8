#pragma once

// Runs the skarnet program as a separate process, as a player would, and collects what it said.

#include <functional>
#include <string>
#include <vector>

struct FSkarnetRun
{
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

struct FSkarnetRunOptions
{
    /// "NAME=VALUE" set, or "NAME" removed, in the child's environment.
    std::vector<std::string> Environment;
    /// Give the child a pseudo-terminal as its standard output (standard error stays a pipe).
    bool bTerminalOut = false;
    /// With bTerminalOut: standard error goes to the same terminal, and all of it lands in Out, in the
    /// order it was written.
    bool bTerminalErr = false;
    /// Largest file the child may write, in bytes; 0 for no limit. Beyond it writes fail with EFBIG.
    long FileSizeLimit = 0;
    /// Standard output goes to this file (opened for writing, "/dev/full" for a full disk) instead of
    /// a pipe; Out stays empty.
    std::string StdoutPath;
    /// Standard output is a pipe whose reading end is already closed.
    bool bStdoutClosedPipe = false;
    /// Called with the child's process id while it runs (standard output and error are drained only
    /// after it returns: keep the child's output small, or send it to StdoutPath).
    std::function<void(int Pid)> WhileRunning;
};

/// ExitCode is 128 + the signal's number when a signal ended the child, as a shell reports it.
FSkarnetRun RunSkarnet(const std::vector<std::string>& Args, const FSkarnetRunOptions& Options = {});

/// A fresh directory under the system's temporary directory, removed with everything in it on
/// destruction.
class FTempDir
{
public:
    FTempDir();
    ~FTempDir();
    FTempDir(const FTempDir&) = delete;
    FTempDir& operator=(const FTempDir&) = delete;

    const std::string& Path() const { return Root; }
    std::string File(const std::string& Name) const { return Root + "/" + Name; }
    /// Names of the entries in the directory, sorted.
    std::vector<std::string> List() const;

private:
    std::string Root;
};

std::string ReadText(const std::string& Path);
void WriteText(const std::string& Path, const std::string& Text);
