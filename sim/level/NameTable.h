#pragma once

// Names to small numbers in one flat table, for the lookups a level makes of its actors' names: a level
// of a million actors looks each name up several times, and a table of nodes costs an allocation per
// name and a cache miss more per lookup than one array of slots does.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

/// Each name added once, with the number it was added with. The names are views: each must outlive the
/// table (a level's own names do).
class FNameTable
{
public:
    static constexpr uint32_t NoIndex = UINT32_MAX;

    /// Room for Count names before the table grows.
    void Reserve(size_t Count);
    /// Adds Name with Index unless the table has it; returns the index the name has now (the first one
    /// it was added with).
    uint32_t Add(std::string_view Name, uint32_t Index);
    /// The index of Name, or NoIndex.
    uint32_t Find(std::string_view Name) const;
    size_t Num() const { return Count; }

private:
    struct FSlot
    {
        const char* Data = nullptr;
        uint32_t Length = 0;
        /// Low bits of the name's hash, so that most slots of other names are passed without a compare.
        uint32_t Hash = 0;
        /// NoIndex for a free slot.
        uint32_t Index = NoIndex;
    };

    static uint64_t HashOf(std::string_view Name);
    /// The slot that holds Name, or the free slot where it would go.
    size_t SlotOf(std::string_view Name, uint64_t Hash) const;
    void Rehash(size_t SlotCount);

    /// A power of two in size, at most half full.
    std::vector<FSlot> Slots;
    size_t Count = 0;
};
