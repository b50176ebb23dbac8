#pragma once

// std::bit_cast where the C++ library has it; emscripten's libc++ does not, and memcpy gives the same
// bits there.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

template <class To, class From>
constexpr To BitCast(const From& Value) noexcept
{
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                      std::is_trivially_copyable_v<From>,
                  "BitCast reads one object's bytes as another type of the same size");
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(Value);
#else
    To Out;
    std::memcpy(&Out, &Value, sizeof(To));
    return Out;
#endif
}

/// Equal down to the sign of zero and the payload of NaN: what a cache of float results must compare.
inline bool SameBits(float A, float B) noexcept
{
    return BitCast<std::uint32_t>(A) == BitCast<std::uint32_t>(B);
}
