/*
 * Parses JSON text into nlohmann values and notes where each value and key stands in the text. The
 * builder moves one cursor forward through mutually recursive Parse methods; each returns false
 * once Fail has stored the error, and callers pass that false straight up to Run. Every value gets
 * its entry before its content is read, so entries lie parents first in text order, as the lookups
 * in the document need. The index is built only after the whole text has been accepted. Numbers
 * beyond a double's range are errors unless the caller passes a place for findings.
 */
#include "sim/io/JsonReader.h"

#include "sim/io/JsonPointer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <version>

namespace
{

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

/// Longest piece of the text quoted back in a message. [bytes]
constexpr size_t MaxQuotedLength = 40;

// Bytes of the form 10xxxxxx carry on a character begun earlier.
bool IsContinuationByte(unsigned Byte)
{
    return (Byte & 0xC0u) == 0x80u;
}

// Compares with ASCII directly: the standard isdigit would need a cast for negative char values,
// and isalpha, for IsLetter, also depends on the locale.
bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

bool IsLetter(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

/// Length of the well-formed UTF-8 sequence at Text[At] (RFC 3629: no overlong forms, no encoded
/// surrogates, nothing above U+10FFFF), or 0 if there is none.
size_t Utf8SequenceLength(std::string_view Text, size_t At)
{
    // Past the end this gives 0, which is not a continuation byte, so a sequence cut off by the
    // end of the text is refused without further checks.
    const auto Byte = [Text](size_t Index) -> unsigned
    { return Index < Text.size() ? static_cast<unsigned char>(Text[Index]) : 0u; };
    const unsigned Lead = Byte(At);
    if (Lead < 0x80)
    {
        return 1;
    }
    // 0x80 to 0xBF cannot begin a character, and 0xC0 and 0xC1 could only begin overlong forms of
    // ASCII.
    if (Lead < 0xC2)
    {
        return 0;
    }
    if (Lead < 0xE0)
    {
        return IsContinuationByte(Byte(At + 1)) ? 2 : 0;
    }
    const unsigned Second = Byte(At + 1);
    if (Lead < 0xF0)
    {
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // encode a surrogate.
        const unsigned Low = Lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned High = Lead == 0xED ? 0x9F : 0xBF;
        return Second >= Low && Second <= High && IsContinuationByte(Byte(At + 2)) ? 3 : 0;
    }
    if (Lead < 0xF5)
    {
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        const unsigned Low = Lead == 0xF0 ? 0x90 : 0x80;
        const unsigned High = Lead == 0xF4 ? 0x8F : 0xBF;
        const bool bTailOk = IsContinuationByte(Byte(At + 2)) && IsContinuationByte(Byte(At + 3));
        return Second >= Low && Second <= High && bTailOk ? 4 : 0;
    }
    return 0;
}

// Splits the code point into groups of six bits behind a lead byte that tells the length: U+20AC
// becomes E2 82 AC. It does not check for surrogates; ParseUnicodeEscape turns lone ones away
// before calling.
void AppendUtf8(std::string& Out, uint32_t CodePoint)
{
    if (CodePoint < 0x80)
    {
        Out += static_cast<char>(CodePoint);
        return;
    }
    if (CodePoint < 0x800)
    {
        Out += static_cast<char>(0xC0 | (CodePoint >> 6));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
        return;
    }
    if (CodePoint < 0x10000)
    {
        Out += static_cast<char>(0xE0 | (CodePoint >> 12));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
        return;
    }
    Out += static_cast<char>(0xF0 | (CodePoint >> 18));
    Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
}

std::string HexCodePoint(unsigned Value)
{
    char Buffer[16];
    std::snprintf(Buffer, sizeof(Buffer), "U+%04X", Value);
    return Buffer;
}

/// The character at Text[At] as a message shows it: "'}'", "end of input", "control character U+0009".
std::string DescribeCharacter(std::string_view Text, size_t At)
{
    if (At >= Text.size())
    {
        return "end of input";
    }
    const auto Byte = static_cast<unsigned char>(Text[At]);
    if (Byte < 0x20 || Byte == 0x7F)
    {
        return "control character " + HexCodePoint(Byte);
    }
    // A single quote is shown inside double quotes, as ''' would be hard to read.
    if (Byte == '\'')
    {
        return "\"'\"";
    }
    const size_t Length = Utf8SequenceLength(Text, At);
    // A byte that begins no valid character is shown in hex, which keeps the message itself valid
    // UTF-8.
    if (Length == 0)
    {
        char Buffer[16];
        std::snprintf(Buffer, sizeof(Buffer), "byte 0x%02X", Byte);
        return Buffer;
    }
    return "'" + std::string(Text.substr(At, Length)) + "'";
}

// Callers pass only numbers and words made of ASCII letters, digits and signs, so the cut cannot
// split a character.
std::string Quoted(std::string_view Piece)
{
    if (Piece.size() <= MaxQuotedLength)
    {
        return "'" + std::string(Piece) + "'";
    }
    return "'" + std::string(Piece.substr(0, MaxQuotedLength)) + "...'";
}

/// Turns byte offsets into lines and columns. It scans on from the offset it was last asked about,
/// so asking in text order costs one pass over the text for a whole parse.
class FLineCounter
{
public:
    FLineCounter(std::string_view InText, size_t InStart) : Text(InText), Start(InStart), Scanned(InStart) {}

    // Columns count characters, not bytes: continuation bytes add nothing. In "a\r\nb" the '\r' is
    // passed over and the '\n' starts the new line, so 'b' is at 2:1.
    FSourcePos At(size_t Offset)
    {
        Offset = std::min(Offset, Text.size());
        // The counter only runs forward, so an earlier offset means starting again. The reader
        // does this when an error points back, for example to the opening quote of an unterminated
        // string.
        if (Offset < Scanned)
        {
            Scanned = Start;
            Line = 1;
            Column = 1;
        }
        for (; Scanned < Offset; ++Scanned)
        {
            const char C = Text[Scanned];
            // A '\r' ends a line only when no '\n' follows, so that "\r\n" counts once.
            const bool bLoneReturn = C == '\r' && (Scanned + 1 >= Text.size() || Text[Scanned + 1] != '\n');
            if (C == '\n' || bLoneReturn)
            {
                ++Line;
                Column = 1;
            }
            else if (C != '\r' && !IsContinuationByte(static_cast<unsigned char>(C)))
            {
                ++Column;
            }
        }
        return FSourcePos{Line, Column, Offset};
    }

private:
    std::string_view Text;
    size_t Start;
    size_t Scanned;
    int Line = 1;
    int Column = 1;
};

} // namespace

/// The recursive-descent reader. It builds the values in place and records each one's place with
/// its parent and its own token.
class FJsonDocumentBuilder
{
public:
    // A byte order mark is skipped but stays in Text: offsets include it, while lines and columns
    // start at 1:1 after it.
    FJsonDocumentBuilder(std::string_view InText, FJsonNumberFindings* InFindings)
        : Text(InText), Cursor(Text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0),
          Lines(Text, Cursor), Findings(InFindings)
    {
    }

    // Reads one value with nothing but whitespace around it. Document and Error are moved out, so
    // a builder can run only once.
    std::variant<FJsonDocument, FJsonParseError> Run()
    {
        // Checked before any reservation, so a text that is too large costs no memory for the
        // document.
        if (Text.size() > JsonMaxTextSize)
        {
            return FJsonParseError{FSourcePos{},
                                   "found a text of " + std::to_string(Text.size()) +
                                       " bytes, expected at most " + std::to_string(JsonMaxTextSize),
                                   EJsonErrorKind::TooLarge};
        }
        // Level files hold one value per 11 to 30 bytes (a crowd of waypoints is the densest), and a
        // third of a byte of tokens per byte. Capacity that is never written costs no memory, where
        // growing past it copies all that was read: reserve beyond the densest.
        Document.Entries.reserve(std::min(Text.size() / 8, MaxValues));
        // Entries keep offsets into this string rather than views, so it may still grow and move
        // when the reservation is too small.
        Document.TokenText.reserve(Text.size() / 2);
        SkipWhitespace();
        // The root has no parent and an empty token, which gives it the hash FindEntry starts
        // from. A false result means Fail has run and Error holds a value.
        if (!ParseValue(Document.RootValue, 0, FJsonDocument::NoParent, 0, std::nullopt))
        {
            return std::move(*Error);
        }
        SkipWhitespace();
        if (Cursor != Text.size())
        {
            FailFound(Cursor, "end of input");
            return std::move(*Error);
        }
        // The number of entries is final now, so the table can be sized once.
        Document.BuildIndex();
        return std::move(Document);
    }

private:
    // Members are initialized in the order declared here: MaxValues, Cursor and Lines read Text,
    // and Lines also reads Cursor, so these must keep their order.
    std::string_view Text;
    /// JsonMaxValuesFor the text's size.
    size_t MaxValues = JsonMaxValuesFor(Text.size());
    size_t Cursor;
    FLineCounter Lines;
    FJsonDocument Document;
    std::optional<FJsonParseError> Error;
    /// nullptr: a number beyond a double's range is an error.
    FJsonNumberFindings* Findings;

    bool AtEnd() const { return Cursor >= Text.size(); }
    // The end and a real NUL byte both give '\0', which no caller accepts. FailFound goes by the
    // offset and still tells the two apart in its message.
    char Peek() const { return AtEnd() ? '\0' : Text[Cursor]; }

    void SkipWhitespace()
    {
        while (!AtEnd())
        {
            const char C = Text[Cursor];
            if (C != ' ' && C != '\t' && C != '\n' && C != '\r')
            {
                return;
            }
            ++Cursor;
        }
    }

    // Always returns false, so that a caller can stop and report in one return statement.
    bool Fail(size_t At, EJsonErrorKind Kind, std::string Message)
    {
        Error = FJsonParseError{Lines.At(At), std::move(Message), Kind};
        return false;
    }

    bool FailFound(size_t At, std::string_view Expected)
    {
        std::string Message = "found " + DescribeCharacter(Text, At) + ", expected " + std::string(Expected);
        if (At < Text.size() && Text[At] == '/')
        {
            Message += " (JSON has no comments)";
        }
        return Fail(At, EJsonErrorKind::Syntax, std::move(Message));
    }

    static FJsonDocument::FPackedPos Pack(const FSourcePos& Pos)
    {
        return {static_cast<uint32_t>(Pos.Line), static_cast<uint32_t>(Pos.Column),
                static_cast<uint32_t>(Pos.Offset)};
    }

    /// Records the value starting at the cursor, whose token was appended to TokenText at TokenStart.
    uint32_t AddEntry(uint32_t Parent, size_t TokenStart, const std::optional<FSourcePos>& KeyPos)
    {
        // The token runs to the end of TokenText, so nothing may be appended between writing a
        // token and this call.
        const std::string_view Token = std::string_view(Document.TokenText).substr(TokenStart);
        // The parent was added earlier, so its hash is ready.
        const uint32_t ParentHash = Parent == FJsonDocument::NoParent ? 0 : Document.Entries[Parent].Hash;
        FJsonDocument::FEntry Entry{Parent,
                                    static_cast<uint32_t>(TokenStart),
                                    static_cast<uint32_t>(Token.size()),
                                    FJsonDocument::HashToken(ParentHash, Token),
                                    Pack(Lines.At(Cursor)),
                                    {}};
        if (KeyPos)
        {
            Entry.Key = Pack(*KeyPos);
        }
        Document.Entries.push_back(Entry);
        return static_cast<uint32_t>(Document.Entries.size() - 1);
    }

    // Expects the cursor on the value's first character, with whitespace skipped and the token
    // already appended. The first character alone chooses the kind of value. Out is filled in
    // place and may be half built when false is returned.
    bool ParseValue(nlohmann::json& Out, int Depth, uint32_t Parent, size_t TokenStart,
                    const std::optional<FSourcePos>& KeyPos)
    {
        // Checked before the entry is added, so Entries never grows beyond MaxValues, the root and
        // all containers included.
        if (Document.Entries.size() >= MaxValues)
        {
            return Fail(Cursor, EJsonErrorKind::TooLarge,
                        "found more than " + std::to_string(MaxValues) + " values, expected at most " +
                            std::to_string(MaxValues) + " in a document of " + std::to_string(Text.size()) +
                            " bytes (a level holds about 15 per actor)");
        }
        // Added before the content, while the cursor is still at the value's start, so that
        // members can name this entry as their parent.
        const uint32_t Self = AddEntry(Parent, TokenStart, KeyPos);
        const char C = Peek();
        if (C == '{')
        {
            return ParseObject(Out, Depth + 1, Self);
        }
        if (C == '[')
        {
            return ParseArray(Out, Depth + 1, Self);
        }
        if (C == '"')
        {
            std::string Value;
            if (!ParseString(Value))
            {
                return false;
            }
            Out = std::move(Value);
            return true;
        }
        if (C == '-' || IsDigit(C))
        {
            return ParseNumber(Out);
        }
        // Any letter goes to ParseWord, so that a word such as "nul" is reported whole and not by
        // its first letter.
        if (IsLetter(C))
        {
            return ParseWord(Out);
        }
        return FailFound(Cursor, "a value");
    }

    // Bounds the recursion, and with it the use of the call stack. The outermost array or object
    // has depth 1, and the error points at the bracket that goes too deep.
    bool CheckDepth(int Depth)
    {
        if (Depth <= JsonMaxDepth)
        {
            return true;
        }
        return Fail(Cursor, EJsonErrorKind::TooDeep,
                    "found arrays and objects nested deeper than " + std::to_string(JsonMaxDepth) +
                        " levels, expected at most " + std::to_string(JsonMaxDepth));
    }

    bool ParseObject(nlohmann::json& Out, int Depth, uint32_t Self)
    {
        if (!CheckDepth(Depth))
        {
            return false;
        }
        Out = nlohmann::json::object();
        // Out is not assigned again while the members are read, so this reference stays valid.
        auto& Members = Out.get_ref<nlohmann::json::object_t&>();
        ++Cursor;
        SkipWhitespace();
        if (Peek() == '}')
        {
            ++Cursor;
            return true;
        }
        bool bAfterComma = false;
        while (true)
        {
            // After a comma a '}' lands here as well and gets the message about trailing commas.
            if (Peek() != '"')
            {
                return FailFound(Cursor, bAfterComma ? "a string key (JSON allows no trailing comma)"
                                                     : "a string key or '}'");
            }
            if (!ParseMember(Members, Depth, Self))
            {
                return false;
            }
            SkipWhitespace();
            if (Peek() == '}')
            {
                ++Cursor;
                return true;
            }
            if (Peek() != ',')
            {
                return FailFound(Cursor, "',' or '}'");
            }
            ++Cursor;
            SkipWhitespace();
            bAfterComma = true;
        }
    }

    /// Reads `"key": value` with the cursor on the key's opening quote.
    bool ParseMember(nlohmann::json::object_t& Members, int Depth, uint32_t Object)
    {
        const size_t KeyStart = Cursor;
        // Taken before the key is read, so the line counter is asked in text order.
        const FSourcePos KeyPos = Lines.At(KeyStart);
        std::string Key;
        if (!ParseString(Key))
        {
            return false;
        }
        // The key is stored escaped, so it can be compared with and joined into pointers
        // unchanged. The token must stay the last one in TokenText until ParseValue adds the
        // entry.
        const size_t TokenStart = Document.TokenText.size();
        AppendJsonPointerToken(Document.TokenText, Key);
        // Inserts a null that ParseValue then fills in place. Doing it before the value is read
        // lets a repeated key fail at once, and the first value is not overwritten.
        const auto [Member, bInserted] = Members.try_emplace(std::move(Key));
        if (!bInserted)
        {
            return FailDuplicateKey(KeyStart, Object, TokenStart, Member->first);
        }
        SkipWhitespace();
        if (Peek() != ':')
        {
            return FailFound(Cursor, "':' after the key");
        }
        ++Cursor;
        SkipWhitespace();
        return ParseValue(Member->second, Depth, Object, TokenStart, KeyPos);
    }

    bool FailDuplicateKey(size_t KeyStart, uint32_t Object, size_t TokenStart, const std::string& Key)
    {
        // The index is built after parsing; one backward scan on the way out is cheap enough.
        const std::string_view Token = std::string_view(Document.TokenText).substr(TokenStart);
        FSourcePos FirstPos;
        // Goes from the last entry down to the one after the object: with Object 0 and three
        // entries it visits 2, then 1. The repeated key has no entry yet, so a match is the first
        // use. The parent is compared too, as nested objects may use the same key.
        for (size_t Index = Document.Entries.size(); Index-- > Object + 1;)
        {
            const FJsonDocument::FEntry& Entry = Document.Entries[Index];
            if (Entry.Parent == Object && Document.TokenOf(Entry) == Token)
            {
                FirstPos = FSourcePos{static_cast<int>(Entry.Key.Line), static_cast<int>(Entry.Key.Column),
                                      Entry.Key.Offset};
                break;
            }
        }
        // dump() adds the quotes and escapes control characters. It would throw on invalid UTF-8,
        // but ParseString has already refused that.
        std::string Shown = nlohmann::json(Key).dump();
        if (Shown.size() > MaxQuotedLength)
        {
            Shown = Shown.substr(0, MaxQuotedLength) + "...";
        }
        return Fail(KeyStart, EJsonErrorKind::DuplicateKey,
                    "found duplicate key " + Shown + ", expected each key once per object (first at " +
                        std::to_string(FirstPos.Line) + ":" + std::to_string(FirstPos.Column) + ")");
    }

    bool ParseArray(nlohmann::json& Out, int Depth, uint32_t Self)
    {
        if (!CheckDepth(Depth))
        {
            return false;
        }
        Out = nlohmann::json::array();
        auto& Items = Out.get_ref<nlohmann::json::array_t&>();
        ++Cursor;
        SkipWhitespace();
        if (Peek() == ']')
        {
            ++Cursor;
            return true;
        }
        while (true)
        {
            const size_t TokenStart = Document.TokenText.size();
            // The size before the new item is added is that item's index, so the first token is
            // "0".
            AppendJsonPointerIndex(Document.TokenText, Items.size());
            // Growing the vector may move earlier items, but they are finished and no reference to
            // them is in use.
            Items.emplace_back();
            if (!ParseValue(Items.back(), Depth, Self, TokenStart, std::nullopt))
            {
                return false;
            }
            SkipWhitespace();
            if (Peek() == ']')
            {
                ++Cursor;
                return true;
            }
            if (Peek() != ',')
            {
                return FailFound(Cursor, "',' or ']'");
            }
            ++Cursor;
            SkipWhitespace();
            // ParseValue would refuse the ']' too; testing it here gives a message that names the
            // trailing comma.
            if (Peek() == ']')
            {
                return FailFound(Cursor, "a value (JSON allows no trailing comma)");
            }
        }
    }

    /// Moves the cursor over characters that stand for themselves in a string; stops at a quote, a
    /// backslash, a control character, the end, or (returning false) a byte that is not UTF-8.
    bool SkipPlainCharacters()
    {
        while (!AtEnd())
        {
            const auto Byte = static_cast<unsigned char>(Text[Cursor]);
            if (Byte == '"' || Byte == '\\' || Byte < 0x20)
            {
                return true;
            }
            // ASCII takes the short way, and only longer characters need the full check.
            const size_t Length = Byte < 0x80 ? 1 : Utf8SequenceLength(Text, Cursor);
            if (Length == 0)
            {
                return false;
            }
            Cursor += Length;
        }
        return true;
    }

    /// Reads the string whose opening quote is at the cursor, escapes decoded, into Out.
    bool ParseString(std::string& Out)
    {
        // Kept so that an unterminated string is reported at its opening quote and not at the end
        // of the text, which may be far away.
        const size_t Start = Cursor;
        ++Cursor;
        while (true)
        {
            const size_t RunStart = Cursor;
            const bool bValidUtf8 = SkipPlainCharacters();
            // Plain characters are copied as a whole run, up to the next quote, escape or error.
            Out.append(Text.data() + RunStart, Cursor - RunStart);
            if (!bValidUtf8)
            {
                return Fail(Cursor, EJsonErrorKind::Encoding,
                            "found " + DescribeCharacter(Text, Cursor) + " in a string, expected UTF-8 text");
            }
            if (AtEnd())
            {
                return Fail(Start, EJsonErrorKind::Syntax,
                            "unterminated string, expected '\"' before the end of input");
            }
            const char C = Text[Cursor];
            if (C == '"')
            {
                ++Cursor;
                return true;
            }
            if (C == '\\')
            {
                if (!ParseEscape(Out, Start))
                {
                    return false;
                }
                continue;
            }
            // Only a control character below 0x20 can be left here: the quote, the backslash, the
            // end and bad bytes are handled above.
            return Fail(Cursor, EJsonErrorKind::Syntax,
                        "found " + DescribeCharacter(Text, Cursor) +
                            " in a string, expected it escaped (\\n, \\t, \\u0000 ...)");
        }
    }

    // Decodes one escape with the cursor on the backslash, and leaves the cursor after it.
    bool ParseEscape(std::string& Out, size_t StringStart)
    {
        const size_t EscapeStart = Cursor;
        ++Cursor;
        if (AtEnd())
        {
            return Fail(StringStart, EJsonErrorKind::Syntax,
                        "unterminated string, expected '\"' before the end of input");
        }
        // The cursor now stands after the letter, where ParseHex4 begins; the default case steps
        // back one to show the character.
        const char C = Text[Cursor++];
        switch (C)
        {
        case '"':
        case '\\':
        case '/':
            Out += C;
            return true;
        case 'b':
            Out += '\b';
            return true;
        case 'f':
            Out += '\f';
            return true;
        case 'n':
            Out += '\n';
            return true;
        case 'r':
            Out += '\r';
            return true;
        case 't':
            Out += '\t';
            return true;
        case 'u':
            return ParseUnicodeEscape(Out, EscapeStart);
        default:
            return Fail(EscapeStart, EJsonErrorKind::Syntax,
                        "found '\\' then " + DescribeCharacter(Text, Cursor - 1) +
                            ", expected an escape: \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX");
        }
    }

    /// Reads the four hex digits after "\u".
    bool ParseHex4(uint32_t& Out)
    {
        Out = 0;
        for (int Index = 0; Index < 4; ++Index)
        {
            const char C = Peek();
            // At the end of the text Peek gives '\0', which is no digit, so a short escape fails
            // below.
            uint32_t Digit = 0;
            if (IsDigit(C))
            {
                Digit = static_cast<uint32_t>(C - '0');
            }
            else if (C >= 'a' && C <= 'f')
            {
                Digit = static_cast<uint32_t>(C - 'a' + 10);
            }
            else if (C >= 'A' && C <= 'F')
            {
                Digit = static_cast<uint32_t>(C - 'A' + 10);
            }
            else
            {
                return FailFound(Cursor, "four hex digits after \\u");
            }
            // For "20AC" the value goes 0x2, 0x20, 0x20A, 0x20AC.
            Out = Out * 16 + Digit;
            ++Cursor;
        }
        return true;
    }

    bool ParseUnicodeEscape(std::string& Out, size_t EscapeStart)
    {
        uint32_t Unit = 0;
        if (!ParseHex4(Unit))
        {
            return false;
        }
        // The digits as the author of the text wrote them, upper or lower case; ParseHex4 has made
        // sure that all four are there.
        const std::string Shown = "\\u" + std::string(Text.substr(EscapeStart + 2, 4));
        if (Unit >= 0xDC00 && Unit <= 0xDFFF)
        {
            return Fail(EscapeStart, EJsonErrorKind::Encoding,
                        "found low surrogate " + Shown +
                            " alone, expected a high surrogate \\uD800-\\uDBFF before it");
        }
        if (Unit < 0xD800 || Unit > 0xDBFF)
        {
            AppendUtf8(Out, Unit);
            return true;
        }
        const auto FailUnpaired = [&]
        {
            return Fail(EscapeStart, EJsonErrorKind::Encoding,
                        "found high surrogate " + Shown +
                            " alone, expected a low surrogate \\uDC00-\\uDFFF right after it");
        };
        // The cursor never passes the end of the text, so substr does not throw; at the end it
        // gives an empty piece, which does not match.
        if (Text.substr(Cursor, 2) != "\\u")
        {
            return FailUnpaired();
        }
        Cursor += 2;
        uint32_t Low = 0;
        if (!ParseHex4(Low))
        {
            return false;
        }
        if (Low < 0xDC00 || Low > 0xDFFF)
        {
            return FailUnpaired();
        }
        AppendUtf8(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00));
        return true;
    }

    // Checks the grammar and finds the number's end; ConvertNumber then works out the value. What
    // follows the number is left to the caller, so "12x" in an array fails at the 'x' for want of
    // a comma.
    bool ParseNumber(nlohmann::json& Out)
    {
        const size_t Start = Cursor;
        if (Peek() == '-')
        {
            ++Cursor;
            if (!IsDigit(Peek()))
            {
                return FailFound(Cursor, "a digit after '-'");
            }
        }
        // A zero may stand alone or before '.' or an exponent, but not before another digit. The
        // whole run is passed over first so that the message shows all of "012".
        if (Peek() == '0' && Cursor + 1 < Text.size() && IsDigit(Text[Cursor + 1]))
        {
            while (IsDigit(Peek()))
            {
                ++Cursor;
            }
            return Fail(Start, EJsonErrorKind::Syntax,
                        "found " + Quoted(Text.substr(Start, Cursor - Start)) +
                            ", expected a number without leading zeros");
        }
        const size_t IntegerStart = Cursor;
        while (IsDigit(Peek()))
        {
            ++Cursor;
        }
        // Needed later to tell a number that is too large from one that is too small.
        const size_t IntegerDigits = Cursor - IntegerStart;
        bool bInteger = true;
        if (Peek() == '.')
        {
            bInteger = false;
            ++Cursor;
            if (!IsDigit(Peek()))
            {
                return FailFound(Cursor, "a digit after '.'");
            }
            while (IsDigit(Peek()))
            {
                ++Cursor;
            }
        }
        if (Peek() == 'e' || Peek() == 'E')
        {
            // An exponent makes the value a double even when it is whole: 1e2 is stored as 100.0.
            bInteger = false;
            ++Cursor;
            if (Peek() == '+' || Peek() == '-')
            {
                ++Cursor;
            }
            if (!IsDigit(Peek()))
            {
                return FailFound(Cursor, "a digit in the exponent");
            }
            while (IsDigit(Peek()))
            {
                ++Cursor;
            }
        }
        return ConvertNumber(Out, Text.substr(Start, Cursor - Start), bInteger, IntegerDigits);
    }

    /// Number is well formed by now; only its range can fail.
    bool ConvertNumber(nlohmann::json& Out, std::string_view Number, bool bInteger, size_t IntegerDigits)
    {
        const char* const First = Number.data();
        const char* const Last = First + Number.size();
        if (bInteger)
        {
            std::int64_t Integer = 0;
            // An integer outside 64 bits fails here and goes on as a double, so
            // 9223372036854775808 is kept as a real number.
            const auto Result = std::from_chars(First, Last, Integer);
            if (Result.ec == std::errc{})
            {
                Out = Integer;
                return true;
            }
        }
        double Real = 0.0;
        if (ReadDouble(First, Last, Real))
        {
            Out = Real;
            return true;
        }
        // ReadDouble fails for numbers too large and too small alike; only the large ones are
        // refused.
        if (!IsMagnitudeBelowOne(Number, IntegerDigits))
        {
            // The cursor stands just after the number, so this is the offset of its first
            // character.
            return BeyondRange(Cursor - Number.size(), Number, Out);
        }
        // Closer to zero than the smallest subnormal double: as good as zero, as strtod has it.
        Out = Number.front() == '-' ? -0.0 : 0.0;
        return true;
    }

    /// A number too large for a double: an error, or a finding with an infinity of its sign in its place.
    bool BeyondRange(size_t At, std::string_view Number, nlohmann::json& Out)
    {
        std::string Message =
            "found " + Quoted(Number) + ", expected a finite number (it is beyond the range of a double)";
        if (!Findings)
        {
            return Fail(At, EJsonErrorKind::NotFinite, std::move(Message));
        }
        Out = Number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
        // MaxKept limits the stored findings only. Further numbers beyond the range still become
        // infinities, and parsing goes on.
        if (Findings->Kept.size() < Findings->MaxKept)
        {
            Findings->Kept.push_back({Lines.At(At), std::move(Message), EJsonErrorKind::NotFinite});
        }
        return true;
    }

    /// The nearest double; false when the number is beyond a double's range either way.
    static bool ReadDouble(const char* First, const char* Last, double& Out)
    {
#if defined(__cpp_lib_to_chars)
        return std::from_chars(First, Last, Out).ec == std::errc{};
#else
        // A C++ library without floating-point from_chars (emscripten's libc++): strtod rounds the
        // same way; what from_chars calls out of range is an infinity, or a zero from nonzero digits.
        const std::string Copy(First, Last);
        // strtod needs a terminated string, and the number is a piece of a larger text, hence the
        // copy.
        Out = std::strtod(Copy.c_str(), nullptr);
        if (std::isinf(Out))
        {
            return false;
        }
        const size_t Mark = Copy.find_first_of("eE");
        // A zero is right only when no digit before the exponent is nonzero: "0e-400" passes,
        // "1e-400" is out of range.
        return Out != 0.0 || Copy.substr(0, Mark).find_first_of("123456789") == std::string::npos;
#endif
    }

    /// Whether a number that a double cannot hold was too small rather than too large. Only the
    /// sign of its decimal exponent matters, since a double covers about 1e-324 to 1e308.
    static bool IsMagnitudeBelowOne(std::string_view Number, size_t IntegerDigits)
    {
        // Far beyond any exponent a double reaches, and far from overflowing the sums below.
        constexpr std::int64_t Saturation = std::int64_t{1} << 40;
        const size_t Sign = Number.front() == '-' ? 1 : 0;
        // The power of ten of the first nonzero digit, before the exponent is added. "123e400"
        // gives 2, and 2 + 400 is not below zero: too large. "0.001e-400" gives -3, and -3 - 400
        // is below zero: too small.
        std::int64_t Magnitude = 0;
        if (Number[Sign] != '0')
        {
            Magnitude = std::min(static_cast<std::int64_t>(IntegerDigits), Saturation) - 1;
        }
        else
        {
            // 0.000ddd: the first nonzero digit sits one place further down than the zeros before it.
            const size_t Fraction = Sign + 2;
            // There is a nonzero digit to find, because a number made of zeros is read as zero and
            // does not get this far.
            const size_t FirstNonZero = Number.find_first_not_of('0', Fraction);
            Magnitude = -std::min(static_cast<std::int64_t>(FirstNonZero - Fraction), Saturation) - 1;
        }
        const size_t ExponentMark = Number.find_first_of("eE");
        std::int64_t Exponent = 0;
        if (ExponentMark != std::string_view::npos)
        {
            size_t Digit = ExponentMark + 1;
            const bool bNegative = Number[Digit] == '-';
            if (Number[Digit] == '-' || Number[Digit] == '+')
            {
                ++Digit;
            }
            // Stops once Saturation is reached, so an exponent of any length cannot overflow: one
            // more digit after 2^40 is still far within 64 bits.
            for (; Digit < Number.size() && Exponent < Saturation; ++Digit)
            {
                Exponent = Exponent * 10 + (Number[Digit] - '0');
            }
            Exponent = bNegative ? -Exponent : Exponent;
        }
        // The sign is enough, since numbers near 1 fit a double and are never asked about.
        return Magnitude + Exponent < 0;
    }

    bool ParseWord(nlohmann::json& Out)
    {
        const size_t Start = Cursor;
        // Digits and '_' are taken along so that "true1" is refused as one word instead of being
        // read as true with something after it.
        while (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == '_')
        {
            ++Cursor;
        }
        const std::string_view Word = Text.substr(Start, Cursor - Start);
        // JSON knows these three words in lower case only, so "True" and "NaN" fail below.
        if (Word == "true")
        {
            Out = true;
            return true;
        }
        if (Word == "false")
        {
            Out = false;
            return true;
        }
        if (Word == "null")
        {
            Out = nullptr;
            return true;
        }
        return Fail(Start, EJsonErrorKind::Syntax, "found " + Quoted(Word) + ", expected a value");
    }
};

std::variant<FJsonDocument, FJsonParseError> ParseJsonWithPositions(std::string_view Text)
{
    return FJsonDocumentBuilder(Text, nullptr).Run();
}

std::variant<FJsonDocument, FJsonParseError> ParseJsonWithPositions(std::string_view Text,
                                                                    FJsonNumberFindings& OutFindings)
{
    // Findings are added to what OutFindings already holds, and earlier ones count towards
    // MaxKept. They stay there even when the parse fails later on.
    return FJsonDocumentBuilder(Text, &OutFindings).Run();
}
