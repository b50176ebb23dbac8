#include "sim/io/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

/// Bytes gathered before they are handed to write().
constexpr size_t BufferSize = 1 << 16;

/// Names tried for the temporary file before giving up; each clash means a leftover from a crashed
/// run with our process id or another writer of the same target in this process.
constexpr int MaxNameAttempts = 100;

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

bool FAtomicFileWriter::Open(const std::string& Path, std::string& OutError)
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
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt)
    {
        std::string Candidate = TemporaryName(Path, Attempt);
        Descriptor = open(Candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Descriptor >= 0)
        {
            TargetPath = Path;
            TemporaryPath = std::move(Candidate);
            if (bExists)
            {
                // Keeping the old mode is a courtesy; a file with the umask's mode is still correct.
                (void)fchmod(Descriptor, Existing.st_mode & 07777);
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

bool FAtomicFileWriter::Write(std::string_view Bytes)
{
    if (!IsOpen() || !WriteError.empty())
    {
        return false;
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
        if (Count < 0)
        {
            WriteError = Reason("cannot write", TargetPath, errno) + " (writing temporary file '" +
                         TemporaryPath + "')";
            return false;
        }
        Bytes.remove_prefix(static_cast<size_t>(Count));
    }
    return true;
}

bool FAtomicFileWriter::Commit(std::string& OutError)
{
    if (!IsOpen())
    {
        OutError = "cannot commit: no file is open for writing";
        return false;
    }
    if (!WriteError.empty() || !Flush())
    {
        return FailCommit(WriteError, OutError);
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
    if (rename(TemporaryPath.c_str(), TargetPath.c_str()) != 0)
    {
        return FailCommit(Reason("cannot replace", TargetPath, errno), OutError);
    }
    TemporaryPath.clear();
    SyncDirectoryOf(TargetPath);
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
    TargetPath.clear();
    Pending.clear();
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
