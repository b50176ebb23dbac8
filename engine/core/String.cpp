#include "String.h"

#include <cstdarg>
#include <cstdio>
#include <ostream>

FString FString::Printf(const char* Format, ...)
{
    char Small[256];
    va_list Args;
    va_start(Args, Format);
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
        return FString(std::string(Small, static_cast<size_t>(Needed)));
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
