#pragma once

#include "engine/core/CoreTypes.h"

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

/// The platform's string: UTF-8 text here. `*Str` gives the C string, as game code expects.
class FString
{
public:
    FString() = default;
    FString(const char* Text) : Data(Text ? Text : "") {}
    FString(std::string Text) : Data(std::move(Text)) {}
    FString(std::string_view Text) : Data(Text) {}
    FString(const FString&) = default;
    FString(FString&&) noexcept = default;
    FString& operator=(const FString&) = default;
    FString& operator=(FString&&) noexcept = default;
    ~FString()
    {
        if (Data.capacity() == SpareCapacity)
        {
            GiveBack(Data);
        }
    }

    /// printf-style formatting; "%f" of a float prints as the platform does (six decimals).
    [[gnu::format(printf, 1, 2)]] static FString Printf(const char* Format, ...);

    const char* operator*() const { return Data.c_str(); }
    /// Empties the string, keeping its storage.
    void Reset() { Data.clear(); }
    int32 Len() const { return static_cast<int32>(Data.size()); }
    bool IsEmpty() const { return Data.empty(); }
    bool Contains(std::string_view Sub) const { return Data.find(Sub) != std::string::npos; }
    bool StartsWith(std::string_view Prefix) const { return Data.rfind(Prefix, 0) == 0; }
    bool EndsWith(std::string_view Suffix) const
    {
        return Data.size() >= Suffix.size() &&
               Data.compare(Data.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
    }

    FString operator+(const FString& Other) const { return FString(Data + Other.Data); }
    FString& operator+=(const FString& Other)
    {
        Data += Other.Data;
        return *this;
    }
    bool operator==(const FString& Other) const { return Data == Other.Data; }
    bool operator!=(const FString& Other) const { return Data != Other.Data; }
    bool operator<(const FString& Other) const { return Data < Other.Data; }
    bool operator==(const char* Other) const { return Data == Other; }

    const std::string& ToStd() const { return Data; }
    std::string_view View() const { return Data; }

private:
    /// Printf formats into buffers of this many characters (when the text fits), and a string going
    /// away gives such a buffer back for the next Printf, as the platform's allocator keeps freed
    /// blocks: the per-frame messages, formatted and dropped every frame, then allocate nothing.
    static constexpr size_t SpareCapacity = 63;
    static void GiveBack(std::string& Buffer);
    static std::string TakeSpare();
    friend struct FFixedFormat;

    std::string Data;
};

/// Scaled rounded to a whole number, to nearest with ties to even, into Rounded: exact for a value not
/// negative and below 9e15, where whole numbers are all doubles. False, leaving Rounded, for any other
/// value (infinity and NaN included).
inline bool RoundHalfToEven(double Scaled, uint64& Rounded)
{
    if (!(Scaled >= 0.0 && Scaled < 9e15))
    {
        return false;
    }
    Rounded = static_cast<uint64>(Scaled);
    const double Rest = Scaled - static_cast<double>(Rounded);
    if (Rest > 0.5 || (Rest == 0.5 && (Rounded & 1) != 0))
    {
        ++Rounded;
    }
    return true;
}

/// A text of plain characters, "%f" of floats and "%%", kept as its format and numbers: the
/// characters FString::Printf(Format, Numbers...) gives, made only where they are read (a play's trace
/// makes them on its writing thread). The format must outlive every copy, as a literal does.
struct FFixedFormat
{
    static constexpr int32 MaxNumbers = 4;

    /// One number for each "%f" of InFormat, in order. [at most MaxNumbers]
    FFixedFormat(const char* InFormat, std::initializer_list<float> InNumbers);

    /// Appends the text to Out.
    void AppendTo(std::string& Out) const;
    FString ToString() const;

    /// Room for a float's "%f": 39 digits, a sign, a point and six decimals, and the C library's
    /// closing zero where it formats.
    static constexpr int32 MaxNumberChars = 48;
    /// Writes Number as the text writes it, at Out, which has room for MaxNumberChars; returns the end
    /// of what it wrote. Digits, a sign and a point, or "inf" and "nan": nothing a quoted text escapes.
    static char* WriteNumber(char* Out, float Number);

    const char* Format;
    float Numbers[MaxNumbers] = {};
    int32 Count = 0;
};

/// For test output and logs.
std::ostream& operator<<(std::ostream& Out, const FString& Text);

/// Names are plain strings in this engine; the name table of the real platform buys nothing here.
using FName = FString;
