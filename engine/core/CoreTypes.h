#pragma once

// Fixed-width integer names and the text macro of the platform. Text is UTF-8 here; TEXT() keeps a
// literal as it is so that game code reads as it does on the real platform.

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using TCHAR = char;

#define TEXT(x) x

/// Keeps a function out of its callers: a rare path kept apart leaves the common path around it short.
#if defined(__GNUC__)
#define FORCENOINLINE __attribute__((noinline))
#else
#define FORCENOINLINE
#endif

/// Index returned by searches that found nothing.
constexpr int32 INDEX_NONE = -1;
