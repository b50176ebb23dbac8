#include "engine/core/String.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <version>

namespace
{
/// Text and "%f" only: the principals' per-frame messages ("%f, %f, %f", "%f seconds left to idle").
bool IsPlainFixedFormat(const char* Format)
{
    for (const char* C = Format; *C; ++C)
    {
        if (*C == '%' && *++C != 'f' && *C != '%')
        {
            return false;
        }
    }
    return true;
}

/// The C library's general formatter is most of the cost of those messages; std::to_chars gives the
/// same characters as "%f" (correctly rounded to six decimals, "inf" and "nan" alike) several times
/// faster. False when a value does not fit the buffer, for the general path to handle.
bool FormatPlainFixed(const char* Format, va_list Args, std::string& Out)
{
    // "%f" of the largest double: 309 digits, a sign, a point and six decimals.
    char Digits[352];
    for (const char* C = Format; *C; ++C)
    {
        if (*C != '%')
        {
            Out.push_back(*C);
            continue;
        }
        if (*++C == '%')
        {
            Out.push_back('%');
            continue;
        }
        const double Value = va_arg(Args, double);
#if defined(__cpp_lib_to_chars)
        const auto Result =
            std::to_chars(Digits, Digits + sizeof(Digits), Value, std::chars_format::fixed, 6);
        if (Result.ec != std::errc())
        {
            return false;
        }
        Out.append(Digits, Result.ptr);
#else
        // A C++ library without floating-point to_chars (emscripten's libc++): the C library's "%f" gives
        // the same characters, only slower.
        const int Written = std::snprintf(Digits, sizeof(Digits), "%f", Value);
        if (Written < 0 || static_cast<size_t>(Written) >= sizeof(Digits))
        {
            return false;
        }
        Out.append(Digits, static_cast<size_t>(Written));
#endif
    }
    return true;
}
/// Buffers of FString::SpareCapacity characters given back, per thread, at most Limit of them.
struct FSpareBuffers
{
    static constexpr int32 Limit = 8;
    std::string Buffers[Limit];
    int32 Count = 0;
    ~FSpareBuffers();
};

/// Set once the thread's spares are gone: strings destroyed after them (statics, at exit) just free.
thread_local bool bSparesGone = false;

FSpareBuffers::~FSpareBuffers()
{
    bSparesGone = true;
}

FSpareBuffers* Spares()
{
    if (bSparesGone)
    {
        return nullptr;
    }
    static thread_local FSpareBuffers ThreadSpares;
    return &ThreadSpares;
}
} // namespace

void FString::GiveBack(std::string& Buffer)
{
    FSpareBuffers* Kept = Spares();
    if (!Kept || Kept->Count == FSpareBuffers::Limit)
    {
        return;
    }
    Buffer.clear();
    Kept->Buffers[Kept->Count++].swap(Buffer);
}

std::string FString::TakeSpare()
{
    std::string Buffer;
    FSpareBuffers* Kept = Spares();
    if (Kept && Kept->Count > 0)
    {
        Buffer.swap(Kept->Buffers[--Kept->Count]);
        return Buffer;
    }
    Buffer.reserve(SpareCapacity);
    return Buffer;
}

FString FString::Printf(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    if (IsPlainFixedFormat(Format))
    {
        std::string Text = TakeSpare();
        va_list Fixed;
        va_copy(Fixed, Args);
        const bool bDone = FormatPlainFixed(Format, Fixed, Text);
        va_end(Fixed);
        if (bDone)
        {
            va_end(Args);
            return FString(std::move(Text));
        }
    }
    char Small[256];
    va_list Copy;
    va_copy(Copy, Args);
    const int Needed = std::vsnprintf(Small, sizeof(Small), Format, Args);
    va_end(Args);
    if (Needed < 0)
    {
        va_end(Copy);
        return FString();
    }
    if (static_cast<size_t>(Needed) < sizeof(Small))
    {
        va_end(Copy);
        std::string Text = static_cast<size_t>(Needed) <= SpareCapacity ? TakeSpare() : std::string();
        Text.assign(Small, static_cast<size_t>(Needed));
        return FString(std::move(Text));
    }
    std::string Big(static_cast<size_t>(Needed) + 1, '\0');
    std::vsnprintf(Big.data(), Big.size(), Format, Copy);
    va_end(Copy);
    Big.resize(static_cast<size_t>(Needed));
    return FString(std::move(Big));
}

std::ostream& operator<<(std::ostream& Out, const FString& Text)
{
    return Out << '"' << Text.ToStd() << '"';
}
