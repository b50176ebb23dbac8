/*
 * Maps names to numbers by open addressing with linear probing. Add and Find both turn the name
 * into a key with KeyOf and let SlotOf walk from the hash's slot to the matching or first free
 * one. Growth moves the entries but never the characters, which stay where the caller keeps them.
 */
#include "sim/level/NameTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

FNameTable::FSlot FNameTable::KeyOf(std::string_view Name)
{
    const uint64_t Hash = std::hash<std::string_view>{}(Name);
    FSlot Key;
    Key.Data = Name.data();
    Key.Length = static_cast<uint32_t>(Name.size());
    Key.Hash = static_cast<uint32_t>(Hash ^ (Hash >> 32));
    if (!Name.empty())
    {
        std::memcpy(Key.Head, Name.data(), std::min(Name.size(), HeadLength));
    }
    return Key;
}

size_t FNameTable::SlotOf(const FSlot& Key) const
{
    // Masking works as a modulo only for a power-of-two size. An empty table has no slot to probe,
    // so Add grows first and Find returns early. The loop ends because free slots remain.
    const size_t Mask = Slots.size() - 1;
    for (size_t Slot = Key.Hash & Mask;; Slot = (Slot + 1) & Mask)
    {
        const FSlot& Candidate = Slots[Slot];
        if (Candidate.Index == NoIndex)
        {
            return Slot;
        }
        if (Candidate.Hash == Key.Hash && Candidate.Length == Key.Length &&
            std::memcmp(Candidate.Head, Key.Head, HeadLength) == 0 &&
            (Key.Length <= HeadLength ||
             std::memcmp(Candidate.Data + HeadLength, Key.Data + HeadLength, Key.Length - HeadLength) == 0))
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
            Slots[SlotOf(Entry)] = Entry;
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
    // With 8 names in 16 slots, 18 > 16 calls Reserve(18), which doubles to 64.
    if (2 * (Count + 1) > Slots.size())
    {
        Reserve(2 * (Count + 1));
    }
    FSlot Key = KeyOf(Name);
    FSlot& Slot = Slots[SlotOf(Key)];
    if (Slot.Index != NoIndex)
    {
        return Slot.Index;
    }
    Key.Index = Index;
    Slot = Key;
    ++Count;
    return Index;
}

uint32_t FNameTable::Find(std::string_view Name) const
{
    if (Count == 0)
    {
        return NoIndex;
    }
    return Slots[SlotOf(KeyOf(Name))].Index;
}
