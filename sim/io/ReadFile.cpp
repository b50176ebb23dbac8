/*
 * Loads a file into a string with the POSIX calls open, fstat and read, and turns errno into a
 * short reason. ReadWholeFile owns the descriptor: it opens it, lends it to ReadOpenFile for the
 * reading and closes it whatever the result. ReadOpenFile returns as soon as a call fails, which
 * may leave part of the file in the output, so the caller clears that.
 */
#include "sim/io/ReadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

/// Bytes asked of each read(); a level of a few megabytes takes a handful.
constexpr size_t ReadChunk = 1 << 16;

std::string Reason(const char* What, int Error)
{
    return std::string(What) + ": " + std::strerror(Error);
}

EReadResult ReadOpenFile(int Descriptor, std::string& OutContents, std::string& OutError)
{
    struct stat Status = {};
    if (fstat(Descriptor, &Status) != 0)
    {
        OutError = Reason("cannot examine", errno);
        return EReadResult::Unreadable;
    }
    if (S_ISDIR(Status.st_mode))
    {
        OutError = Reason("cannot read", EISDIR);
        return EReadResult::Unreadable;
    }
    if (S_ISREG(Status.st_mode))
    {
        // Only spares regrowth while appending; the loop below alone decides how much is read.
        OutContents.reserve(static_cast<size_t>(Status.st_size));
    }
    // Read until end of file rather than trusting st_size: pipes and /proc files report 0.
    char Buffer[ReadChunk];
    while (true)
    {
        const ssize_t Count = read(Descriptor, Buffer, sizeof(Buffer));
        if (Count == 0)
        {
            return EReadResult::Ok;
        }
        if (Count < 0)
        {
            // A signal came before any byte was read, so asking again loses nothing.
            if (errno == EINTR)
            {
                continue;
            }
            OutError = Reason("cannot read", errno);
            return EReadResult::Unreadable;
        }
        OutContents.append(Buffer, static_cast<size_t>(Count));
    }
}

} // namespace

EReadResult ReadWholeFile(const std::string& Path, std::string& OutContents, std::string& OutError)
{
    OutContents.clear();
    OutError.clear();
    const int Descriptor = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Descriptor < 0)
    {
        // Kept in a local because building the message calls library functions that may change
        // errno, and the value is needed again to choose the result.
        const int Error = errno;
        OutError = Reason("cannot open", Error);
        return Error == ENOENT || Error == ENOTDIR ? EReadResult::NotFound : EReadResult::Unreadable;
    }
    const EReadResult Result = ReadOpenFile(Descriptor, OutContents, OutError);
    close(Descriptor);
    if (Result != EReadResult::Ok)
    {
        OutContents.clear();
    }
    return Result;
}
