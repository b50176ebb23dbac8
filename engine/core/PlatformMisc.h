#pragma once

// What the platform offers below the language: here, asking the caches for memory ahead of its use.

#include "engine/core/CoreTypes.h"

#include <cstdint>

struct FPlatformMisc
{
    /// Bytes the caches move at a time.
    static constexpr int32 CacheLineSize = 64;

    /// Asks for the cache line holding Ptr + Offset, to be read soon. Never faults, whatever the
    /// address; changes nothing but timing (nothing at all where the compiler has no such hint).
    static void Prefetch(const void* Ptr, int32 Offset = 0)
    {
#if defined(__GNUC__)
        // As a number: Ptr may be null, or Offset reach past its object, which pointer arithmetic forbids.
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(Ptr) + Offset));
#else
        (void)Ptr;
        (void)Offset;
#endif
    }

    /// Prefetch for every cache line of the NumBytes from Ptr on.
    static void PrefetchBlock(const void* Ptr, int32 NumBytes)
    {
        const uintptr_t First = reinterpret_cast<uintptr_t>(Ptr) & ~uintptr_t(CacheLineSize - 1);
        const uintptr_t End = reinterpret_cast<uintptr_t>(Ptr) + uintptr_t(NumBytes > 0 ? NumBytes : 1);
        for (uintptr_t Line = First; Line < End; Line += CacheLineSize)
        {
            Prefetch(reinterpret_cast<const void*>(Line));
        }
    }
};
