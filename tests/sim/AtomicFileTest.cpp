/*
 * Checks a writer that collects new contents in a temporary file and renames it over the target on
 * commit, so the target holds either the old bytes or the new ones. The calls run Open, Write as
 * often as needed, then Commit; a writer destroyed before Commit discards its work, and a failed
 * write is reported again by Commit. Every test works in its own directory, whose listing gives
 * away a temporary file left behind. Faults are real ones, made with permissions, directories in
 * the way and a lowered file size limit. The remaining tests cover reading a whole file and a
 * guard that removes a scratch file when a signal ends the process.
 */
#include "sim/io/AtomicFile.h"
#include "sim/io/ReadFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

/// A fresh directory per test, holding one existing file, "target.txt".
class AtomicFileTest : public testing::Test
{
protected:
    const std::string OldContents = "old contents\n";

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so it needs a modifiable string, and
        // Directory can be set only after the call.
        std::string Template = (fs::temp_directory_path() / "skarnet-atomic-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Directory = Template;
        Target = (Directory / "target.txt").string();
        // The stream is a temporary that closes at the end of the statement, so the contents are
        // in the file before the test body runs.
        std::ofstream(Target, std::ios::binary) << OldContents;
    }

    void TearDown() override
    {
        // A test may have taken away write permission, and without it the entries could not be
        // removed.
        chmod(Directory.c_str(), 0700);
        fs::remove_all(Directory);
    }

    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    std::vector<std::string> Listing(const fs::path& Folder) const
    {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::directory_iterator(Folder))
        {
            Names.push_back(Entry.path().filename().string());
        }
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    std::string Contents(const std::string& Path) const
    {
        std::string Text;
        std::string Error;
        // EXPECT is used because ASSERT returns from the function without a value and so compiles
        // only in void functions.
        EXPECT_EQ(ReadWholeFile(Path, Text, Error), EReadResult::Ok) << Error;
        return Text;
    }

    fs::path Directory;
    std::string Target;
};

// The rename puts a new file in place of the old one, so the mode survives only if the writer
// carries it over. 0640 is chosen to differ from the usual defaults.
TEST_F(AtomicFileTest, GoodWriteReplacesTheFileAndKeepsItsMode)
{
    ASSERT_EQ(chmod(Target.c_str(), 0640), 0);
    std::string Error;
    ASSERT_TRUE(WriteFileAtomically(Target, "new\n", Error)) << Error;
    EXPECT_EQ(Contents(Target), "new\n");
    EXPECT_EQ(Listing(Directory), std::vector<std::string>{"target.txt"});
    struct stat Status = {};
    ASSERT_EQ(stat(Target.c_str(), &Status), 0);
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    EXPECT_EQ(Status.st_mode & 07777, 0640u);
}

// Empty contents must still create the file, although there is no byte to write.
TEST_F(AtomicFileTest, GoodWriteCreatesAMissingFile)
{
    const std::string Fresh = (Directory / "fresh.json").string();
    std::string Error;
    ASSERT_TRUE(WriteFileAtomically(Fresh, "", Error)) << Error;
    EXPECT_EQ(Contents(Fresh), "");
    EXPECT_EQ(Listing(Directory), (std::vector<std::string>{"fresh.json", "target.txt"}));
}

TEST_F(AtomicFileTest, StreamingWriterJoinsManyWritesAcrossItsBuffer)
{
    FAtomicFileWriter Writer;
    std::string Error;
    ASSERT_TRUE(Writer.Open(Target, Error)) << Error;
    std::string Expected;
    for (int Line = 0; Line < 20000; ++Line)
    {
        const std::string Text = "{\"frame\": " + std::to_string(Line) + "}\n";
        ASSERT_TRUE(Writer.Write(Text));
        Expected += Text;
        if (Line == 10000)
        {
            // One piece far longer than the lines arrives in the middle of them. It must land
            // after the lines already accepted and before those that follow.
            const std::string Block(200000, 'x');
            ASSERT_TRUE(Writer.Write(Block));
            Expected += Block;
        }
    }
    EXPECT_EQ(Contents(Target), OldContents) << "the target changed before Commit";
    ASSERT_TRUE(Writer.Commit(Error)) << Error;
    EXPECT_FALSE(Writer.IsOpen());
    EXPECT_EQ(Contents(Target), Expected);
    EXPECT_EQ(Listing(Directory), std::vector<std::string>{"target.txt"});
}

// The inner scope ends the writer's life without a commit; its destructor must remove the
// temporary file before the checks.
TEST_F(AtomicFileTest, WriterDestroyedBeforeCommitDiscards)
{
    {
        FAtomicFileWriter Writer;
        std::string Error;
        ASSERT_TRUE(Writer.Open(Target, Error)) << Error;
        ASSERT_TRUE(Writer.Write(std::string(100000, 'y')));
    }
    EXPECT_EQ(Contents(Target), OldContents);
    EXPECT_EQ(Listing(Directory), std::vector<std::string>{"target.txt"});
}

struct FFailureCase
{
    const char* Name;
    /// Where to write, relative to the test's directory.
    const char* Path;
    /// Prepares the fault; returns false to skip the case on this machine.
    std::function<bool(const fs::path& Directory)> Arrange;
    // Part of the system's text for the expected error, so the test tells the intended fault from
    // some other failure.
    const char* ErrorFragment;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const FFailureCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class AtomicFileFailureTest : public AtomicFileTest, public testing::WithParamInterface<FFailureCase>
{
};

TEST_P(AtomicFileFailureTest, ReportsAndLeavesEverythingAsItWas)
{
    const FFailureCase& Case = GetParam();
    if (!Case.Arrange(Directory))
    {
        GTEST_SKIP() << "this fault cannot be arranged here (running as root?)";
    }
    // Listed after the fault is arranged, so that a directory the fault itself created counts as
    // part of the starting state.
    const std::vector<std::string> Before = Listing(Directory);
    std::string Error;
    EXPECT_FALSE(WriteFileAtomically((Directory / Case.Path).string(), "new contents", Error));
    EXPECT_NE(Error.find(Case.ErrorFragment), std::string::npos) << Error;
    EXPECT_NE(Error.find(Case.Path), std::string::npos) << "the message names the file: " << Error;
    chmod(Directory.c_str(), 0700);
    EXPECT_EQ(Listing(Directory), Before);
    EXPECT_EQ(Contents(Target), OldContents);
}

// Root passes permission checks, so the last case is skipped for it. Mode 0500 allows names to be
// looked up but no entry to be created; the write fails although the target itself is writable,
// because the temporary file needs a new entry in that directory.
const FFailureCase FailureCases[] = {
    {"TargetIsADirectory", "folder",
     [](const fs::path& Folder) { return fs::create_directory(Folder / "folder"); }, "Is a directory"},
    {"ParentMissing", "missing/target.txt", [](const fs::path&) { return true; },
     "No such file or directory"},
    {"ParentIsAFile", "target.txt/inner", [](const fs::path&) { return true; }, "Not a directory"},
    {"DirectoryNotWritable", "target.txt",
     [](const fs::path& Folder) { return geteuid() != 0 && chmod(Folder.c_str(), 0500) == 0; },
     "Permission denied"},
};

// The case names become parts of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, AtomicFileFailureTest, testing::ValuesIn(FailureCases),
                         [](const testing::TestParamInfo<FFailureCase>& Info) { return Info.param.Name; });

/// Lowers the file size limit so that writes beyond it fail with EFBIG, as a full disk would fail
/// them, and restores it afterwards. The limit binds root too.
class FFileSizeLimit
{
public:
    explicit FFileSizeLimit(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &Saved);
        // By default SIGXFSZ ends the process. Ignoring it makes the write return EFBIG instead,
        // and this has to come before the limit is lowered.
        PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Lowered = Saved;
        // Only the soft limit changes; the hard limit stays, so an ordinary user can raise it
        // back.
        Lowered.rlim_cur = Bytes;
        bApplied = setrlimit(RLIMIT_FSIZE, &Lowered) == 0;
    }
    ~FFileSizeLimit()
    {
        // The limit goes back first, so there is no moment with a low limit and the default signal
        // action.
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, PreviousHandler);
    }
    // Stays false if the limit could not be set. The tests assert it, since otherwise their writes
    // would simply succeed.
    bool bApplied = false;

private:
    rlimit Saved = {};
    void (*PreviousHandler)(int) = SIG_DFL;
};

TEST_F(AtomicFileTest, FailedWriteRemovesTheTemporaryFile)
{
    std::string Error;
    {
        // The limit holds for every file the process writes, so it is confined to this scope and
        // gone before the checks. A megabyte against 4096 bytes fails partway.
        FFileSizeLimit Limit(4096);
        ASSERT_TRUE(Limit.bApplied);
        EXPECT_FALSE(WriteFileAtomically(Target, std::string(1 << 20, 'z'), Error));
    }
    EXPECT_NE(Error.find("File too large"), std::string::npos) << Error;
    EXPECT_EQ(Contents(Target), OldContents);
    EXPECT_EQ(Listing(Directory), std::vector<std::string>{"target.txt"});
}

TEST_F(AtomicFileTest, StreamingWriteFailureIsReportedAtCommit)
{
    FAtomicFileWriter Writer;
    std::string Error;
    ASSERT_TRUE(Writer.Open(Target, Error)) << Error;
    {
        FFileSizeLimit Limit(4096);
        ASSERT_TRUE(Limit.bApplied);
        bool bAllWritten = true;
        for (int Block = 0; Block < 8; ++Block)
        {
            // Write stands on the left so that it runs even after an earlier failure; the other
            // way round, the first false would skip the remaining calls.
            bAllWritten = Writer.Write(std::string(1 << 16, 'z')) && bAllWritten;
        }
        EXPECT_FALSE(bAllWritten);
    }
    // The limit is lifted by now, so nothing would fail afresh: the writer has to remember the
    // earlier error and refuse to replace the target with a shortened file.
    EXPECT_FALSE(Writer.Commit(Error));
    EXPECT_NE(Error.find("File too large"), std::string::npos) << Error;
    EXPECT_EQ(Contents(Target), OldContents);
    EXPECT_EQ(Listing(Directory), std::vector<std::string>{"target.txt"});
}

TEST_F(AtomicFileTest, FailedRenameRemovesTheTemporaryFile)
{
    FAtomicFileWriter Writer;
    std::string Error;
    const std::string Late = (Directory / "late").string();
    ASSERT_TRUE(Writer.Open(Late, Error)) << Error;
    ASSERT_TRUE(Writer.Write("new contents"));
    // A directory appearing at the target after Open makes the rename itself fail.
    ASSERT_TRUE(fs::create_directory(Late));
    // The entry inside shows afterwards that the directory in the way was neither emptied nor
    // removed.
    ASSERT_TRUE(fs::create_directory(Directory / "late" / "inside"));
    EXPECT_FALSE(Writer.Commit(Error));
    EXPECT_NE(Error.find("cannot replace"), std::string::npos) << Error;
    EXPECT_EQ(Listing(Directory), (std::vector<std::string>{"late", "target.txt"}));
    EXPECT_EQ(Listing(Late), std::vector<std::string>{"inside"});
}

// A caller may keep the file a commit replaced open, to close it where freeing its blocks costs it
// nothing: the descriptor reads the old contents while the target holds the new; there is none where
// nothing was replaced, and none is left open when the rename fails.
TEST_F(AtomicFileTest, CommitHandsOverTheReplacedFileWhenAsked)
{
    struct FCase
    {
        const char* Name;
        const char* Path;
        /// A directory appears at the target after Open: the rename fails.
        bool bDirectoryAppears;
        bool bCommitted;
        /// What the replaced file's descriptor reads; nullptr: no descriptor.
        const char* ReplacedReads;
    };
    const FCase Cases[] = {
        {"ReplacesAFile", "target.txt", false, true, "old contents\n"},
        {"CreatesTheFile", "fresh.json", false, true, nullptr},
        {"RenameFails", "late", true, false, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        const std::string Path = (Directory / Case.Path).string();
        FAtomicFileWriter Writer;
        std::string Error;
        ASSERT_TRUE(Writer.Open(Path, Error)) << Case.Name << ": " << Error;
        ASSERT_TRUE(Writer.Write("new contents"));
        if (Case.bDirectoryAppears)
        {
            ASSERT_TRUE(fs::create_directory(Path));
        }
        // Starts at a value that means neither a descriptor nor none, so the check for -1 proves
        // that Commit set it.
        int Replaced = -2;
        EXPECT_EQ(Writer.Commit(Error, &Replaced), Case.bCommitted) << Case.Name << ": " << Error;
        if (!Case.ReplacedReads)
        {
            EXPECT_EQ(Replaced, -1) << Case.Name;
        }
        else
        {
            ASSERT_GE(Replaced, 0) << Case.Name;
            char Old[64] = {};
            // pread from offset 0 reads the whole file wherever the descriptor stands. The 64
            // bytes exceed the 13 expected, so extra contents would show too.
            const ssize_t Read = pread(Replaced, Old, sizeof(Old), 0);
            EXPECT_EQ(std::string(Old, Read > 0 ? static_cast<size_t>(Read) : 0), Case.ReplacedReads)
                << Case.Name;
            // The descriptor belongs to the caller once handed over, so the test has to close it.
            EXPECT_EQ(close(Replaced), 0) << Case.Name;
        }
        if (Case.bCommitted)
        {
            EXPECT_EQ(Contents(Path), "new contents") << Case.Name;
        }
        // Brings the directory back to the target alone; the old contents are written again below
        // because the first case replaced them.
        if (Path != Target)
        {
            fs::remove_all(Path);
        }
        EXPECT_EQ(Listing(Directory), std::vector<std::string>{"target.txt"}) << Case.Name << ": a file left";
        std::ofstream(Target, std::ios::binary) << OldContents;
    }
}

/// Bytes that tell their place in the file: a piece written twice, dropped or moved shows.
std::string NumberedBytes(size_t Start, size_t Count)
{
    std::string Bytes(Count, '\0');
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const size_t At = Start + Index;
        // Steps of 7 through 26 letters repeat every 26 bytes, and the page term shifts the
        // pattern by one more letter at each 4096. Byte 4095 is 'n' and byte 4096 is 'v', where
        // without that term it would be 'u'.
        Bytes[Index] = static_cast<char>('a' + (At * 7 + At / 4096) % 26);
    }
    return Bytes;
}

constexpr size_t MiB = size_t{1} << 20;

// A long file (a trace) goes to the disk around the page cache in whole aligned blocks of a megabyte
// where the file system allows it, the tail and what follows a flush the ordinary way: the file
// holds the same bytes whatever the pieces, wherever they end.
TEST_F(AtomicFileTest, LongFileHoldsEveryPieceWhateverItsSize)
{
    struct FCase
    {
        const char* Name;
        std::vector<size_t> Pieces;
        /// The pieces written before the file is read back while still open (-1: never).
        int ReadBackAfter;
    };
    // The sizes end pieces on, just before and just after page and block edges: 4095 and 1 fill a
    // page exactly, and 4097 then runs one byte past the next. The uneven case totals 3453941
    // bytes, three whole blocks and a tail of 308213. The read-back cases flush at byte 5000,
    // inside a block, and at exactly one block, then go on writing.
    const FCase Cases[] = {
        {"Nothing", {}, -1},
        {"ShorterThanAPage", {100}, -1},
        {"OneWholeBlock", {MiB}, -1},
        {"BlockAndATail", {MiB, 7}, -1},
        {"UnevenPiecesAcrossBlocks", {4095, 1, 4097, 300000, MiB + 3, 17, 2 * MiB}, -1},
        {"OnePieceOfSeveralBlocks", {3 * MiB + 5}, -1},
        {"ReadBackMidBlockThenMore", {5000, MiB, 123}, 1},
        {"ReadBackOnABlockThenMore", {MiB, MiB + 1}, 1},
    };
    for (const FCase& Case : Cases)
    {
        const std::string Path = (Directory / (std::string(Case.Name) + ".jsonl")).string();
        FAtomicFileWriter Writer;
        std::string Error;
        // The third argument asks for the long-file way of writing.
        ASSERT_TRUE(Writer.Open(Path, Error, true)) << Error;
        std::string Expected;
        for (size_t Index = 0; Index < Case.Pieces.size(); ++Index)
        {
            // Each piece is numbered from the length so far, so the joined bytes are one
            // continuous run however it was cut.
            const std::string Piece = NumberedBytes(Expected.size(), Case.Pieces[Index]);
            ASSERT_TRUE(Writer.Write(Piece)) << Case.Name;
            Expected += Piece;
            // Counts pieces from one, so -1 never matches.
            if (static_cast<int>(Index) + 1 == Case.ReadBackAfter)
            {
                // Bytes still held by the writer would be missing from a read through the path, so
                // they are flushed first.
                ASSERT_TRUE(Writer.FlushPending()) << Case.Name;
                EXPECT_TRUE(Contents(Writer.GetTemporaryPath()) == Expected) << Case.Name << ": read back";
            }
        }
        EXPECT_FALSE(fs::exists(Path)) << Case.Name << ": the file appeared before Commit";
        ASSERT_TRUE(Writer.Commit(Error)) << Case.Name << ": " << Error;
        const std::string Written = Contents(Path);
        EXPECT_EQ(Written.size(), Expected.size()) << Case.Name;
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
        EXPECT_TRUE(Written == Expected) << Case.Name;
        EXPECT_EQ(Listing(Directory),
                  (std::vector<std::string>{std::string(Case.Name) + ".jsonl", "target.txt"}))
            << Case.Name;
        fs::remove(Path);
    }
}

TEST_F(AtomicFileTest, LongFileFailingMidBlockKeepsWhatItWroteAndReportsAtCommit)
{
    // Comes to 1572964 bytes: one whole block, then half of the second and 100 more, so the cut
    // falls on neither a block nor a page edge.
    constexpr size_t Limit = MiB + MiB / 2 + 100;
    FAtomicFileWriter Writer;
    std::string Error;
    ASSERT_TRUE(Writer.Open(Target, Error, true)) << Error;
    const std::string Bytes = NumberedBytes(0, 3 * MiB);
    {
        FFileSizeLimit Lowered(Limit);
        ASSERT_TRUE(Lowered.bApplied);
        bool bAllWritten = true;
        for (size_t At = 0; At < Bytes.size(); At += 100000)
        {
            // substr shortens the last piece: 31 pieces of 100000 leave 45728 bytes for the 32nd.
            bAllWritten = Writer.Write(std::string_view(Bytes).substr(At, 100000)) && bAllWritten;
        }
        EXPECT_FALSE(bAllWritten);
        EXPECT_FALSE(Writer.FlushPending());
    }
    // Read before Commit, which removes the temporary file on failure. Everything up to the limit
    // must be there, including the part of the block that was cut short.
    const std::string Kept = Contents(Writer.GetTemporaryPath());
    EXPECT_EQ(Kept.size(), Limit);
    EXPECT_TRUE(Kept == Bytes.substr(0, Limit)) << "the bytes before the limit differ";
    EXPECT_FALSE(Writer.Commit(Error));
    EXPECT_NE(Error.find("File too large"), std::string::npos) << Error;
    EXPECT_EQ(Contents(Target), OldContents);
    EXPECT_EQ(Listing(Directory), std::vector<std::string>{"target.txt"});
}

TEST_F(AtomicFileTest, ReadWholeFileTellsMissingFromUnreadable)
{
    struct FCase
    {
        const char* Path;
        EReadResult Expected;
        const char* ErrorFragment;
    };
    // A path that leads through a regular file counts as not found, since nothing can exist there.
    // A directory exists but cannot be read as a file, so it is unreadable.
    const FCase Cases[] = {
        {"target.txt", EReadResult::Ok, ""},
        {"absent.json", EReadResult::NotFound, "No such file or directory"},
        {"target.txt/inner", EReadResult::NotFound, "Not a directory"},
        {".", EReadResult::Unreadable, "Is a directory"},
    };
    for (const FCase& Case : Cases)
    {
        const std::string Path = (Directory / Case.Path).string();
        // Starts with leftover text to show that a failed read empties it, so a caller cannot take
        // old text for the file's contents.
        std::string Text = "stale";
        std::string Error;
        EXPECT_EQ(ReadWholeFile(Path, Text, Error), Case.Expected) << Case.Path;
        EXPECT_NE(Error.find(Case.ErrorFragment), std::string::npos) << Case.Path << ": " << Error;
        EXPECT_EQ(Text, Case.Expected == EReadResult::Ok ? OldContents : "") << Case.Path;
    }
}

} // namespace

struct FScratchCase
{
    const char* Name;
    /// Whether the guard still lives when the signal comes.
    bool bGuarded;
};

void PrintTo(const FScratchCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ScratchFileOnSignal : public AtomicFileTest, public testing::WithParamInterface<FScratchCase>
{
};

// A child process makes the scratch file, maybe drops the guard, and is ended by SIGTERM: the file goes
// with it only while guarded, and the process still ends with the signal.
TEST_P(ScratchFileOnSignal, IsRemovedOnlyWhileGuarded)
{
    const FScratchCase& Case = GetParam();
    const std::string Scratch = (Directory / "page.html.trace-1.jsonl").string();
    // The signal ends the process that raises it, so a child takes it. The path is made before the
    // fork so that both processes know it.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0)
    {
        signal(SIGTERM, SIG_DFL); // as the program starts: the guard arms only a default action
        std::ofstream(Scratch, std::ios::binary) << "{}\n";
        // Held by pointer so that the guard can be dropped before the signal. Dropping it disarms
        // it and leaves the file in place.
        auto Guard = std::make_unique<FRemovedOnSignal>(Scratch);
        if (!Case.bGuarded)
        {
            Guard.reset();
        }
        raise(SIGTERM);
        // _exit skips destructors and exit handlers, so the child never runs the fixture's cleanup
        // or returns into the test runner.
        _exit(3); // not reached while SIGTERM ends the process
    }
    int Status = 0;
    // Waits until the child has ended, so the check for the file cannot come too early.
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status)) << "exit status " << Status;
    // The guard must remove the file and still let the signal end the process, so that a parent
    // sees SIGTERM and not an ordinary exit.
    EXPECT_EQ(WTERMSIG(Status), SIGTERM);
    EXPECT_EQ(fs::exists(Scratch), !Case.bGuarded);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScratchFileOnSignal,
                         testing::Values(FScratchCase{"Guarded", true}, FScratchCase{"Released", false}),
                         [](const testing::TestParamInfo<FScratchCase>& Info) { return Info.param.Name; });
