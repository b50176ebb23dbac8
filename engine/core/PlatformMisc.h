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
        // As a number: Ptr may be null, or Offset reach past its object, which pointer arithmetic forbids.
        const uintptr_t Address = reinterpret_cast<uintptr_t>(Ptr) + Offset;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        // The instruction itself: g++ 12 drops some __builtin_prefetch calls as dead code (those of the
        // play's track loop, for one).
        __asm__ volatile("prefetcht0 (%0)" : : "r"(Address));
#elif defined(__GNUC__) && defined(__aarch64__)
        __asm__ volatile("prfm pldl1keep, [%0]" : : "r"(Address));
#elif defined(__GNUC__)
        __builtin_prefetch(reinterpret_cast<const void*>(Address));
#else
        (void)Address;
#endif
    }

    /// Asks for the cache line holding Ptr, to be written soon: the line comes as this core's alone,
    /// with no second request to take it from the cores that read it last. Never faults; changes
    /// nothing but timing (a plain prefetch, or nothing, where there is no such hint).
    static void PrefetchForWrite(void* Ptr)
    {
        const uintptr_t Address = reinterpret_cast<uintptr_t>(Ptr);
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        // Processors without the instruction take it as a no-op hint.
        __asm__ volatile("prefetchw (%0)" : : "r"(Address));
#elif defined(__GNUC__) && defined(__aarch64__)
        __asm__ volatile("prfm pstl1keep, [%0]" : : "r"(Address));
#elif defined(__GNUC__)
        __builtin_prefetch(reinterpret_cast<const void*>(Address), 1);
#else
        (void)Address;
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
