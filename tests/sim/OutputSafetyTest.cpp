// What `skarnet play` writes loses nothing: outputs that would replace the level or each other are
// refused before anything is played, devices and FIFOs are written in place, links are followed, a
// signal leaves no temporary file, and standard output that cannot be written is an error.

#include "tests/sim/SkarnetProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace
{
// Has to stay above the test cases: the tables further down use it while they are being built, and
// objects in one source file are initialised from top to bottom.
const std::string LevelSource = std::string(SKARNET_SOURCE_DIR) + "/levels/two_waypoints.json";

/// "LEVEL" and "DIR/" at the start of an argument stand for the case's level and directory.
std::vector<std::string> Expand(const std::vector<std::string>& Args, const FTempDir& Dir)
{
    std::vector<std::string> Out;
    for (const std::string& Arg : Args)
    {
        // Only a whole argument counts as the placeholder, so options and plain values fall
        // through to the last branch unchanged.
        if (Arg == "LEVEL")
        {
            Out.push_back(Dir.File("level.json"));
        }
        else if (Arg.rfind("DIR/", 0) == 0)
        {
            // Drops the four characters of "DIR/" and keeps the rest as written:
            // "DIR/./level.json" becomes "./level.json" inside the directory, so the odd spelling
            // still reaches the program.
            Out.push_back(Dir.File(Arg.substr(4)));
        }
        else
        {
            Out.push_back(Arg);
        }
    }
    return Out;
}

struct FRefusedCase
{
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* Name;
    /// Prepares the directory (links, sub-folders) before the run.
    void (*Arrange)(const FTempDir& Dir);
    // Written with placeholders because the directory does not exist until the test runs.
    std::vector<std::string> Args;
    const char* Says;
};

// googletest finds this by overload and shows the name in its reports instead of the raw bytes of
// the struct.
void PrintTo(const FRefusedCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RefusedOutputs : public testing::TestWithParam<FRefusedCase>
{
};

TEST_P(RefusedOutputs, AreRefusedBeforeAnythingIsPlayed)
{
    const FRefusedCase& Case = GetParam();
    FTempDir Dir;
    const std::string Level = ReadText(LevelSource);
    // An unreadable level would come back empty, and the later check that it is untouched would
    // then prove little.
    ASSERT_FALSE(Level.empty());
    // The run gets a copy, so a program that does overwrite its input damages nothing in the
    // source tree.
    WriteText(Dir.File("level.json"), Level);
    if (Case.Arrange)
    {
        Case.Arrange(Dir);
    }
    // Listed after Arrange, so that the links and folders it made count as already there.
    const std::vector<std::string> Before = Dir.List();

    const FSkarnetRun Run = RunSkarnet(Expand(Case.Args, Dir));
    EXPECT_EQ(Run.ExitCode, 64) << Run.Err;
    EXPECT_NE(Run.Err.find(Case.Says), std::string::npos) << Run.Err;
    EXPECT_EQ(Run.Out, "") << "nothing played";
    EXPECT_EQ(ReadText(Dir.File("level.json")), Level) << "the level is untouched";
    EXPECT_EQ(Dir.List(), Before) << "and nothing was written";
}

// Each case reaches one file by two names. Comparing path text would miss the dotted paths and
// both kinds of link, and where neither output exists yet there is no file to compare either: the
// dangling link has to be resolved to the name it leads to.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOutputs,
    testing::Values(
        FRefusedCase{"TraceIsTheLevel",
                     nullptr,
                     {"play", "LEVEL", "--trace", "DIR/./level.json"},
                     "is the level being played"},
        FRefusedCase{"SvgIsTheLevelByAnotherPath",
                     [](const FTempDir& Dir) { mkdir(Dir.File("sub").c_str(), 0700); },
                     {"play", "LEVEL", "--svg", "DIR/sub/../level.json"},
                     "--svg"},
        FRefusedCase{"TraceIsALinkToTheLevel",
                     [](const FTempDir& Dir) { (void)symlink("level.json", Dir.File("link.jsonl").c_str()); },
                     {"play", "LEVEL", "--trace", "DIR/link.jsonl"},
                     "is the level being played"},
        FRefusedCase{"TraceIsAHardLinkOfTheLevel",
                     [](const FTempDir& Dir)
                     { (void)link(Dir.File("level.json").c_str(), Dir.File("same.jsonl").c_str()); },
                     {"play", "LEVEL", "--trace", "DIR/same.jsonl"},
                     "is the level being played"},
        FRefusedCase{"TraceAndSvgAreOneNewFile",
                     nullptr,
                     {"play", "LEVEL", "--trace", "DIR/out", "--svg", "DIR/./out"},
                     "are one file"},
        FRefusedCase{"TraceAndSvgMeetThroughADanglingLink",
                     [](const FTempDir& Dir) { (void)symlink("out.svg", Dir.File("link").c_str()); },
                     {"play", "LEVEL", "--trace", "DIR/link", "--svg", "DIR/out.svg"},
                     "are one file"},
        FRefusedCase{"EmptyTrace", nullptr, {"play", "LEVEL", "--trace", ""}, "--trace needs a file name"},
        FRefusedCase{"EmptySvg", nullptr, {"play", "LEVEL", "--svg", ""}, "--svg needs a file name"}),
    [](const testing::TestParamInfo<FRefusedCase>& Info) { return std::string(Info.param.Name); });

bool IsCharacterDevice(const std::string& Path, dev_t Device)
{
    // lstat does not follow links, so a link put in the device's place fails the test, as does a
    // regular file. st_rdev is the number of the device the node stands for.
    struct stat Status = {};
    return lstat(Path.c_str(), &Status) == 0 && S_ISCHR(Status.st_mode) && Status.st_rdev == Device;
}

/// A device node like /dev/null or /dev/full in Dir, or the system's own where this user cannot make
/// one (and so cannot replace the system's either). "" when neither is safe to use.
std::string DeviceFor(const FTempDir& Dir, const char* SystemPath, dev_t Device)
{
    // The name after the last slash: "/dev/null" gives a node called "null" in the directory.
    const std::string Own = Dir.File(std::strrchr(SystemPath, '/') + 1);
    if (mknod(Own.c_str(), S_IFCHR | 0666, Device) == 0)
    {
        return Own;
    }
    // Making a node usually takes root's rights. An ordinary user falls back on the system's
    // device; root without that ability gets nothing, because root could replace the real one.
    return geteuid() != 0 ? SystemPath : "";
}

TEST(NonRegularOutputs, DevicesAreWrittenInPlaceAndTheirErrorsReported)
{
    struct FCase
    {
        const char* System;
        dev_t Device;
        int ExitCode;
        const char* Says;
    };
    // The numbers are those Linux gives to the two devices. Writing to the first succeeds and
    // drops the data; each write to the second fails for lack of space.
    const FCase Cases[] = {
        {"/dev/null", makedev(1, 3), 0, ""},
        {"/dev/full", makedev(1, 7), 73, "No space left on device"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.System);
        FTempDir Dir;
        const std::string Device = DeviceFor(Dir, Case.System, Case.Device);
        if (Device.empty())
        {
            ADD_FAILURE() << "cannot make a device node here, and the system's is not safe to use as root";
            // Goes on to the next device instead of ending the test.
            continue;
        }
        for (const char* Option : {"--trace", "--svg"})
        {
            SCOPED_TRACE(Option);
            const FSkarnetRun Run =
                RunSkarnet({"play", LevelSource, "--frames", "30", "--quiet", Option, Device});
            EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Err;
            // For /dev/null the expected text is empty, which is found at position 0 of any
            // string, so this line only bites for /dev/full.
            EXPECT_NE(Run.Err.find(Case.Says), std::string::npos) << Run.Err;
            EXPECT_TRUE(IsCharacterDevice(Device, Case.Device)) << "still the device";
            const std::vector<std::string> Left = Dir.List();
            // The directory is empty when the system's device was used and holds just the node
            // otherwise. The order matters: substr throws when its start lies past the end, which
            // a short "/dev/null" could cause, and it is reached only when something is in the
            // directory.
            EXPECT_TRUE(Left.empty() ||
                        Left == std::vector<std::string>{Device.substr(Dir.Path().size() + 1)})
                << "no temporary file next to it";
        }
    }
}

TEST(NonRegularOutputs, AFifoIsWrittenInPlace)
{
    FTempDir Dir;
    const std::string Fifo = Dir.File("trace.fifo");
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    // Reads without blocking, so that a FIFO replaced by a file (nothing ever written into it) cannot
    // hang the test: it stops when the writer is gone, or once the run has ended.
    std::string Received;
    // Atomic because the reader thread polls it while this thread sets it. Received needs no lock,
    // as this thread looks at it only after the join.
    std::atomic<bool> bRunEnded = false;
    std::thread Reader(
        [&Fifo, &Received, &bRunEnded]
        {
            // Opened for reading without blocking, this returns at once even with no writer yet.
            const int Descriptor = open(Fifo.c_str(), O_RDONLY | O_NONBLOCK);
            char Buffer[4096];
            for (bool bLast = false; Descriptor >= 0 && !bLast;)
            {
                // Sampled before draining, so that once the run has ended the pipe is still
                // emptied one last time. Sampled afterwards, bytes written in between could be
                // lost.
                bLast = bRunEnded;
                ssize_t Got = 0;
                while ((Got = read(Descriptor, Buffer, sizeof Buffer)) > 0)
                {
                    Received.append(Buffer, static_cast<size_t>(Got));
                }
                // A read of 0 means no writer has the FIFO open, which is also true before the run
                // opens it. It therefore counts as the end only once something has arrived.
                bLast |= Got == 0 && !Received.empty();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (Descriptor >= 0)
            {
                close(Descriptor);
            }
        });
    const FSkarnetRun Run = RunSkarnet({"play", LevelSource, "--frames", "30", "--quiet", "--trace", Fifo});
    // Must be set before the join, or a reader that never received anything would loop for ever.
    bRunEnded = true;
    Reader.join();
    EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
    EXPECT_EQ(Received.rfind("{\"frame\":0", 0), 0u) << Received.substr(0, 80);
    EXPECT_NE(Received.find("\"type\":\"spawn\""), std::string::npos);
    struct stat Status = {};
    ASSERT_EQ(lstat(Fifo.c_str(), &Status), 0);
    EXPECT_TRUE(S_ISFIFO(Status.st_mode)) << "still the FIFO";
    EXPECT_EQ(Dir.List(), std::vector<std::string>{"trace.fifo"});
}

TEST(LinkedOutputs, ALinkIsFollowedAndStays)
{
    FTempDir Dir;
    ASSERT_EQ(mkdir(Dir.File("real").c_str(), 0700), 0);
    WriteText(Dir.File("real/trace.jsonl"), "old\n");
    // The target is relative, so it is resolved from the directory that holds the link and not
    // from where the test runs.
    ASSERT_EQ(symlink("real/trace.jsonl", Dir.File("trace.jsonl").c_str()), 0);
    // A link to a file not made yet: the file is made where it leads.
    ASSERT_EQ(symlink("real/drawing.svg", Dir.File("drawing.svg").c_str()), 0);

    const FSkarnetRun Run = RunSkarnet({"play", LevelSource, "--frames", "30", "--quiet", "--trace",
                                        Dir.File("trace.jsonl"), "--svg", Dir.File("drawing.svg")});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    for (const char* Name : {"trace.jsonl", "drawing.svg"})
    {
        SCOPED_TRACE(Name);
        struct stat Status = {};
        ASSERT_EQ(lstat(Dir.File(Name).c_str(), &Status), 0);
        EXPECT_TRUE(S_ISLNK(Status.st_mode)) << "the link stays";
        // Zero-filled and read one byte short, because readlink does not end the text with a
        // terminator.
        char Target[256] = {};
        ASSERT_GT(readlink(Dir.File(Name).c_str(), Target, sizeof Target - 1), 0);
        EXPECT_EQ(std::string(Target), std::string("real/") + Name);
    }
    EXPECT_EQ(ReadText(Dir.File("real/trace.jsonl")).rfind("{\"frame\":0", 0), 0u) << "its target replaced";
    EXPECT_EQ(ReadText(Dir.File("real/drawing.svg")).rfind("<svg", 0), 0u);
    // Any temporary file left beside the links would show up as an extra name here.
    EXPECT_EQ(Dir.List(), (std::vector<std::string>{"drawing.svg", "real", "trace.jsonl"}));
}

class SignalledPlay : public testing::TestWithParam<int>
{
};

TEST_P(SignalledPlay, LeavesNoTemporaryFileAndEndsWithTheSignal)
{
    const int Signal = GetParam();
    FTempDir Dir;
    bool bSawTemporary = false;
    FSkarnetRunOptions Options;
    Options.StdoutPath = "/dev/null";
    // The captured locals stay valid because they live in this test, which waits in RunSkarnet
    // until the run is over.
    Options.WhileRunning = [&Dir, &bSawTemporary, Signal](int Pid)
    {
        // A limit in case the temporary file never appears. The signal is sent either way, so the
        // long run ends and the assertion below reports what was missing.
        const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!bSawTemporary && std::chrono::steady_clock::now() < GiveUp)
        {
            for (const std::string& Name : Dir.List())
            {
                bSawTemporary |= Name.rfind(".trace.jsonl.tmp-", 0) == 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(Pid, Signal);
    };
    // Asks for far more play than can finish while the test waits, so the signal arrives in the
    // middle of the run.
    const FSkarnetRun Run =
        RunSkarnet({"play", "--seconds", "100000", "--quiet", "--trace", Dir.File("trace.jsonl")}, Options);
    ASSERT_TRUE(bSawTemporary) << "the trace was being written";
    // The shell's convention for a process ended by a signal: SIGINT is 2, giving 130, and SIGTERM
    // is 15, giving 143.
    EXPECT_EQ(Run.ExitCode, 128 + Signal) << Run.Err;
    // The unfinished trace must not appear under its final name either.
    EXPECT_EQ(Dir.List(), std::vector<std::string>{}) << "no temporary file, no trace";
}

// sigabbrev_np is a GNU extension that gives names such as "INT", which are valid in a test name.
INSTANTIATE_TEST_SUITE_P(Signals, SignalledPlay, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& Info)
                         { return std::string(sigabbrev_np(Info.param)); });

struct FStdoutCase
{
    const char* Name;
    std::vector<std::string> Args;
};

void PrintTo(const FStdoutCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class UnwritableStdout : public testing::TestWithParam<FStdoutCase>
{
};

TEST_P(UnwritableStdout, IsAnErrorForEveryCommand)
{
    // One way for standard output to fail: a path to write to, or a pipe that nobody reads.
    struct FWay
    {
        const char* Name;
        const char* Path;
        bool bClosedPipe;
        const char* Says;
    };
    const FWay Ways[] = {
        {"a full disk", "/dev/full", false, "No space left on device"},
        {"a closed pipe", "", true, "Broken pipe"},
    };
    for (const FWay& Way : Ways)
    {
        SCOPED_TRACE(Way.Name);
        FSkarnetRunOptions Options;
        Options.StdoutPath = Way.Path;
        Options.bStdoutClosedPipe = Way.bClosedPipe;
        const FSkarnetRun Run = RunSkarnet(GetParam().Args, Options);
        EXPECT_EQ(Run.ExitCode, 74) << Run.Err;
        const std::string Line = std::string("skarnet: cannot write to standard output: ") + Way.Says + "\n";
        // Compared whole, so a command that reports the failure twice or adds any other line
        // fails.
        EXPECT_EQ(Run.Err, Line);
    }
}

// Includes the commands that only print help or a version, since their output can be lost just as
// well.
INSTANTIATE_TEST_SUITE_P(
    Commands, UnwritableStdout,
    testing::Values(FStdoutCase{"Play", {"play", "--frames", "5"}},
                    FStdoutCase{"Check", {"check", LevelSource}},
                    FStdoutCase{"CheckJson", {"check", LevelSource, "--json"}},
                    FStdoutCase{"Classes", {"classes"}}, FStdoutCase{"ClassesJson", {"classes", "--json"}},
                    FStdoutCase{"Help", {"--help"}}, FStdoutCase{"PlayHelp", {"play", "--help"}},
                    FStdoutCase{"ReplayHelp", {"replay", "--help"}}, FStdoutCase{"Version", {"--version"}}),
    [](const testing::TestParamInfo<FStdoutCase>& Info) { return std::string(Info.param.Name); });
} // namespace
