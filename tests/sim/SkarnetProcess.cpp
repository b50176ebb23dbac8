/*
 * Starts the program at SKARNET_EXE in a child process, connects its standard output to a
 * terminal, a file or a pipe, and returns what it wrote with its exit code. RunSkarnet forks and
 * wires the descriptors, ExecChild prepares the child and replaces its image, and the parent
 * drains both streams before it waits, since a child blocked on a full pipe would never exit. The
 * remaining helpers give tests a temporary directory and whole-file text access.
 */
#include "tests/sim/SkarnetProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs after the fork, so the test process keeps its own environment. Only the first '=' splits:
// "A=b=c" sets A to "b=c".
void ApplyEnvironment(const std::vector<std::string>& Environment)
{
    for (const std::string& Entry : Environment)
    {
        const size_t Equals = Entry.find('=');
        if (Equals == std::string::npos)
        {
            unsetenv(Entry.c_str());
        }
        else
        {
            setenv(Entry.substr(0, Equals).c_str(), Entry.substr(Equals + 1).c_str(), 1);
        }
    }
}

[[noreturn]] void ExecChild(const std::vector<std::string>& Args, const FSkarnetRunOptions& Options)
{
    ApplyEnvironment(Options.Environment);
    // As a program started from a shell finds them, whatever the test runner did with its own.
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
    {
        // An ignored signal stays ignored across execv, so the default has to be restored here.
        signal(Signal, SIG_DFL);
    }
    if (Options.FileSizeLimit > 0)
    {
        const rlimit Limit{static_cast<rlim_t>(Options.FileSizeLimit),
                           static_cast<rlim_t>(Options.FileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &Limit);
        // A write past the limit then fails with EFBIG instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
    }
    std::vector<char*> Argv;
    std::string Exe = SKARNET_EXE;
    Argv.push_back(Exe.data());
    // execv wants writable strings, and Argv points into these copies, so they must not change or
    // go away before the call.
    std::vector<std::string> Copies = Args;
    for (std::string& Arg : Copies)
    {
        Argv.push_back(Arg.data());
    }
    Argv.push_back(nullptr);
    execv(Exe.c_str(), Argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
    // fork copied from the test runner.
    _exit(127);
}

/// Reads both descriptors to their ends.
void Drain(int OutFd, int ErrFd, std::string& Out, std::string& Err)
{
    // Both are polled together: reading one to its end first could hang while the child blocks on
    // the other.
    pollfd Fds[2] = {{OutFd, POLLIN, 0}, {ErrFd, POLLIN, 0}};
    std::string* Sinks[2] = {&Out, &Err};
    int Open = 2;
    char Buffer[65536];
    while (Open > 0)
    {
        if (poll(Fds, 2, -1) < 0 && errno != EINTR)
        {
            return;
        }
        for (int I = 0; I < 2; ++I)
        {
            if (Fds[I].fd < 0 || !(Fds[I].revents & (POLLIN | POLLHUP | POLLERR)))
            {
                continue;
            }
            const ssize_t Got = read(Fds[I].fd, Buffer, sizeof Buffer);
            if (Got > 0)
            {
                Sinks[I]->append(Buffer, static_cast<size_t>(Got));
                continue;
            }
            // End of file, or EIO from a pseudo-terminal whose other side closed.
            close(Fds[I].fd);
            // poll skips an entry with a negative descriptor.
            Fds[I].fd = -1;
            --Open;
        }
    }
}
} // namespace

// bTerminalOut wins over StdoutPath, and bStdoutClosedPipe counts only when neither is set. If a
// pipe or the file can't be opened, the result keeps its default ExitCode of -1.
FSkarnetRun RunSkarnet(const std::vector<std::string>& Args, const FSkarnetRunOptions& Options)
{
    int ErrPipe[2];
    if (pipe(ErrPipe) != 0)
    {
        return {};
    }
    int OutRead = -1;
    pid_t Child;
    if (Options.bTerminalOut)
    {
        int Terminal = -1;
        Child = forkpty(&Terminal, nullptr, nullptr, nullptr);
        OutRead = Terminal;
    }
    else if (!Options.StdoutPath.empty())
    {
        const int OutFile = open(Options.StdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (OutFile < 0)
        {
            return {};
        }
        Child = fork();
        if (Child == 0)
        {
            dup2(OutFile, STDOUT_FILENO);
        }
        close(OutFile);
        // Nothing to read: an empty pipe at its end already.
        int Empty[2];
        if (Child != 0 && pipe(Empty) == 0)
        {
            close(Empty[1]);
            OutRead = Empty[0];
        }
    }
    else
    {
        int OutPipe[2];
        if (pipe(OutPipe) != 0)
        {
            return {};
        }
        if (Options.bStdoutClosedPipe)
        {
            // Closed before the child exists: its first write already finds no reader.
            close(OutPipe[0]);
            // Gives Drain a descriptor that is at its end from the start.
            OutPipe[0] = open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
        Child = fork();
        if (Child == 0)
        {
            dup2(OutPipe[1], STDOUT_FILENO);
            close(OutPipe[0]);
            close(OutPipe[1]);
        }
        else
        {
            close(OutPipe[1]);
            OutRead = OutPipe[0];
        }
    }
    if (Child == 0)
    {
        // forkpty has already put standard error on the terminal, so it is moved to the pipe
        // unless both flags are set.
        if (!(Options.bTerminalOut && Options.bTerminalErr))
        {
            dup2(ErrPipe[1], STDERR_FILENO);
        }
        close(ErrPipe[0]);
        close(ErrPipe[1]);
        ExecChild(Args, Options);
    }
    // While the parent held this end open, Drain would never see the end of standard error.
    close(ErrPipe[1]);
    if (Options.WhileRunning)
    {
        Options.WhileRunning(Child);
    }
    FSkarnetRun Run;
    Drain(OutRead, ErrPipe[0], Run.Out, Run.Err);
    int Status = 0;
    waitpid(Child, &Status, 0);
    // A child ended by SIGKILL (9) gives 137.
    Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    return Run;
}

FTempDir::FTempDir()
{
    // mkdtemp replaces the X's in place. If it fails, Root stays empty and the destructor removes
    // nothing.
    std::string Template = (std::filesystem::temp_directory_path() / "skarnet-test-XXXXXX").string();
    Root = mkdtemp(Template.data()) ? Template : std::string();
}

FTempDir::~FTempDir()
{
    std::error_code Ignored;
    if (!Root.empty())
    {
        // Restores the owner's access in case a test took it away, as removing the entries needs
        // it.
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all, Ignored);
        std::filesystem::remove_all(Root, Ignored);
    }
}

std::vector<std::string> FTempDir::List() const
{
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Root))
    {
        Names.push_back(Entry.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    return Names;
}

std::string ReadText(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

void WriteText(const std::string& Path, const std::string& Text)
{
    std::ofstream(Path, std::ios::binary) << Text;
}
