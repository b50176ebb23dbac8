/*
 * Collects characters in a 64 KiB buffer and passes them to a descriptor with write() when the
 * buffer is full, on sync and on destruction. Every path to the descriptor goes through WriteOut,
 * which keeps the first error and writes nothing after it. A caller that wants the outcome must
 * flush the stream before asking for the error.
 */
#include "sim/io/DescriptorStreamBuf.h"

#include <cerrno>
#include <unistd.h>

namespace
{
constexpr size_t BufferSize = 1 << 16;
} // namespace

FDescriptorStreamBuf::FDescriptorStreamBuf(int InDescriptor) : Descriptor(InDescriptor), Buffer(BufferSize)
{
    setp(Buffer.data(), Buffer.data() + Buffer.size());
}

FDescriptorStreamBuf::~FDescriptorStreamBuf()
{
    FlushBuffer();
}

bool FDescriptorStreamBuf::WriteOut(const char* Bytes, size_t Count)
{
    // After a failure the rest is dropped: the first reason is the one to give.
    while (Count > 0 && Error == 0)
    {
        const ssize_t Written = write(Descriptor, Bytes, Count);
        if (Written < 0 && errno == EINTR)
        {
            continue;
        }
        if (Written <= 0)
        {
            // A return of 0 sets no errno, so EIO stands in; with Error left at 0 the loss would
            // pass as success.
            Error = Written < 0 ? errno : EIO;
            break;
        }
        Bytes += Written;
        Count -= static_cast<size_t>(Written);
    }
    return Error == 0;
}

bool FDescriptorStreamBuf::FlushBuffer()
{
    const bool bOk = WriteOut(pbase(), static_cast<size_t>(pptr() - pbase()));
    // The buffer is emptied after a failure too, so overflow has room again.
    setp(Buffer.data(), Buffer.data() + Buffer.size());
    return bOk;
}

FDescriptorStreamBuf::int_type FDescriptorStreamBuf::overflow(int_type Char)
{
    if (!FlushBuffer())
    {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(Char, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type(Char);
        pbump(1);
    }
    return traits_type::not_eof(Char);
}

int FDescriptorStreamBuf::sync()
{
    return FlushBuffer() ? 0 : -1;
}

std::streamsize FDescriptorStreamBuf::xsputn(const char* Bytes, std::streamsize Count)
{
    const std::streamsize Room = epptr() - pptr();
    if (Count <= Room)
    {
        traits_type::copy(pptr(), Bytes, static_cast<size_t>(Count));
        pbump(static_cast<int>(Count));
        return Count;
    }
    // The buffered bytes go first to keep the order; the large block then skips the buffer.
    if (!FlushBuffer() || !WriteOut(Bytes, static_cast<size_t>(Count)))
    {
        return 0;
    }
    return Count;
}
