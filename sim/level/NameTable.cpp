#include "sim/level/NameTable.h"

#include <functional>
#include <utility>

uint64_t FNameTable::HashOf(std::string_view Name)
{
    return std::hash<std::string_view>{}(Name);
}

size_t FNameTable::SlotOf(std::string_view Name, uint64_t Hash) const
{
    const size_t Mask = Slots.size() - 1;
    const auto Short = static_cast<uint32_t>(Hash);
    for (size_t Slot = static_cast<size_t>(Hash >> 32) & Mask;; Slot = (Slot + 1) & Mask)
    {
        const FSlot& Candidate = Slots[Slot];
        if (Candidate.Index == NoIndex ||
            (Candidate.Hash == Short && std::string_view(Candidate.Data, Candidate.Length) == Name))
        {
            return Slot;
        }
    }
}

void FNameTable::Rehash(size_t SlotCount)
{
    const std::vector<FSlot> Old = std::exchange(Slots, std::vector<FSlot>(SlotCount));
    for (const FSlot& Entry : Old)
    {
        if (Entry.Index != NoIndex)
        {
            const std::string_view Name(Entry.Data, Entry.Length);
            Slots[SlotOf(Name, HashOf(Name))] = Entry;
        }
    }
}

void FNameTable::Reserve(size_t Names)
{
    size_t SlotCount = 16;
    while (SlotCount < 2 * Names)
    {
        SlotCount *= 2;
    }
    if (SlotCount > Slots.size())
    {
        Rehash(SlotCount);
    }
}

uint32_t FNameTable::Add(std::string_view Name, uint32_t Index)
{
    if (2 * (Count + 1) > Slots.size())
    {
        Reserve(2 * (Count + 1));
    }
    const uint64_t Hash = HashOf(Name);
    FSlot& Slot = Slots[SlotOf(Name, Hash)];
    if (Slot.Index != NoIndex)
    {
        return Slot.Index;
    }
    Slot = FSlot{Name.data(), static_cast<uint32_t>(Name.size()), static_cast<uint32_t>(Hash), Index};
    ++Count;
    return Index;
}

uint32_t FNameTable::Find(std::string_view Name) const
{
    if (Count == 0)
    {
        return NoIndex;
    }
    return Slots[SlotOf(Name, HashOf(Name))].Index;
}
