#pragma once

// Writing a file so that readers see either the old contents or the whole new contents, never a
// half-written file: the bytes go to a temporary file in the same directory, are flushed to disk,
// and the temporary file is then renamed over the target. A failure leaves the target as it was and
// removes the temporary file.
//
// The target's permission bits are kept when it already exists; a new file gets 0666 less the umask.
// A symbolic link at the target is followed: the file it leads to is replaced, the link stays.
//
// A target that exists and is not a regular file (a device such as /dev/null, a FIFO, a terminal) is
// written in place, never replaced: there is nothing to rename over it, and a write error there is
// reported as for a file.
//
// SIGINT, SIGTERM and SIGHUP (unless ignored or handled by someone else when a writer opens)
// remove every temporary file still open before the process ends with that signal.

#include <memory>
#include <string>
#include <string_view>

/// Replaces the file at Path with Contents. On failure returns false, leaves any existing file at
/// Path untouched and puts the reason, with the system's words for it, in OutError.
bool WriteFileAtomically(const std::string& Path, std::string_view Contents, std::string& OutError);

/// The streaming form, for output too long to build in memory first (traces). Writes are buffered;
/// nothing appears at the target until Commit succeeds, and a writer destroyed before that discards
/// what it wrote.
class FAtomicFileWriter
{
public:
    FAtomicFileWriter() = default;
    ~FAtomicFileWriter();

    FAtomicFileWriter(const FAtomicFileWriter&) = delete;
    FAtomicFileWriter& operator=(const FAtomicFileWriter&) = delete;

    /// Creates the temporary file next to Path. Discards whatever an earlier Open left uncommitted.
    /// bLong: a long file written in large pieces (a trace). Its whole blocks then go to the disk
    /// around the page cache where the system and the file system allow it (Linux), and the rest, or
    /// everything once the file system refuses that, the ordinary way: the bytes are the same either way.
    bool Open(const std::string& Path, std::string& OutError, bool bLong = false);

    /// Appends Bytes. Returns false once a write has failed (or the writer is not open); the reason
    /// is kept for Commit, so a caller may check only there.
    bool Write(std::string_view Bytes);

    /// Flushes, syncs and renames the temporary file over the target. On failure the temporary file
    /// is removed, the target is left as it was and OutError says why. Either way the writer is
    /// closed afterwards.
    /// With OutReplacedFile, the file the rename replaced stays open and its descriptor goes there
    /// (-1 where there was none, or it could not be opened): the system frees a replaced file's
    /// blocks when its last descriptor closes, which for a long file takes milliseconds, and the
    /// caller closes it where that costs it nothing.
    bool Commit(std::string& OutError, int* OutReplacedFile = nullptr);

    /// Removes the temporary file and closes the writer without touching the target.
    void Discard();

    bool IsOpen() const { return Descriptor >= 0; }
    /// Writing straight into a target that is not a regular file.
    bool IsInPlace() const { return bInPlace; }

    /// Writes what is buffered to the temporary file, so that what was written so far can be read
    /// there (the page's download of a run still going on). False once a write has failed.
    bool FlushPending() { return WriteError.empty() && Flush(); }
    /// Starts the disk writes of what reached the temporary file, without waiting for them (Linux;
    /// elsewhere nothing), so that Commit's flush to disk has less left to wait for.
    void StartWriteBack();
    const std::string& GetTemporaryPath() const { return TemporaryPath; }

private:
    bool OpenInPlace(const std::string& Path, std::string& OutError);
    bool Flush();
    bool WriteAll(std::string_view Bytes);
    /// Keeps the reason of a failed write (errno Error) for Commit.
    void KeepWriteError(int Error);
    /// Writes around the page cache from now on; false where that cannot be had.
    bool StartDirect();
    /// Writes the ordinary way from now on; false (with the reason kept) when the system refuses.
    bool StopDirect();
    /// Writing around the page cache: gathers Bytes into the block, writing it whenever it fills.
    bool WriteDirect(std::string_view Bytes);
    /// Writes what the block holds: its whole aligned part around the page cache, the rest the
    /// ordinary way (the writer writes so from then on).
    bool FlushBlock();
    bool FailCommit(std::string Message, std::string& OutError);

    /// The path as given, for messages.
    std::string TargetPath;
    /// Where the file is replaced: TargetPath with its symbolic links followed.
    std::string ReplacedPath;
    std::string TemporaryPath;
    /// The slot of TemporaryPath in the table the signal handler cleans; -1 without one.
    int CleanupSlot = -1;
    int Descriptor = -1;
    bool bInPlace = false;
    std::string Pending;
    struct FFreeBlock
    {
        void operator()(char* Block) const;
    };
    /// Bytes gathered for a write around the page cache, aligned as such writes must be; kept from one
    /// Open to the next.
    std::unique_ptr<char[], FFreeBlock> Block;
    size_t BlockFill = 0;
    /// Whole blocks go around the page cache (see Open's bLong).
    bool bDirect = false;
    /// The first write failure, reported by Commit.
    std::string WriteError;
};

/// A scratch file the program removes itself when it ends normally: while the guard lives, SIGINT,
/// SIGTERM and SIGHUP remove it too, with the writers' temporary files.
class FRemovedOnSignal
{
public:
    explicit FRemovedOnSignal(const std::string& Path);
    ~FRemovedOnSignal();

    FRemovedOnSignal(const FRemovedOnSignal&) = delete;
    FRemovedOnSignal& operator=(const FRemovedOnSignal&) = delete;

private:
    /// The slot of the path in the table the signal handler cleans; -1 without one.
    int CleanupSlot = -1;
};
