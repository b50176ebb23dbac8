// Looking values up in a parsed document by JSON Pointer, and building pointers.

#include "sim/io/JsonPointer.h"
#include "sim/io/JsonReader.h"

#include <algorithm>
#include <charconv>

// Each source character is looked at once, so the '~' of a written "~1" is not escaped again:
// "a/b~c" becomes "a~1b~0c".
void AppendJsonPointerToken(std::string& Pointer, std::string_view Token)
{
    for (const char C : Token)
    {
        if (C == '~')
        {
            Pointer += "~0";
        }
        else if (C == '/')
        {
            Pointer += "~1";
        }
        else
        {
            Pointer += C;
        }
    }
}

void AppendJsonPointerIndex(std::string& Pointer, size_t Index)
{
    // The largest 64-bit index has 20 digits, so to_chars cannot run out of room and its error
    // code needs no check.
    char Buffer[24];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Index);
    Pointer.append(Buffer, Result.ptr);
}

namespace
{

FSourcePos Unpack(uint32_t Line, uint32_t Column, uint32_t Offset)
{
    return FSourcePos{static_cast<int>(Line), static_cast<int>(Column), Offset};
}

} // namespace

// A value's hash depends on its parent's hash and its own token only, so the reader can compute it
// as it adds an entry and FindEntry can repeat it from the pointer's text. Both must start from a
// parent hash of 0 and an empty token for the root. Adding 1 keeps a parent hash of 0 from
// cancelling the multiplier.
uint32_t FJsonDocument::HashToken(uint32_t ParentHash, std::string_view Token)
{
    // The golden-ratio multiplier keeps "/a/b" and "/b/a" apart.
    const uint64_t Mixed =
        (uint64_t{ParentHash} + 1) * 0x9E3779B97F4A7C15ull ^ std::hash<std::string_view>{}(Token);
    // Folds the high half in, since the slot is taken from the low bits.
    return static_cast<uint32_t>(Mixed ^ (Mixed >> 32));
}

std::string_view FJsonDocument::TokenOf(const FEntry& Entry) const
{
    return std::string_view(TokenText).substr(Entry.TokenStart, Entry.TokenLength);
}

/// Compares token by token from the end, climbing the entry's parents.
bool FJsonDocument::IsPointerOf(uint32_t Index, std::string_view Pointer) const
{
    while (Entries[Index].Parent != NoParent)
    {
        const size_t Slash = Pointer.rfind('/');
        if (Slash == std::string_view::npos || Pointer.substr(Slash + 1) != TokenOf(Entries[Index]))
        {
            return false;
        }
        Pointer = Pointer.substr(0, Slash);
        Index = Entries[Index].Parent;
    }
    // At the root the whole pointer must be used up; text left over means it names something
    // deeper or malformed.
    return Pointer.empty();
}

// Builds an open-addressing table whose slots hold an entry's index plus one, with 0 for a free
// slot. The size is a power of two so that Mask can replace a division, and at least twice the
// number of entries: 100 entries give 256 slots. The searches rely on the free slots this leaves,
// since they stop only at a match or a free slot.
void FJsonDocument::BuildIndex()
{
    size_t SlotCount = 16;
    while (SlotCount < 2 * Entries.size())
    {
        SlotCount *= 2;
    }
    const size_t Mask = SlotCount - 1;
    Slots.assign(SlotCount, 0);
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        size_t Slot = Entries[Index].Hash & Mask;
        while (Slots[Slot] != 0)
        {
            Slot = (Slot + 1) & Mask;
        }
        Slots[Slot] = static_cast<uint32_t>(Index + 1);
    }
}

const FJsonDocument::FEntry* FJsonDocument::FindEntry(std::string_view Pointer) const
{
    // An empty pointer names the root; any other must begin with '/'. Without an index there is
    // nothing to search.
    if (Slots.empty() || (!Pointer.empty() && Pointer.front() != '/'))
    {
        return nullptr;
    }
    uint32_t Hash = HashToken(0, "");
    // For "/a/b" the rounds hash "a", then "b". Tokens are compared in their escaped form, so
    // nothing is decoded here.
    for (std::string_view Rest = Pointer; !Rest.empty();)
    {
        Rest.remove_prefix(1);
        const size_t Slash = Rest.find('/');
        Hash = HashToken(Hash, Rest.substr(0, Slash));
        Rest = Slash == std::string_view::npos ? std::string_view() : Rest.substr(Slash);
    }
    const size_t Mask = Slots.size() - 1;
    for (size_t Slot = Hash & Mask; Slots[Slot] != 0; Slot = (Slot + 1) & Mask)
    {
        const uint32_t Index = Slots[Slot] - 1;
        // Different pointers can share a hash, so the tokens themselves decide.
        if (Entries[Index].Hash == Hash && IsPointerOf(Index, Pointer))
        {
            return &Entries[Index];
        }
    }
    return nullptr;
}

// Looks for Parent's member named Token, first just after After, then by hash. After is either
// Parent itself, when no member has been passed, or the member passed last. Reading members in
// document order thus takes a short scan per lookup.
uint32_t FJsonDocument::FindChild(uint32_t Parent, uint32_t After, std::string_view Token) const
{
    // Values are listed depth first, so Parent's members follow it, each after the values inside the one
    // before, and the first entry whose parent comes before Parent is past them all.
    constexpr uint32_t ScanLength = 64;
    const uint32_t ScanEnd =
        static_cast<uint32_t>(std::min<size_t>(Entries.size(), size_t{After} + 1 + ScanLength));
    for (uint32_t Index = After + 1; Index < ScanEnd; ++Index)
    {
        const FEntry& Entry = Entries[Index];
        if (Entry.Parent == NoParent || Entry.Parent < Parent)
        {
            // The scan began at Parent's first member and has passed the last one, so the member
            // does not exist. When it began at a later member, the ones before it are still
            // unchecked and the hash lookup must decide.
            if (After == Parent)
            {
                return NoParent;
            }
            break;
        }
        if (Entry.Parent == Parent && TokenOf(Entry) == Token)
        {
            return Index;
        }
    }
    const uint32_t Hash = HashToken(Entries[Parent].Hash, Token);
    const size_t Mask = Slots.size() - 1;
    for (size_t Slot = Hash & Mask; Slots[Slot] != 0; Slot = (Slot + 1) & Mask)
    {
        const uint32_t Index = Slots[Slot] - 1;
        if (Entries[Index].Hash == Hash && Entries[Index].Parent == Parent &&
            TokenOf(Entries[Index]) == Token)
        {
            return Index;
        }
    }
    return NoParent;
}

const FJsonDocument::FEntry* FJsonDocument::FindEntry(std::string_view Pointer, FJsonLookupHint& Hint) const
{
    if (Hint.Entry >= Entries.size() || (!Pointer.empty() && Pointer.front() != '/'))
    {
        const FEntry* Found = FindEntry(Pointer);
        if (Found)
        {
            Hint.Pointer = Pointer;
            Hint.Entry = static_cast<uint32_t>(Found - Entries.data());
        }
        return Found;
    }
    // The longest run of whole tokens both pointers begin with.
    const std::string_view Last = Hint.Pointer;
    size_t Same = 0;
    while (Same < Pointer.size() && Same < Last.size() && Pointer[Same] == Last[Same])
    {
        ++Same;
    }
    const auto IsEnd = [](std::string_view Text, size_t At) { return At == Text.size() || Text[At] == '/'; };
    size_t Shared = Same;
    // The common text may end inside a token: "/a/1" and "/a/12" agree on four characters but
    // share only "/a". The search back starts at Same - 1 because one pointer may have a slash at
    // Same where the other has not, as in "/a/b" and "/ab".
    if (!IsEnd(Pointer, Shared) || !IsEnd(Last, Shared))
    {
        Shared = Pointer.rfind('/', Same == 0 ? 0 : Same - 1);
        Shared = Shared == std::string_view::npos ? 0 : Shared;
    }
    // Climb from the hint's entry to the value at the shared tokens, noting the child passed last.
    uint32_t Current = Hint.Entry;
    // If no step up is taken, After equals Current and FindChild starts at its first member.
    uint32_t After = Current;
    for (size_t At = Last.size(); At > Shared; --At)
    {
        if (Last[At - 1] == '/')
        {
            After = Current;
            Current = Entries[Current].Parent;
        }
    }
    for (size_t At = Shared; At < Pointer.size();)
    {
        const size_t Next = std::min(Pointer.find('/', At + 1), Pointer.size());
        Current = FindChild(Current, After, Pointer.substr(At + 1, Next - At - 1));
        if (Current == NoParent)
        {
            // The hint is left as it was, so it still matches its entry for the next lookup.
            return nullptr;
        }
        After = Current;
        At = Next;
    }
    Hint.Pointer = Pointer;
    Hint.Entry = Current;
    return &Entries[Current];
}

FJsonValuePlace FJsonDocument::PlaceOf(const FEntry& Entry)
{
    FJsonValuePlace Place{Unpack(Entry.Value.Line, Entry.Value.Column, Entry.Value.Offset), std::nullopt};
    if (Entry.Key.Line != 0)
    {
        Place.Key = Unpack(Entry.Key.Line, Entry.Key.Column, Entry.Key.Offset);
    }
    return Place;
}

std::optional<FJsonValuePlace> FJsonDocument::FindPlace(std::string_view Pointer, FJsonLookupHint& Hint) const
{
    const FEntry* Entry = FindEntry(Pointer, Hint);
    return Entry ? std::optional<FJsonValuePlace>(PlaceOf(*Entry)) : std::nullopt;
}

FSourcePos FJsonDocument::PosOrNearest(std::string_view Pointer, FJsonLookupHint& Hint) const
{
    // Drops one token at a time until a value is found: "/a/b/c", "/a/b", "/a", then "", the root.
    // A failed lookup leaves the hint alone, so each try can start from it.
    std::optional<std::string_view> Current = Pointer;
    while (Current)
    {
        if (const FEntry* Entry = FindEntry(*Current, Hint))
        {
            return PlaceOf(*Entry).Value;
        }
        Current = JsonPointerParent(*Current);
    }
    return FSourcePos{};
}

FSourcePos FJsonDocument::KeyPos(std::string_view Pointer, FJsonLookupHint& Hint) const
{
    const FEntry* Entry = FindEntry(Pointer, Hint);
    if (!Entry)
    {
        return PosOrNearest(Pointer, Hint);
    }
    const FJsonValuePlace Place = PlaceOf(*Entry);
    return Place.Key.value_or(Place.Value);
}

FJsonPlace FJsonDocument::PlaceAt(size_t Index) const
{
    // at() throws std::out_of_range for an index past the last value.
    const FEntry& Entry = Entries.at(Index);
    FJsonPlace Place;
    Place.Place.Value = Unpack(Entry.Value.Line, Entry.Value.Column, Entry.Value.Offset);
    if (Entry.Key.Line != 0)
    {
        Place.Place.Key = Unpack(Entry.Key.Line, Entry.Key.Column, Entry.Key.Offset);
    }
    std::vector<std::string_view> Tokens;
    for (const FEntry* Current = &Entry; Current->Parent != NoParent; Current = &Entries[Current->Parent])
    {
        Tokens.push_back(TokenOf(*Current));
    }
    // The tokens were gathered from the value up to the root, so they are joined in reverse. They
    // are stored escaped and go in as they are.
    for (auto Token = Tokens.rbegin(); Token != Tokens.rend(); ++Token)
    {
        Place.Pointer += '/';
        Place.Pointer += *Token;
    }
    return Place;
}

std::optional<FJsonValuePlace> FJsonDocument::FindPlace(std::string_view Pointer) const
{
    const FEntry* Entry = FindEntry(Pointer);
    if (Entry == nullptr)
    {
        return std::nullopt;
    }
    return PlaceOf(*Entry);
}

std::optional<FSourcePos> FJsonDocument::Find(std::string_view Pointer) const
{
    const std::optional<FJsonValuePlace> Place = FindPlace(Pointer);
    if (!Place)
    {
        return std::nullopt;
    }
    return Place->Value;
}

FSourcePos FJsonDocument::PosOrNearest(std::string_view Pointer) const
{
    std::optional<std::string_view> Current = Pointer;
    while (Current)
    {
        if (const std::optional<FSourcePos> Pos = Find(*Current))
        {
            return *Pos;
        }
        Current = JsonPointerParent(*Current);
    }
    return FSourcePos{};
}

FSourcePos FJsonDocument::KeyPos(std::string_view Pointer) const
{
    const std::optional<FJsonValuePlace> Place = FindPlace(Pointer);
    if (!Place)
    {
        return PosOrNearest(Pointer);
    }
    // An array item or the root has no key, so its value's position is given.
    return Place->Key.value_or(Place->Value);
}

// Only Key is escaped, as Base is a pointer already: "/x" and "a/b" give "/x/a~1b".
std::string JsonPointerAppend(std::string_view Base, std::string_view Key)
{
    std::string Pointer(Base);
    Pointer += '/';
    AppendJsonPointerToken(Pointer, Key);
    return Pointer;
}

std::string JsonPointerAppend(std::string_view Base, size_t Index)
{
    std::string Pointer(Base);
    Pointer += '/';
    AppendJsonPointerIndex(Pointer, Index);
    return Pointer;
}

// An escaped slash is "~1", so the last '/' is always a separator. "/a" gives "", the root, which
// has no parent itself. The result views the caller's characters and must not outlive them.
std::optional<std::string_view> JsonPointerParent(std::string_view Pointer)
{
    const size_t Slash = Pointer.rfind('/');
    if (Slash == std::string_view::npos)
    {
        return std::nullopt;
    }
    return Pointer.substr(0, Slash);
}
