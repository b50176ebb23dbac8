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
    /// Bytes of a name kept in its slot: a name no longer than that is compared there, without a visit
    /// to where its characters live.
    static constexpr size_t HeadLength = 12;

    struct FSlot
    {
        const char* Data = nullptr;
        uint32_t Length = 0;
        /// The name's hash, folded: its low bits pick the first slot to try, and slots of other names
        /// are mostly passed on it alone.
        uint32_t Hash = 0;
        /// NoIndex for a free slot.
        uint32_t Index = NoIndex;
        /// The name's first HeadLength bytes, the rest zero.
        char Head[HeadLength] = {};
    };

    /// Name's slot, but for its index.
    static FSlot KeyOf(std::string_view Name);
    /// The slot that holds Key's name, or the free slot where it would go.
    size_t SlotOf(const FSlot& Key) const;
    void Rehash(size_t SlotCount);

    /// A power of two in size, at most half full.
    std::vector<FSlot> Slots;
    size_t Count = 0;
};
