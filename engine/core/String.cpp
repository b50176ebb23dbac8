#include "engine/core/String.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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

/// "00" to "99", for two digits at a time.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// "%f" of a value that a float holds, below 9e9: false for any other, left to the general formatter.
/// A float's significand (24 bits) times 10^6 (15625 * 2^6, 14 bits) takes at most 38 bits, so the
/// value in millionths is exact in a double, and rounding it to a whole number (to nearest, ties to
/// even) rounds as the C library's "%f" does: the same characters, for a few multiplications.
char* WriteFixedOfFloat(double Value, char* Out)
{
    // Fails for NaN too.
    if (static_cast<double>(static_cast<float>(Value)) != Value)
    {
        return nullptr;
    }
    const bool bNegative = std::signbit(Value);
    // Infinity fails here.
    uint64 Rounded = 0;
    if (!RoundHalfToEven((bNegative ? -Value : Value) * 1e6, Rounded))
    {
        return nullptr;
    }
    char Digits[24];
    char* const End = Digits + sizeof(Digits);
    // Six decimals as three pairs, worked out side by side in 32 bits: a chain of divisions by 10
    // was most of the time.
    const uint32 Decimals = static_cast<uint32>(Rounded % 1000000);
    const uint32 Low = Decimals % 10000;
    char* First = End - 6;
    std::memcpy(First, DigitPairs + 2 * (Decimals / 10000), 2);
    std::memcpy(First + 2, DigitPairs + 2 * (Low / 100), 2);
    std::memcpy(First + 4, DigitPairs + 2 * (Low % 100), 2);
    *--First = '.';
    uint64 Whole = Rounded / 1000000;
    do
    {
        *--First = static_cast<char>('0' + Whole % 10);
        Whole /= 10;
    } while (Whole != 0);
    if (bNegative)
    {
        *--First = '-';
    }
    const size_t Size = static_cast<size_t>(End - First);
    std::memcpy(Out, First, Size);
    return Out + Size;
}

/// "%f" of Value at Out, which has room for Room characters: WriteFixedOfFloat's, else the general
/// formatter's; nullptr when it does not fit.
char* WriteFixed(double Value, char* Out, size_t Room)
{
    if (char* const End = WriteFixedOfFloat(Value, Out))
    {
        return End;
    }
#if defined(__cpp_lib_to_chars)
    const auto Result = std::to_chars(Out, Out + Room, Value, std::chars_format::fixed, 6);
    return Result.ec == std::errc() ? Result.ptr : nullptr;
#else
    // A C++ library without floating-point to_chars (emscripten's libc++): the C library's "%f" gives
    // the same characters, only slower.
    const int Written = std::snprintf(Out, Room, "%f", Value);
    return Written >= 0 && static_cast<size_t>(Written) < Room ? Out + Written : nullptr;
#endif
}

/// The C library's general formatter is most of the cost of those messages; the values the game
/// formats are floats, which WriteFixedOfFloat writes, and std::to_chars gives the same characters
/// as "%f" for the rest (correctly rounded to six decimals, "inf" and "nan" alike) several times
/// faster. NextValue gives the value of each "%f" in turn. False when a value does not fit the
/// buffer, for the general path to handle.
template <class FNextValue>
bool FormatPlainFixed(const char* Format, FNextValue&& NextValue, std::string& Out)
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
        const char* const End = WriteFixed(NextValue(), Digits, sizeof(Digits));
        if (!End)
        {
            return false;
        }
        Out.append(Digits, static_cast<size_t>(End - Digits));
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
        const bool bDone = FormatPlainFixed(
            Format, [&Fixed] { return va_arg(Fixed, double); }, Text);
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

FFixedFormat::FFixedFormat(const char* InFormat, std::initializer_list<float> InNumbers) : Format(InFormat)
{
    for (const float Number : InNumbers)
    {
        if (Count < MaxNumbers)
        {
            Numbers[Count++] = Number;
        }
    }
}

void FFixedFormat::AppendTo(std::string& Out) const
{
    int32 Next = 0;
    // A float's "%f" always fits the buffer: this never fails.
    FormatPlainFixed(
        Format, [this, &Next] { return Next < Count ? static_cast<double>(Numbers[Next++]) : 0.0; }, Out);
}

char* FFixedFormat::WriteNumber(char* Out, float Number)
{
    // Never fails: a float's "%f" fits.
    return WriteFixed(Number, Out, MaxNumberChars);
}

FString FFixedFormat::ToString() const
{
    std::string Text = FString::TakeSpare();
    AppendTo(Text);
    return FString(std::move(Text));
}

std::ostream& operator<<(std::ostream& Out, const FString& Text)
{
    return Out << '"' << Text.ToStd() << '"';
}
