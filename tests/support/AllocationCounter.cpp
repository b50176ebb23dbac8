/*
 * Replaces the global new and delete operators so that allocations made through them add to one
 * process-wide counter, which Count reads. Each form of new goes through Allocate, the nothrow
 * forms by way of AllocateNoThrow, and each form of delete ends in free, which accepts blocks from
 * both malloc and aligned_alloc.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<int64_t> GAllocations{0};

void* Allocate(std::size_t Size, std::size_t Alignment)
{
    // Counted before the block is obtained, so a request that fails is included. Relaxed order
    // still gives an exact total across threads.
    GAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the check below would take for exhaustion.
    const std::size_t Bytes = Size ? Size : 1;
    // aligned_alloc gets a size rounded up to a multiple of the alignment: 40 bytes at 32 become
    // (40 + 31) / 32 * 32 = 64.
    void* Block = Alignment > alignof(std::max_align_t)
                      ? std::aligned_alloc(Alignment, (Bytes + Alignment - 1) / Alignment * Alignment)
                      : std::malloc(Bytes);
    if (!Block)
    {
        throw std::bad_alloc();
    }
    return Block;
}

void* AllocateNoThrow(std::size_t Size, std::size_t Alignment) noexcept
{
    // An exception leaving a noexcept function would terminate the program, so failure becomes
    // null here.
    try
    {
        return Allocate(Size, Alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace

int64_t AllocationCounter::Count()
{
    return GAllocations.load(std::memory_order_relaxed);
}

// The replacements pair malloc with free throughout; GCC cannot see that across them and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t Size)
{
    return Allocate(Size, alignof(std::max_align_t));
}
void* operator new[](std::size_t Size)
{
    return Allocate(Size, alignof(std::max_align_t));
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(Size, alignof(std::max_align_t));
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(Size, alignof(std::max_align_t));
}
void* operator new(std::size_t Size, std::align_val_t Alignment)
{
    return Allocate(Size, static_cast<std::size_t>(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment)
{
    return Allocate(Size, static_cast<std::size_t>(Alignment));
}
void operator delete(void* Block) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::size_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::size_t) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::size_t, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::size_t, std::align_val_t) noexcept
{
    std::free(Block);
}

#pragma GCC diagnostic pop
