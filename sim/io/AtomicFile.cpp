#include "sim/io/AtomicFile.h"

#include "sim/io/FileIdentity.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

/// Bytes gathered before they are handed to write().
constexpr size_t BufferSize = 1 << 16;

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(O_DIRECT)
#define SKARNET_DIRECT_WRITES 1
#else
#define SKARNET_DIRECT_WRITES 0
#endif

/// Bytes gathered before a write around the page cache: a whole number of DirectAlignment.
constexpr size_t DirectBlockSize = 1 << 20;
/// What a write around the page cache must be aligned to, in memory, in length and in the file: the
/// page size, a multiple of every disk's logical block in use. A file system that wants more refuses
/// the write, and the writer goes the ordinary way.
constexpr size_t DirectAlignment = 4096;

/// Names tried for the temporary file before giving up; each clash means a leftover from a crashed
/// run with our process id or another writer of the same target in this process.
constexpr int MaxNameAttempts = 100;

// The temporary files a signal must remove, in a table the handler reads without allocating or
// locking: a slot is filled, then marked in use; the handler only unlinks the marked ones and then
// ends the process with the signal's default action.

/// Temporary files open at once beyond which new ones go without cleanup on a signal.
constexpr int MaxCleanupSlots = 8;
constexpr size_t MaxCleanupPath = 4096;

struct FCleanupSlot
{
    volatile std::sig_atomic_t bInUse = 0;
    char Path[MaxCleanupPath] = {};
};
FCleanupSlot CleanupSlots[MaxCleanupSlots];

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporaryFilesAndDie(int Signal)
{
    for (FCleanupSlot& Slot : CleanupSlots)
    {
        if (Slot.bInUse)
        {
            unlink(Slot.Path);
        }
    }
    // The handler was installed to run once: the signal, raised again, ends the process.
    raise(Signal);
}

/// Arms the handler for each cleanup signal whose action is the default. Run at every claim: the
/// handler disarms itself when it runs, and ignored signals (nohup) or others' handlers are kept.
void ArmSignalCleanup()
{
    for (const int Signal : CleanupSignals)
    {
        struct sigaction Current = {};
        if (sigaction(Signal, nullptr, &Current) != 0 || Current.sa_handler != SIG_DFL)
        {
            continue;
        }
        struct sigaction Cleanup = {};
        Cleanup.sa_handler = &RemoveTemporaryFilesAndDie;
        sigemptyset(&Cleanup.sa_mask);
        Cleanup.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(Signal, &Cleanup, nullptr);
    }
}

/// A slot holding Path, or -1 when the table is full or Path too long.
int ClaimCleanupSlot(const std::string& Path)
{
    ArmSignalCleanup();
    if (Path.size() >= MaxCleanupPath)
    {
        return -1;
    }
    for (int Index = 0; Index < MaxCleanupSlots; ++Index)
    {
        FCleanupSlot& Slot = CleanupSlots[Index];
        if (!Slot.bInUse)
        {
            std::memcpy(Slot.Path, Path.c_str(), Path.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            Slot.bInUse = 1;
            return Index;
        }
    }
    return -1;
}

void ReleaseCleanupSlot(int& Index)
{
    if (Index >= 0)
    {
        CleanupSlots[Index].bInUse = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    Index = -1;
}

std::string Reason(std::string_view What, const std::string& Path, int Error)
{
    return std::string(What) + " '" + Path + "': " + std::strerror(Error);
}

/// The directory part of Path with its trailing slash ("a/b/c" -> "a/b/", "c" -> "").
std::string_view DirectoryPrefix(std::string_view Path)
{
    const size_t Slash = Path.rfind('/');
    return Slash == std::string_view::npos ? std::string_view() : Path.substr(0, Slash + 1);
}

std::string TemporaryName(const std::string& Path, int Attempt)
{
    const std::string_view Directory = DirectoryPrefix(Path);
    const std::string_view Base = std::string_view(Path).substr(Directory.size());
    return std::string(Directory) + "." + std::string(Base) + ".tmp-" + std::to_string(getpid()) + "-" +
           std::to_string(Attempt);
}

/// Makes the rename itself survive a power cut. Best effort: the rename has happened by now, and
/// some file systems refuse fsync on a directory.
void SyncDirectoryOf(const std::string& Path)
{
    const std::string_view Directory = DirectoryPrefix(Path);
    const std::string Name = Directory.empty() ? std::string(".") : std::string(Directory);
    const int Descriptor = open(Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descriptor < 0)
    {
        return;
    }
    fsync(Descriptor);
    close(Descriptor);
}

} // namespace

FAtomicFileWriter::~FAtomicFileWriter()
{
    Discard();
}

FRemovedOnSignal::FRemovedOnSignal(const std::string& Path) : CleanupSlot(ClaimCleanupSlot(Path)) {}

FRemovedOnSignal::~FRemovedOnSignal()
{
    ReleaseCleanupSlot(CleanupSlot);
}

void FAtomicFileWriter::FFreeBlock::operator()(char* InBlock) const
{
    std::free(InBlock);
}

bool FAtomicFileWriter::Open(const std::string& Path, std::string& OutError, bool bLong)
{
    Discard();
    if (Path.empty() || Path.back() == '/')
    {
        OutError = Reason("cannot write", Path, Path.empty() ? ENOENT : EISDIR);
        return false;
    }
    struct stat Existing = {};
    const bool bExists = stat(Path.c_str(), &Existing) == 0;
    if (bExists && S_ISDIR(Existing.st_mode))
    {
        OutError = Reason("cannot write", Path, EISDIR);
        return false;
    }
    if (bExists && !S_ISREG(Existing.st_mode))
    {
        return OpenInPlace(Path, OutError);
    }
    // The temporary file goes next to the file a link leads to, so that the rename replaces that file.
    const std::string Replaced = FollowSymlinks(Path);
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt)
    {
        std::string Candidate = TemporaryName(Replaced, Attempt);
        // Claimed before the file exists: a signal between the two unlinks nothing of anyone's.
        CleanupSlot = ClaimCleanupSlot(Candidate);
        Descriptor = open(Candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Descriptor < 0)
        {
            ReleaseCleanupSlot(CleanupSlot);
        }
        if (Descriptor >= 0)
        {
            TargetPath = Path;
            ReplacedPath = Replaced;
            TemporaryPath = std::move(Candidate);
            if (bExists)
            {
                // Keeping the old mode is a courtesy; a file with the umask's mode is still correct.
                (void)fchmod(Descriptor, Existing.st_mode & 07777);
            }
            if (bLong)
            {
                // The page cache would take every byte on its way to the disk: zeroing and filling its
                // pages costs more than the writes, and freeing them again when the old file is
                // replaced. Where writing around it is refused, the ordinary way stays.
                (void)StartDirect();
            }
            return true;
        }
        if (errno != EEXIST)
        {
            OutError = Reason("cannot create a temporary file next to", Path, errno);
            return false;
        }
    }
    OutError = Reason("cannot create a temporary file next to", Path, EEXIST);
    return false;
}

bool FAtomicFileWriter::OpenInPlace(const std::string& Path, std::string& OutError)
{
    // No O_TRUNC: a device or a FIFO has nothing to truncate, and a terminal must not be reset.
    Descriptor = open(Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (Descriptor < 0)
    {
        OutError = Reason("cannot write", Path, errno);
        return false;
    }
    TargetPath = Path;
    bInPlace = true;
    return true;
}

void FAtomicFileWriter::KeepWriteError(int Error)
{
    WriteError = Reason("cannot write", TargetPath, Error) +
                 (bInPlace ? std::string() : " (writing temporary file '" + TemporaryPath + "')");
}

bool FAtomicFileWriter::StartDirect()
{
#if SKARNET_DIRECT_WRITES
    if (!Block)
    {
        Block.reset(static_cast<char*>(std::aligned_alloc(DirectAlignment, DirectBlockSize)));
    }
    const int Flags = fcntl(Descriptor, F_GETFL);
    bDirect = Block && Flags >= 0 && fcntl(Descriptor, F_SETFL, Flags | O_DIRECT) == 0;
    BlockFill = 0;
#endif
    return bDirect;
}

bool FAtomicFileWriter::StopDirect()
{
    if (!bDirect)
    {
        return true;
    }
    bDirect = false;
#if SKARNET_DIRECT_WRITES
    const int Flags = fcntl(Descriptor, F_GETFL);
    if (Flags < 0 || fcntl(Descriptor, F_SETFL, Flags & ~O_DIRECT) != 0)
    {
        KeepWriteError(errno);
        return false;
    }
#endif
    return true;
}

bool FAtomicFileWriter::WriteDirect(std::string_view Bytes)
{
    while (!Bytes.empty())
    {
        const size_t Taken = std::min(Bytes.size(), DirectBlockSize - BlockFill);
        std::memcpy(Block.get() + BlockFill, Bytes.data(), Taken);
        BlockFill += Taken;
        Bytes.remove_prefix(Taken);
        if (BlockFill == DirectBlockSize && !FlushBlock())
        {
            return false;
        }
        if (!bDirect)
        {
            // Refused on the way: the rest goes the ordinary way.
            return Write(Bytes);
        }
    }
    return true;
}

bool FAtomicFileWriter::FlushBlock()
{
    const size_t Whole = BlockFill / DirectAlignment * DirectAlignment;
    const std::string_view Filled(Block.get(), BlockFill);
    BlockFill = 0;
    if (!WriteAll(Filled.substr(0, Whole)))
    {
        return false;
    }
    if (Whole == Filled.size())
    {
        return true;
    }
    // A tail shorter than a block: the file ends unaligned, so the writer writes the ordinary way
    // from here.
    return StopDirect() && WriteAll(Filled.substr(Whole));
}

bool FAtomicFileWriter::Write(std::string_view Bytes)
{
    if (!IsOpen() || !WriteError.empty())
    {
        return false;
    }
    if (bDirect)
    {
        return WriteDirect(Bytes);
    }
    if (Pending.size() + Bytes.size() > BufferSize && !Flush())
    {
        return false;
    }
    if (Bytes.size() > BufferSize)
    {
        return WriteAll(Bytes);
    }
    Pending.append(Bytes);
    return true;
}

bool FAtomicFileWriter::Flush()
{
    if (bDirect && !FlushBlock())
    {
        return false;
    }
    const bool bOk = WriteAll(Pending);
    Pending.clear();
    return bOk;
}

bool FAtomicFileWriter::WriteAll(std::string_view Bytes)
{
    while (!Bytes.empty())
    {
        const ssize_t Count = write(Descriptor, Bytes.data(), Bytes.size());
        if (Count < 0 && errno == EINTR)
        {
            continue;
        }
        if (Count < 0 && errno == EINVAL && bDirect)
        {
            // The file system refuses this write around the page cache (a length, a place or memory
            // not aligned as it wants, or no such writes at all): the same bytes go the ordinary way.
            if (!StopDirect())
            {
                return false;
            }
            continue;
        }
        if (Count < 0)
        {
            KeepWriteError(errno);
            return false;
        }
        Bytes.remove_prefix(static_cast<size_t>(Count));
    }
    return true;
}

void FAtomicFileWriter::StartWriteBack()
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (IsOpen() && !bInPlace)
    {
        // Best effort: Commit's fsync makes it durable either way.
        (void)sync_file_range(Descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
#endif
}

bool FAtomicFileWriter::Commit(std::string& OutError, int* OutReplacedFile)
{
    if (OutReplacedFile)
    {
        *OutReplacedFile = -1;
    }
    if (!IsOpen())
    {
        OutError = "cannot commit: no file is open for writing";
        return false;
    }
    if (!WriteError.empty() || !Flush())
    {
        return FailCommit(WriteError, OutError);
    }
    if (bInPlace)
    {
        // Nothing to sync or rename: what was written is there.
        const int Closed = close(Descriptor);
        Descriptor = -1;
        if (Closed != 0)
        {
            return FailCommit(Reason("cannot write", TargetPath, errno), OutError);
        }
        Discard();
        return true;
    }
    if (fsync(Descriptor) != 0)
    {
        return FailCommit(Reason("cannot flush to disk", TargetPath, errno), OutError);
    }
    const int Closed = close(Descriptor);
    Descriptor = -1;
    if (Closed != 0)
    {
        return FailCommit(Reason("cannot write", TargetPath, errno), OutError);
    }
    // Never waits (a FIFO put there meanwhile) and never follows a link put there: the rename
    // replaces the link itself.
    const int Replaced =
        OutReplacedFile ? open(ReplacedPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW) : -1;
    if (rename(TemporaryPath.c_str(), ReplacedPath.c_str()) != 0)
    {
        const int Error = errno;
        if (Replaced >= 0)
        {
            close(Replaced);
        }
        return FailCommit(Reason("cannot replace", TargetPath, Error), OutError);
    }
    if (OutReplacedFile)
    {
        *OutReplacedFile = Replaced;
    }
    // Renamed: nothing is left for a signal to remove.
    ReleaseCleanupSlot(CleanupSlot);
    TemporaryPath.clear();
    SyncDirectoryOf(ReplacedPath);
    Discard();
    return true;
}

bool FAtomicFileWriter::FailCommit(std::string Message, std::string& OutError)
{
    OutError = std::move(Message);
    Discard();
    return false;
}

void FAtomicFileWriter::Discard()
{
    if (Descriptor >= 0)
    {
        close(Descriptor);
        Descriptor = -1;
    }
    if (!TemporaryPath.empty())
    {
        unlink(TemporaryPath.c_str());
        TemporaryPath.clear();
    }
    ReleaseCleanupSlot(CleanupSlot);
    TargetPath.clear();
    ReplacedPath.clear();
    bInPlace = false;
    Pending.clear();
    bDirect = false;
    BlockFill = 0;
    WriteError.clear();
}

bool WriteFileAtomically(const std::string& Path, std::string_view Contents, std::string& OutError)
{
    FAtomicFileWriter Writer;
    if (!Writer.Open(Path, OutError))
    {
        return false;
    }
    Writer.Write(Contents);
    return Writer.Commit(OutError);
}
