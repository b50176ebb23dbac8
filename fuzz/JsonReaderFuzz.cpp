// Feeds arbitrary bytes to the level reader and checks what must hold for any input:
// - on success, every value has one place; its pointer resolves in the document; the text at the
//   place starts a value of that kind; the document survives a round trip through nlohmann's
//   writer; and nlohmann's own parser reads the same value;
// - on failure, the position lies in the text, and if nlohmann accepts the text (it stops at a NUL
//   byte, so only texts without one), the fault is one that we refuse on purpose (duplicate keys,
//   nesting, non-finite numbers);
// - line and column always agree with a plain recount of the text up to the offset.

#include "fuzz/FuzzCheck.h"
#include "sim/io/JsonReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{

/// Line and column of every offset up to and including the end, counted the slow, obvious way.
std::vector<FSourcePos> RecountPositions(std::string_view Text)
{
    const size_t Start = Text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::vector<FSourcePos> Positions(Text.size() + 1);
    int Line = 1;
    int Column = 1;
    for (size_t Offset = Start; Offset <= Text.size(); ++Offset)
    {
        Positions[Offset] = FSourcePos{Line, Column, Offset};
        if (Offset == Text.size())
        {
            break;
        }
        const auto Byte = static_cast<unsigned char>(Text[Offset]);
        const bool bCrLf = Byte == '\r' && Offset + 1 < Text.size() && Text[Offset + 1] == '\n';
        if (Byte == '\n' || (Byte == '\r' && !bCrLf))
        {
            ++Line;
            Column = 1;
        }
        else if (Byte != '\r' && (Byte & 0xC0) != 0x80)
        {
            ++Column;
        }
    }
    return Positions;
}

size_t CountValues(const nlohmann::json& Value)
{
    size_t Count = 1;
    if (Value.is_structured())
    {
        for (const auto& Child : Value)
        {
            Count += CountValues(Child);
        }
    }
    return Count;
}

bool StartsValueOfKind(char First, const nlohmann::json& Value)
{
    switch (Value.type())
    {
    case nlohmann::json::value_t::object:
        return First == '{';
    case nlohmann::json::value_t::array:
        return First == '[';
    case nlohmann::json::value_t::string:
        return First == '"';
    case nlohmann::json::value_t::boolean:
        return First == (Value.get<bool>() ? 't' : 'f');
    case nlohmann::json::value_t::null:
        return First == 'n';
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_float:
        return First == '-' || (First >= '0' && First <= '9');
    default:
        return false;
    }
}

void CheckDocument(const FJsonDocument& Document, std::string_view Text,
                   const std::vector<FSourcePos>& Expected)
{
    const nlohmann::json& Root = Document.Root();
    FUZZ_CHECK(Document.PlaceCount() == CountValues(Root));
    // Lookups that start where the last one ended, as a reader's do, in text order and backwards.
    FJsonLookupHint Forward;
    FJsonLookupHint Backward;
    for (size_t Index = 0; Index < Document.PlaceCount(); ++Index)
    {
        const FJsonPlace Place = Document.PlaceAt(Index);
        const FJsonPlace Mirror = Document.PlaceAt(Document.PlaceCount() - 1 - Index);
        for (const std::string& Asked : {Place.Pointer, Place.Pointer + "/0", Place.Pointer + "/x~1"})
        {
            FUZZ_CHECK(Document.PosOrNearest(Asked, Forward) == Document.PosOrNearest(Asked));
            FUZZ_CHECK(Document.KeyPos(Asked, Forward) == Document.KeyPos(Asked));
        }
        FUZZ_CHECK(Document.KeyPos(Mirror.Pointer, Backward) == Document.KeyPos(Mirror.Pointer));
        const nlohmann::json::json_pointer Pointer{std::string(Place.Pointer)};
        FUZZ_CHECK(Root.contains(Pointer));
        const nlohmann::json& Value = Root.at(Pointer);
        const FSourcePos ValuePos = Place.Place.Value;
        FUZZ_CHECK(ValuePos.Offset < Text.size());
        FUZZ_CHECK(ValuePos == Expected[ValuePos.Offset]);
        FUZZ_CHECK(StartsValueOfKind(Text[ValuePos.Offset], Value));
        FUZZ_CHECK(Document.Find(Place.Pointer) == ValuePos);
        const bool bIsMember = !Pointer.empty() && Root.at(Pointer.parent_pointer()).is_object();
        FUZZ_CHECK(Place.Place.Key.has_value() == bIsMember);
        if (Place.Place.Key)
        {
            const FSourcePos KeyPos = *Place.Place.Key;
            FUZZ_CHECK(KeyPos.Offset < ValuePos.Offset && Text[KeyPos.Offset] == '"');
            FUZZ_CHECK(KeyPos == Expected[KeyPos.Offset]);
        }
    }

    // Shortest round-trip doubles and validated UTF-8 mean the writer cannot throw or lose anything.
    const std::string Written = Root.dump();
    const auto Reread = ParseJsonWithPositions(Written);
    FUZZ_CHECK(std::holds_alternative<FJsonDocument>(Reread));
    FUZZ_CHECK(std::get<FJsonDocument>(Reread).Root().dump() == Written);

    const nlohmann::json Theirs = nlohmann::json::parse(Text, nullptr, false);
    FUZZ_CHECK(!Theirs.is_discarded());
    FUZZ_CHECK(Theirs == Root);
}

void CheckError(const FJsonParseError& Error, std::string_view Text, const std::vector<FSourcePos>& Expected)
{
    FUZZ_CHECK(!Error.Message.empty());
    FUZZ_CHECK(Error.Pos.Offset <= Text.size());
    FUZZ_CHECK(Error.Pos == Expected[Error.Pos.Offset]);
    const bool bDeliberate = Error.Kind == EJsonErrorKind::DuplicateKey ||
                             Error.Kind == EJsonErrorKind::TooDeep || Error.Kind == EJsonErrorKind::NotFinite;
    // nlohmann takes a NUL byte for the end of the input, so it would accept "1\0x".
    if (!bDeliberate && Text.find('\0') == std::string_view::npos)
    {
        FUZZ_CHECK(nlohmann::json::parse(Text, nullptr, false).is_discarded());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const std::vector<FSourcePos> Expected = RecountPositions(Text);
    const auto Result = ParseJsonWithPositions(Text);
    if (const auto* Document = std::get_if<FJsonDocument>(&Result))
    {
        CheckDocument(*Document, Text, Expected);
    }
    else
    {
        CheckError(std::get<FJsonParseError>(Result), Text, Expected);
    }
    return 0;
}
