#pragma once

// A stream buffer that writes to a file descriptor and remembers why the first write failed, so that a
// command can say "No space left on device" or "Broken pipe" about its standard output at the end.

#include <streambuf>
#include <vector>

class FDescriptorStreamBuf : public std::streambuf
{
public:
    explicit FDescriptorStreamBuf(int InDescriptor);
    ~FDescriptorStreamBuf() override;
    FDescriptorStreamBuf(const FDescriptorStreamBuf&) = delete;
    FDescriptorStreamBuf& operator=(const FDescriptorStreamBuf&) = delete;

    /// The errno of the first failed write; 0 while every write succeeded.
    int GetError() const { return Error; }

protected:
    int_type overflow(int_type Char) override;
    int sync() override;
    std::streamsize xsputn(const char* Bytes, std::streamsize Count) override;

private:
    bool WriteOut(const char* Bytes, size_t Count);
    bool FlushBuffer();

    int Descriptor;
    int Error = 0;
    std::vector<char> Buffer;
};
