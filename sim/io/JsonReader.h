#pragma once

// A strict JSON reader (RFC 8259) that remembers where each value stands in the text, so that a
// fault found later in a level's meaning can be reported at the same FILE:LINE:COLUMN as a fault in
// its syntax. nlohmann-json keeps no positions, hence a parser of our own that builds its values.

#include "sim/io/SourcePos.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class EJsonErrorKind
{
    /// The text is not JSON: a wrong or missing character, an unterminated string, a bad escape.
    Syntax,
    /// A string is not valid UTF-8, or a \u escape leaves a surrogate unpaired.
    Encoding,
    /// A key appears twice in one object; the error stands at the second one.
    DuplicateKey,
    /// Arrays and objects are nested deeper than JsonMaxDepth.
    TooDeep,
    /// A number is too large for a double (1e999).
    NotFinite,
    /// The text is longer than JsonMaxTextSize, or holds more than JsonMaxValuesFor its size values.
    TooLarge,
};

struct FJsonParseError
{
    FSourcePos Pos;
    /// What was found and what was expected, e.g. "found '}', expected a value".
    std::string Message;
    EJsonErrorKind Kind = EJsonErrorKind::Syntax;
};

/// Arrays and objects nest at most this deep; the root array or object is level 1.
inline constexpr int JsonMaxDepth = 256;

/// Where a value was read: the value's first character and, for an object member, its key's opening
/// quote.
struct FJsonValuePlace
{
    FSourcePos Value;
    std::optional<FSourcePos> Key;
};

/// One value's place with its pointer, as FJsonDocument lists them.
struct FJsonPlace
{
    std::string Pointer;
    FJsonValuePlace Place;
};

/// Where a lookup in one document ended, so that the next lookup of a pointer near it (a member of the
/// same object, the next element of an array, as a reader walking the document in order asks) starts
/// from there instead of from the root. Used with one document only.
class FJsonLookupHint
{
private:
    friend class FJsonDocument;
    std::string Pointer;
    /// The entry of Pointer; UINT32_MAX before the first lookup that found something.
    uint32_t Entry = UINT32_MAX;
};

/// A parsed document with the place of every value in it, looked up by JSON Pointer (RFC 6901).
class FJsonDocument
{
public:
    const nlohmann::json& Root() const { return RootValue; }
    /// For a reader that takes values out of the tree, moving them rather than copying: what it takes
    /// is null in the tree from then on, while the places stay those of the text.
    nlohmann::json& Root() { return RootValue; }

    /// The position of the first character of the value at Pointer ("" for the root), if the
    /// document has such a value.
    std::optional<FSourcePos> Find(std::string_view Pointer) const;

    /// The value's and, for an object member, the key's position, if the document has such a value.
    std::optional<FJsonValuePlace> FindPlace(std::string_view Pointer) const;

    /// Like Find, but for a pointer the document lacks (a member that was left out, a mistyped path)
    /// gives the position of the nearest enclosing value that exists; at worst the root's.
    FSourcePos PosOrNearest(std::string_view Pointer) const;

    /// The position of an object member's key; for an array element or the root, the value's own
    /// position; for a pointer the document lacks, as PosOrNearest.
    FSourcePos KeyPos(std::string_view Pointer) const;

    /// The same three lookups, starting from where Hint's last lookup ended: the same results, in far
    /// fewer steps when pointers come near each other.
    std::optional<FJsonValuePlace> FindPlace(std::string_view Pointer, FJsonLookupHint& Hint) const;
    FSourcePos PosOrNearest(std::string_view Pointer, FJsonLookupHint& Hint) const;
    FSourcePos KeyPos(std::string_view Pointer, FJsonLookupHint& Hint) const;

    /// Every value's place, in the order the values start in the text (Root()'s objects are sorted
    /// by key instead, as nlohmann keeps them). [0, PlaceCount())
    size_t PlaceCount() const { return Entries.size(); }
    FJsonPlace PlaceAt(size_t Index) const;

private:
    friend class FJsonDocumentBuilder;

    /// A position packed for the table. [Line 0: absent]
    struct FPackedPos
    {
        uint32_t Line = 0;
        uint32_t Column = 0;
        uint32_t Offset = 0;
    };

    /// One value. Its pointer is its parent's plus one token, so that the table grows with the text
    /// and not with the text times its depth.
    struct FEntry
    {
        uint32_t Parent;
        /// The escaped token in TokenText: a member's key or an element's index; empty for the root.
        uint32_t TokenStart;
        uint32_t TokenLength;
        /// Of the whole pointer, chained token by token, so that a lookup builds no pointer strings.
        uint32_t Hash;
        FPackedPos Value;
        FPackedPos Key;
    };

    static constexpr uint32_t NoParent = UINT32_MAX;

    static uint32_t HashToken(uint32_t ParentHash, std::string_view Token);
    std::string_view TokenOf(const FEntry& Entry) const;
    bool IsPointerOf(uint32_t Index, std::string_view Pointer) const;
    const FEntry* FindEntry(std::string_view Pointer) const;
    const FEntry* FindEntry(std::string_view Pointer, FJsonLookupHint& Hint) const;
    /// The member or element of Parent whose escaped token is Token, or NoParent. The scan for it starts
    /// after entry After (Parent itself, or one of its children) and goes a few entries; past those, the
    /// hash table answers.
    uint32_t FindChild(uint32_t Parent, uint32_t After, std::string_view Token) const;
    static FJsonValuePlace PlaceOf(const FEntry& Entry);
    void BuildIndex();

    nlohmann::json RootValue;
    std::string TokenText;
    std::vector<FEntry> Entries;
    /// Index + 1 of the entry whose pointer hashes to a slot, 0 where free: open addressing with
    /// linear probing, so the whole table is one allocation rather than one per value.
    std::vector<uint32_t> Slots;
};

/// Longest text ParseJsonWithPositions reads, so that the 32-bit fields of its table cannot overflow
/// (index tokens take up to five times the text). Level files are a few megabytes. [bytes]
inline constexpr size_t JsonMaxTextSize = size_t{256} << 20;

/// Most values a document holds whatever its size: each costs about 70 bytes of tables, and a value
/// takes as little as two bytes of text ("0,"), so a bound on the count bounds the memory a reading
/// takes. A level holds about 15 values per actor: this is over half a million actors.
inline constexpr size_t JsonMaxValues = size_t{1} << 23;
/// Bytes of text a document beyond JsonMaxValues values needs per value: a level spends about ten, so
/// a level of a million actors (about 150 MB) reads, while a text of two-byte values is refused once
/// its tables reach about nine times what was read.
inline constexpr size_t JsonBytesPerValueBeyond = 8;

/// Most values a document of TextSize bytes holds.
inline constexpr size_t JsonMaxValuesFor(size_t TextSize)
{
    return TextSize / JsonBytesPerValueBeyond > JsonMaxValues ? TextSize / JsonBytesPerValueBeyond
                                                              : JsonMaxValues;
}

/// Reads Text as one JSON document. Integers that fit an int64 stay integers; other numbers become
/// doubles. Rejects what RFC 8259 rejects (trailing commas, comments, leading zeros, raw control
/// characters in strings, trailing text) and also duplicate keys, nesting deeper than JsonMaxDepth,
/// invalid UTF-8, unpaired surrogates and numbers beyond a double's range.
std::variant<FJsonDocument, FJsonParseError> ParseJsonWithPositions(std::string_view Text);

/// Numbers beyond a double's range that a reading went past.
struct FJsonNumberFindings
{
    /// Recorded at most this many, the first in the text; a caller that reports at most N faults
    /// needs no more than N + 1.
    size_t MaxKept = SIZE_MAX;
    /// Each with its place and message ("found '1e999', expected a finite number (...)"), kind
    /// NotFinite.
    std::vector<FJsonParseError> Kept;
};

/// The same, except that a number beyond a double's range does not stop the reading: it is read as an
/// infinity of its sign and becomes a finding, and the reading goes on. Every other fault is still
/// the error.
std::variant<FJsonDocument, FJsonParseError> ParseJsonWithPositions(std::string_view Text,
                                                                    FJsonNumberFindings& OutFindings);

/// Base with one more reference token, escaped ('~' as "~0", '/' as "~1").
std::string JsonPointerAppend(std::string_view Base, std::string_view Key);
std::string JsonPointerAppend(std::string_view Base, size_t Index);

/// The pointer one level up ("/a/b" -> "/a", "/a" -> ""); the root has no parent.
std::optional<std::string_view> JsonPointerParent(std::string_view Pointer);
