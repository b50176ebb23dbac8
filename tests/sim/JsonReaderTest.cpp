/*
 * Checks that JSON parsing yields the right values together with the line, column and byte offset
 * where each begins, and that faults are reported at the right place. Most tests parse a text,
 * unwrap the result with ExpectParsed and then ask the document for places by JSON pointer. That
 * document lives inside the parse result, so the result has to stay in a variable while it is
 * used. The table of valid texts feeds both the test of places and the test of hinted lookups, so
 * a new row is checked by both. Broken texts run as one parameterised test per row, and the
 * remaining tests probe the limits on depth, value count and number range.
 */
#include "sim/io/JsonReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

// Unwraps a parse result. The reference points into Result, so callers that go on to use it must
// keep Result alive. On an error it records a failure and hands back an empty document, so the
// test continues instead of throwing from std::get.
const FJsonDocument& ExpectParsed(const std::variant<FJsonDocument, FJsonParseError>& Result)
{
    if (const auto* Error = std::get_if<FJsonParseError>(&Result))
    {
        ADD_FAILURE() << "unexpected error at " << Error->Pos.Line << ":" << Error->Pos.Column << ": "
                      << Error->Message;
        // Static, so that the returned reference stays valid after the function ends.
        static const FJsonDocument Empty;
        return Empty;
    }
    return std::get<FJsonDocument>(Result);
}

// Counts the value itself and everything below it, but not keys: `{"a": [1, 2]}` gives 4, for the
// object, the array and the two numbers.
size_t CountValues(const nlohmann::json& Value)
{
    size_t Count = 1;
    if (Value.is_structured())
    {
        // Iterating over an object yields its member values, so objects and arrays need no
        // separate handling.
        for (const auto& Child : Value)
        {
            Count += CountValues(Child);
        }
    }
    return Count;
}

/// Every value has exactly one place, its pointer resolves, and the text at the place starts a value
/// of that kind (and a key's place holds its opening quote).
void ExpectPlacesMatchDocument(const FJsonDocument& Document, std::string_view Text)
{
    // With equal counts, rising offsets and pointers that all resolve, no value can be left out or
    // recorded twice. A failed ASSERT leaves only this function; the caller goes on.
    ASSERT_EQ(Document.PlaceCount(), CountValues(Document.Root()));
    size_t PreviousOffset = 0;
    for (size_t Index = 0; Index < Document.PlaceCount(); ++Index)
    {
        const auto [Pointer, Place] = Document.PlaceAt(Index);
        SCOPED_TRACE("pointer '" + Pointer + "'");
        // Places come in text order, and a container's bracket stands before its first child, so
        // offsets rise strictly. The root is exempt because it may start at offset 0, the initial
        // PreviousOffset.
        EXPECT_TRUE(Index == 0 || Place.Value.Offset > PreviousOffset);
        PreviousOffset = Place.Value.Offset;
        // Goes the other way round: the pointer listed for this place must lead back to the same
        // place.
        const std::optional<FSourcePos> Found = Document.Find(Pointer);
        ASSERT_TRUE(Found.has_value());
        EXPECT_EQ(*Found, Place.Value);
        const nlohmann::json::json_pointer Parsed(Pointer);
        // Checked first because at() throws for a pointer the document lacks.
        ASSERT_TRUE(Document.Root().contains(Parsed));
        const nlohmann::json& Value = Document.Root().at(Parsed);
        // Guards the character access on the next line.
        ASSERT_LT(Place.Value.Offset, Text.size());
        const char First = Text[Place.Value.Offset];
        switch (Value.type())
        {
        case nlohmann::json::value_t::object:
            EXPECT_EQ(First, '{');
            break;
        case nlohmann::json::value_t::array:
            EXPECT_EQ(First, '[');
            break;
        case nlohmann::json::value_t::string:
            EXPECT_EQ(First, '"');
            break;
        case nlohmann::json::value_t::boolean:
            EXPECT_EQ(First, Value.get<bool>() ? 't' : 'f');
            break;
        case nlohmann::json::value_t::null:
            EXPECT_EQ(First, 'n');
            break;
        // What remains are nlohmann's three number types, signed, unsigned and floating, which all
        // start with a minus or a digit.
        default:
            EXPECT_TRUE(First == '-' || (First >= '0' && First <= '9')) << First;
        }
        // The root has no parent, so emptiness is tested before the parent is looked up. Array
        // elements have an array as parent and therefore no key.
        const bool bIsMember = !Parsed.empty() && Document.Root().at(Parsed.parent_pointer()).is_object();
        EXPECT_EQ(Place.Key.has_value(), bIsMember);
        if (Place.Key)
        {
            EXPECT_EQ(Text[Place.Key->Offset], '"');
            EXPECT_LT(Place.Key->Offset, Place.Value.Offset);
        }
    }
}

struct FExpectedPlace
{
    const char* Pointer;
    // Line, column and offset. Lines and columns count from 1, the offset counts bytes from 0.
    FSourcePos Value;
    /// Where KeyPos should point; for an array element or the root, the value itself.
    int KeyLine = 0;
    // Read only when KeyLine is set. Real lines start at 1, so a KeyLine of 0 can stand for "same
    // as the value".
    int KeyColumn = 0;
};

struct FValidCase
{
    const char* Name;
    std::string Text;
    // A selection that pins exact numbers; ExpectPlacesMatchDocument covers the values not listed.
    std::vector<FExpectedPlace> Places;
};

// Built on the first call and shared by the tests that loop over it.
const std::vector<FValidCase>& ValidCases()
{
    static const std::vector<FValidCase> Cases = {
        {"NestedLevel",
         "{\n"
         "  \"actors\": [\n"
         "    {\"name\": \"A\"},\n"
         "    {\"name\": \"B\", \"properties\": {\"NearbyNodes\": [\"A\", null]}}\n"
         "  ]\n"
         "}\n",
         {{"", {1, 1, 0}, 1, 1},
          {"/actors", {2, 13, 14}, 2, 3},
          {"/actors/0", {3, 5, 20}, 3, 5},
          {"/actors/0/name", {3, 14, 29}, 3, 6},
          {"/actors/1/properties", {4, 33, 67}, 4, 19},
          {"/actors/1/properties/NearbyNodes/0", {4, 50, 84}, 4, 50},
          {"/actors/1/properties/NearbyNodes/1", {4, 55, 89}, 4, 55}}},
        {"KeysNeedingEscapes",
         R"({"a/b": 1, "m~n": 2, "": 3, "~1": 4})",
         {{"/a~1b", {1, 9, 8}, 1, 2},
          {"/m~0n", {1, 19, 18}, 1, 12},
          {"/", {1, 26, 25}, 1, 22},
          {"/~01", {1, 35, 34}, 1, 29}}},
        {"ColumnsCountCodePoints",
         "{\"\xC3\xA9\xC3\xA9\": \"\xF0\x9F\x98\x80\", \"x\": 1}",
         {{"/\xC3\xA9\xC3\xA9", {1, 8, 9}, 1, 2}, {"/x", {1, 18, 22}, 1, 13}}},
        {"CrLfAndTabs",
         "{\r\n\t\"a\":\t1,\r\n\t\"b\": [true]\r\n}",
         {{"/a", {2, 7, 9}, 2, 2}, {"/b/0", {3, 8, 20}, 3, 8}}},
        {"LoneCarriageReturns", "[\r1,\r\r2]", {{"/0", {2, 1, 2}}, {"/1", {4, 1, 6}}}},
        {"ByteOrderMarkTakesNoColumn",
         "\xEF\xBB\xBF{\"a\":-1.5e3}",
         {{"", {1, 1, 3}}, {"/a", {1, 6, 8}, 1, 2}}},
        {"EscapedKeyAndValue", R"({"\u00e9\n": "\ud83d\ude00"})", {{"/\xC3\xA9\n", {1, 14, 13}, 1, 2}}},
        {"ScalarRoot", "  \n  false  \n", {{"", {2, 3, 5}}}},
    };
    return Cases;
}

TEST(JsonReaderTest, RecordsThePlaceOfEachValue)
{
    for (const FValidCase& Case : ValidCases())
    {
        SCOPED_TRACE(Case.Name);
        // Kept in a variable because Document refers into it.
        const auto Result = ParseJsonWithPositions(Case.Text);
        const FJsonDocument& Document = ExpectParsed(Result);
        // nlohmann's own parser is the second opinion on the values. Its == compares numbers
        // across integer types, so only the values have to agree here; DecodesValues checks types.
        EXPECT_EQ(Document.Root(), nlohmann::json::parse(Case.Text));
        ExpectPlacesMatchDocument(Document, Case.Text);
        for (const FExpectedPlace& Expected : Case.Places)
        {
            SCOPED_TRACE(std::string("pointer '") + Expected.Pointer + "'");
            const std::optional<FSourcePos> Found = Document.Find(Expected.Pointer);
            ASSERT_TRUE(Found.has_value());
            EXPECT_EQ(Found->Line, Expected.Value.Line);
            EXPECT_EQ(Found->Column, Expected.Value.Column);
            EXPECT_EQ(Found->Offset, Expected.Value.Offset);
            const FSourcePos Key = Document.KeyPos(Expected.Pointer);
            // Without an expected key, KeyPos must fall back to the value's own place.
            EXPECT_EQ(Key.Line, Expected.KeyLine == 0 ? Expected.Value.Line : Expected.KeyLine);
            EXPECT_EQ(Key.Column, Expected.KeyLine == 0 ? Expected.Value.Column : Expected.KeyColumn);
        }
    }
}

TEST(JsonReaderTest, KeepsLineCountAcrossManyLines)
{
    // Enough lines for a count that drifts by one somewhere to show at the later items.
    constexpr int Count = 2000;
    std::string Text = "{\"items\": [\n";
    for (int Index = 0; Index < Count; ++Index)
    {
        Text += "  {\"x\": " + std::to_string(Index) + "}" + (Index + 1 < Count ? ",\n" : "\n");
    }
    Text += "]}";
    const auto Result = ParseJsonWithPositions(Text);
    const FJsonDocument& Document = ExpectParsed(Result);
    for (const int Index : {0, 1, 999, Count - 1})
    {
        const std::string Pointer = "/items/" + std::to_string(Index) + "/x";
        const FSourcePos Pos = Document.PosOrNearest(Pointer);
        EXPECT_EQ(Pos.Line, Index + 2) << Pointer;
        EXPECT_EQ(Pos.Column, 9) << Pointer;
    }
}

/// Members and elements beyond the few entries a lookup scans, keys that begin alike, empty keys, and
/// values nested in both.
std::string WideDocument()
{
    std::string Text = "{\"list\": [";
    for (int Index = 0; Index < 150; ++Index)
    {
        // The key `a~1b` looks like an escaped slash but is literal text, so its pointer has to
        // spell it `a~01b`. The empty key inside an empty key gives a pointer that ends in two
        // slashes.
        Text += (Index ? ", " : "") + std::string("{\"a\": [") + std::to_string(Index) +
                ", [true]], \"ab\": {}, " + "\"a~1b\": null, \"\": {\"\": " + std::to_string(Index) + "}}";
    }
    Text += "], \"wide\": {";
    for (int Index = 0; Index < 200; ++Index)
    {
        // Names such as k1, k10 and k100 begin alike, so a lookup that compared only the beginning
        // would stop at the wrong member.
        Text += (Index ? ", " : "") + ("\"k" + std::to_string(Index) + "\": [[1], {\"z\": 2}]");
    }
    // The keys "l", "list" and "list2" do the same at the top level, here with values of different
    // kinds.
    return Text + "}, \"list2\": [[], [[]]], \"l\": 0}";
}

void ExpectSamePlace(const std::optional<FJsonValuePlace>& Hinted,
                     const std::optional<FJsonValuePlace>& Plain)
{
    // Leaves the function when only one of the two is present, so Hinted can be dereferenced
    // below.
    ASSERT_EQ(Hinted.has_value(), Plain.has_value());
    if (Plain)
    {
        EXPECT_EQ(Hinted->Value, Plain->Value);
        EXPECT_EQ(Hinted->Key, Plain->Key);
    }
}

// A reader asks for places in the order of the file; a lookup that starts where the last one ended gives
// what a lookup from the root gives, in any order, for pointers the document has and for those it lacks.
TEST(JsonReaderTest, LookupsNearTheLastFindWhatLookupsFromTheRootFind)
{
    std::vector<std::string> Texts = {WideDocument()};
    for (const FValidCase& Case : ValidCases())
    {
        Texts.push_back(Case.Text);
    }
    for (const std::string& Text : Texts)
    {
        SCOPED_TRACE(Text.substr(0, 60));
        const auto Result = ParseJsonWithPositions(Text);
        const FJsonDocument& Document = ExpectParsed(Result);
        std::vector<std::string> InTextOrder;
        for (size_t Index = 0; Index < Document.PlaceCount(); ++Index)
        {
            const std::string Pointer = Document.PlaceAt(Index).Pointer;
            InTextOrder.push_back(Pointer);
            // Tried below every value, whatever its kind. Some do exist, such as "/0" below a
            // filled array; that does no harm, since the expectation is whatever the plain lookup
            // gives.
            for (const char* Lacking : {"/missing", "/0", "/", "/a/b", "/k1x"})
            {
                InTextOrder.push_back(Pointer + Lacking);
            }
            // A missing sibling, so that the lookup has to leave the current value and search its
            // parent. The root has no parent and yields "/zz".
            InTextOrder.push_back(std::string(JsonPointerParent(Pointer).value_or("")) + "/zz");
        }
        // Not empty and without a leading slash, so not a valid pointer at all.
        InTextOrder.push_back("no slash");
        std::vector<std::string> Reversed(InTextOrder.rbegin(), InTextOrder.rend());
        std::vector<std::string> Shuffled = InTextOrder;
        // The fixed seed lets a failing order be repeated with the same standard library.
        std::shuffle(Shuffled.begin(), Shuffled.end(), std::mt19937(7));
        for (const std::vector<std::string>* Order : {&InTextOrder, &Reversed, &Shuffled})
        {
            // One hint per order, carried through all pointers and all three kinds of lookup, so
            // that each may start from what a different kind left behind.
            FJsonLookupHint Hint;
            for (const std::string& Pointer : *Order)
            {
                SCOPED_TRACE("pointer '" + Pointer + "'");
                ExpectSamePlace(Document.FindPlace(Pointer, Hint), Document.FindPlace(Pointer));
                EXPECT_EQ(Document.PosOrNearest(Pointer, Hint), Document.PosOrNearest(Pointer));
                EXPECT_EQ(Document.KeyPos(Pointer, Hint), Document.KeyPos(Pointer));
            }
        }
    }
}

TEST(JsonReaderTest, DecodesValues)
{
    using nlohmann::json;
    struct FCase
    {
        const char* Text;
        json Expected;
    };
    // An integer one above the 64-bit signed maximum turns into a double, while "-0" stays an
    // integer. 1e-400 is too small for a double and reads as zero, not as an error. The last case
    // has 34 digits before e275, which makes about 1.8e308, just inside the range: digits and
    // exponent must be judged together.
    const FCase Cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("a\u0000b")", std::string("a\0b", 3)},
        {"\"\xF4\x8F\xBF\xBF\x7F\"", "\xF4\x8F\xBF\xBF\x7F"},
        {"9223372036854775807", json(std::int64_t{9223372036854775807})},
        {"-9223372036854775808", json(std::numeric_limits<std::int64_t>::min())},
        {"9223372036854775808", json(9223372036854775808.0)},
        {"-0", json(std::int64_t{0})},
        {"1E+2", json(100.0)},
        {"0.5e-1", json(0.05)},
        {"1e-400", json(0.0)},
        {"-1e-400", json(-0.0)},
        {"1797693134862315708145274537202682e275", json(1.797693134862315708e308)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        const auto Result = ParseJsonWithPositions(Case.Text);
        const FJsonDocument& Document = ExpectParsed(Result);
        EXPECT_EQ(Document.Root(), Case.Expected);
        // nlohmann's == holds between 0 and 0.0, so the type is compared separately to tell
        // integers from doubles.
        EXPECT_EQ(Document.Root().type(), Case.Expected.type());
    }
}

struct FBrokenCase
{
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* Name;
    std::string Text;
    int Line;
    int Column;
    // A part of the message that must occur in it, not the whole text.
    const char* Message;
    EJsonErrorKind Kind = EJsonErrorKind::Syntax;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const FBrokenCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class JsonReaderErrorTest : public testing::TestWithParam<FBrokenCase>
{
};

TEST_P(JsonReaderErrorTest, ReportsWhereAndWhat)
{
    const FBrokenCase& Case = GetParam();
    const auto Result = ParseJsonWithPositions(Case.Text);
    const auto* Error = std::get_if<FJsonParseError>(&Result);
    // Stops here when the text parsed, since the checks below dereference the error.
    ASSERT_NE(Error, nullptr) << "parsed, expected an error";
    EXPECT_EQ(Error->Pos.Line, Case.Line) << Error->Message;
    EXPECT_EQ(Error->Pos.Column, Case.Column) << Error->Message;
    EXPECT_NE(Error->Message.find(Case.Message), std::string::npos) << Error->Message;
    EXPECT_EQ(Error->Kind, Case.Kind) << Error->Message;
}

// Closed arrays inside each other: Nested(3) is `[[[]]]`.
std::string Nested(int Depth)
{
    return std::string(static_cast<size_t>(Depth), '[') + std::string(static_cast<size_t>(Depth), ']');
}

/// Unclosed: the depth check comes before anything could be missing.
std::string ArraysThenObjects(int Arrays, int Objects)
{
    std::string Text(static_cast<size_t>(Arrays), '[');
    for (int Index = 0; Index < Objects; ++Index)
    {
        // Five characters for each level, which the expected column of "TooDeepThroughObjects"
        // relies on.
        Text += "{\"k\":";
    }
    return Text;
}

// Most errors point at the first character that does not fit: "[1.]" fails at the bracket in
// column 4. Some point at the start of the whole item instead: a number with leading zeros or out
// of range, an unterminated string at its opening quote, a lone surrogate at its backslash. A
// duplicate key is reported at its second occurrence, and the message names the first. In
// "TooDeepThroughObjects", 200 arrays and 56 objects fill the 256 levels, so the next brace, at
// column 200 + 56 * 5 + 1 = 481, is one too deep.
const FBrokenCase BrokenCases[] = {
    {"Empty", "", 1, 1, "found end of input, expected a value"},
    {"OnlySpace", " \n ", 2, 2, "found end of input, expected a value"},
    {"MissingValue", "{\"a\": }", 1, 7, "found '}', expected a value"},
    {"TrailingCommaInArray", "[1,]", 1, 4, "found ']', expected a value (JSON allows no trailing comma)"},
    {"TrailingCommaInObject", "{\"a\":1,\n}", 2, 1, "found '}', expected a string key (JSON allows no"},
    {"LineComment", "// level\n{}", 1, 1, "found '/', expected a value (JSON has no comments)"},
    {"BlockCommentAfterValue", "{\"a\":1 /* x */}", 1, 8, "expected ',' or '}' (JSON has no comments)"},
    {"LeadingZero", "[01]", 1, 2, "found '01', expected a number without leading zeros"},
    {"NegativeLeadingZero", "[-007]", 1, 2, "found '-007', expected a number without leading zeros"},
    {"MinusAlone", "[-]", 1, 3, "found ']', expected a digit after '-'"},
    {"NoFraction", "[1.]", 1, 4, "found ']', expected a digit after '.'"},
    {"NoExponent", "[1e+]", 1, 5, "found ']', expected a digit in the exponent"},
    {"PlusSign", "[+1]", 1, 2, "found '+', expected a value"},
    {"Overflow", "{\"x\": 1e999}", 1, 7, "found '1e999', expected a finite number",
     EJsonErrorKind::NotFinite},
    {"NegativeOverflow", "[0, -2.5E+400]", 1, 5, "expected a finite number", EJsonErrorKind::NotFinite},
    {"LongIntegerOverflow", "[1" + std::string(400, '0') + "]", 1, 2, "expected a finite number",
     EJsonErrorKind::NotFinite},
    {"ManyDigitsThenSmallExponent", "[1" + std::string(400, '0') + "e-50]", 1, 2, "expected a finite number",
     EJsonErrorKind::NotFinite},
    {"UnterminatedString", "[\"abc", 1, 2, "unterminated string"},
    {"UnterminatedAfterBackslash", "[\"abc\\", 1, 2, "unterminated string"},
    {"RawLineBreakInString", "{\n  \"name\": \"abc\n\"}", 2, 15,
     "found control character U+000A in a string, expected it escaped"},
    {"RawTabInString", "\"a\tb\"", 1, 3, "found control character U+0009 in a string"},
    {"BadEscape", "\"\\x\"", 1, 2, "found '\\' then 'x', expected an escape"},
    {"ShortUnicodeEscape", "\"\\u12G4\"", 1, 6, "found 'G', expected four hex digits after \\u"},
    {"HighSurrogateAlone", "\"\\ud83d\"", 1, 2, "found high surrogate \\ud83d alone",
     EJsonErrorKind::Encoding},
    {"HighSurrogateThenNonSurrogate", "\"\\uD83D\\u0041\"", 1, 2, "found high surrogate \\uD83D alone",
     EJsonErrorKind::Encoding},
    {"LowSurrogateAlone", "\"x\\uDE00\"", 1, 3, "found low surrogate \\uDE00 alone",
     EJsonErrorKind::Encoding},
    {"InvalidUtf8Byte", "[\"ok\", \"\xFF\"]", 1, 9, "found byte 0xFF in a string, expected UTF-8 text",
     EJsonErrorKind::Encoding},
    {"OverlongUtf8", "\"\xC0\xAF\"", 1, 2, "found byte 0xC0", EJsonErrorKind::Encoding},
    {"EncodedSurrogateUtf8", "\"\xED\xA0\x80\"", 1, 2, "found byte 0xED", EJsonErrorKind::Encoding},
    {"TruncatedUtf8", "\"\xE2\x82\"", 1, 2, "found byte 0xE2", EJsonErrorKind::Encoding},
    {"AboveUnicodeUtf8", "\"\xF4\x90\x80\x80\"", 1, 2, "found byte 0xF4", EJsonErrorKind::Encoding},
    {"DuplicateKey", "{\"a\": 1,\n \"b\": 2, \"a\": 3}", 2, 10,
     "found duplicate key \"a\", expected each key once per object (first at 1:2)",
     EJsonErrorKind::DuplicateKey},
    {"DuplicateKeyWithNestedNamesake", "{\"a\": {\"a\": 1},\n \"a\": 2}", 2, 2, "(first at 1:2)",
     EJsonErrorKind::DuplicateKey},
    {"DuplicateKeySpelledWithEscape", "{\"a\":{\"k\":1,\"\\u006b\":2}}", 1, 13, "found duplicate key \"k\"",
     EJsonErrorKind::DuplicateKey},
    {"TrailingText", "[1] x", 1, 5, "found 'x', expected end of input"},
    {"SecondDocument", "{}\n{}", 2, 1, "found '{', expected end of input"},
    {"MissingColon", "{\"a\" 1}", 1, 6, "found '1', expected ':' after the key"},
    {"UnquotedKey", "{a: 1}", 1, 2, "found 'a', expected a string key or '}'"},
    {"SingleQuotes", "['a']", 1, 2, "found \"'\", expected a value"},
    {"MisspelledLiteral", "[tru]", 1, 2, "found 'tru', expected a value"},
    {"LiteralRunOn", "[nullx]", 1, 2, "found 'nullx', expected a value"},
    {"NotANumber", "{\"x\": NaN}", 1, 7, "found 'NaN', expected a value"},
    {"MissingCommaInArray", "[1 2]", 1, 4, "found '2', expected ',' or ']'"},
    {"MissingCommaInObject", "{\"a\":1 \"b\":2}", 1, 8, "found '\"', expected ',' or '}'"},
    {"ColumnAfterMultibyte", "[\"\xC3\xA9\xC3\xA9\", x]", 1, 8, "found 'x', expected a value"},
    {"LoneCarriageReturnLines", "[\r1,\rx]", 3, 1, "found 'x', expected a value"},
    {"ControlCharacterOutsideString", "\x01", 1, 1, "found control character U+0001, expected a value"},
    {"ByteOrderMarkThenError", "\xEF\xBB\xBF]", 1, 1, "found ']', expected a value"},
    {"NonAsciiOutsideString", "[\xC3\xA9]", 1, 2, "found '\xC3\xA9', expected a value"},
    {"TooDeep", Nested(JsonMaxDepth + 1), 1, JsonMaxDepth + 1, "nested deeper than 256",
     EJsonErrorKind::TooDeep},
    {"TooDeepThroughObjects", ArraysThenObjects(200, 60), 1, 200 + 56 * 5 + 1, "nested deeper than 256",
     EJsonErrorKind::TooDeep},
};

// Names each instance after its row instead of its index, so a failure can be found in the table
// and run alone.
INSTANTIATE_TEST_SUITE_P(Broken, JsonReaderErrorTest, testing::ValuesIn(BrokenCases),
                         [](const testing::TestParamInfo<FBrokenCase>& Info) { return Info.param.Name; });

TEST(JsonReaderTest, AcceptsNestingUpToTheLimit)
{
    // The row "TooDeep" has one level more and must fail, so the two together pin the limit
    // exactly.
    const std::string Text = Nested(JsonMaxDepth);
    const auto Result = ParseJsonWithPositions(Text);
    const FJsonDocument& Document = ExpectParsed(Result);
    std::string Deepest;
    // Starts at 1 because the root is already the first level: for `[[[]]]` the innermost array is
    // "/0/0". Every level adds one bracket, so the column equals the depth.
    for (int Level = 1; Level < JsonMaxDepth; ++Level)
    {
        Deepest += "/0";
    }
    const std::optional<FSourcePos> Pos = Document.Find(Deepest);
    ASSERT_TRUE(Pos.has_value());
    EXPECT_EQ(Pos->Column, JsonMaxDepth);
}

TEST(JsonReaderTest, RefusesMoreValuesThanTheLimitAtTheFirstOneBeyond)
{
    // The root and JsonMaxValues - 1 elements fit: the next element is one too many.
    std::string Text = "[";
    Text.reserve(2 * JsonMaxValues + 2);
    // Writes JsonMaxValues elements, and the line after the loop adds another, so the text goes on
    // past the element that must be refused.
    for (size_t Index = 0; Index < JsonMaxValues; ++Index)
    {
        Text += "0,";
    }
    Text += "0]";
    const auto Result = ParseJsonWithPositions(Text);
    // Checked first because std::get throws when the result holds a document.
    ASSERT_TRUE(std::holds_alternative<FJsonParseError>(Result));
    const FJsonParseError& Error = std::get<FJsonParseError>(Result);
    EXPECT_EQ(Error.Kind, EJsonErrorKind::TooLarge);
    EXPECT_EQ(Error.Pos.Line, 1);
    // Element i, counted from 0, is at column 2 + 2 * i, as each takes a digit and a comma. The
    // root uses up one value, so element JsonMaxValues - 1 is the first beyond the limit.
    EXPECT_EQ(Error.Pos.Column, static_cast<int>(2 + 2 * (JsonMaxValues - 1)));
    EXPECT_EQ(Error.Message, "found more than 8388608 values, expected at most 8388608 in a document of " +
                                 std::to_string(Text.size()) + " bytes (a level holds about 15 per actor)");
}

TEST(JsonReaderTest, PosOrNearestFallsBackToTheClosestValue)
{
    const std::string Text = "{\"actors\": [{\"name\": \"A\"}]}";
    const auto Result = ParseJsonWithPositions(Text);
    const FJsonDocument& Document = ExpectParsed(Result);
    struct FCase
    {
        const char* Pointer;
        int Column;
    };
    // A missing step falls back to the deepest value that exists: "/actors/0/location/x" gives the
    // object at column 13, "/actors/7" the array at column 12, and "/nothing/here" the root.
    const FCase Cases[] = {
        {"/actors/0/name", 22},
        {"/actors/0/location/x", 13},
        {"/actors/7", 12},
        {"/nothing/here", 1},
        {"", 1},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Document.PosOrNearest(Case.Pointer).Column, Case.Column) << Case.Pointer;
    }
    // Find does not fall back. An index with a leading zero, a trailing slash (which asks for an
    // empty key), a missing first slash, another letter case and "-" for the position past the end
    // all find nothing.
    for (const char* Absent :
         {"/actors/0/location", "/actors/00", "/actors/0/", "actors", "/Actors", "/actors/-"})
    {
        EXPECT_FALSE(Document.Find(Absent).has_value()) << Absent;
    }
    EXPECT_EQ(Document.KeyPos("/actors/0/name").Column, 14);
}

TEST(JsonReaderTest, PointerHelpersEscapeAndClimb)
{
    EXPECT_EQ(JsonPointerAppend("", "actors"), "/actors");
    EXPECT_EQ(JsonPointerAppend("/actors", size_t{3}), "/actors/3");
    // Both special characters occur in one key: the slash becomes ~1 and the tilde ~0, and the
    // tilde of the new ~1 must not be escaped again.
    EXPECT_EQ(JsonPointerAppend("/a", "b/c~d"), "/a/b~1c~0d");
    // An empty key still adds its slash, or the result would point at the parent itself.
    EXPECT_EQ(JsonPointerAppend("/a", ""), "/a/");
    EXPECT_EQ(JsonPointerParent("/a/b~1c"), "/a");
    // The empty string is the root's pointer, a valid parent. Only the root itself has none, which
    // is how a climb knows where to stop.
    EXPECT_EQ(JsonPointerParent("/a"), "");
    EXPECT_EQ(JsonPointerParent(""), std::nullopt);
}

} // namespace

// A number beyond a double's range, asked for as a finding, does not stop the reading: the value is
// an infinity of its sign, the finding has the number's place, and later faults still stop it.
TEST(JsonReaderTest, ReadsPastNumbersBeyondADoubleWhenAskedFor)
{
    const std::string Text = "[1e999,\n -1e999, {\"a\": 2e400}, 3]";
    FJsonNumberFindings Findings;
    const auto Result = ParseJsonWithPositions(Text, Findings);
    const FJsonDocument& Document = ExpectParsed(Result);
    // Asserted because indexing a const array past its end is undefined.
    ASSERT_EQ(Document.Root().size(), 4u);
    EXPECT_EQ(Document.Root()[0].get<double>(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Document.Root()[1].get<double>(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Document.Root()[3], 3);
    // Line, column and offset of the three numbers. The second line starts at offset 8, so its
    // number at column 2 has offset 9, and the one inside the object, at column 16, has offset 23.
    const std::vector<FSourcePos> Expected = {{1, 2, 1}, {2, 2, 9}, {2, 16, 23}};
    ASSERT_EQ(Findings.Kept.size(), Expected.size());
    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        EXPECT_EQ(Findings.Kept[Index].Pos, Expected[Index]) << Index;
        EXPECT_EQ(Findings.Kept[Index].Kind, EJsonErrorKind::NotFinite);
    }
    EXPECT_EQ(Findings.Kept[1].Message,
              "found '-1e999', expected a finite number (it is beyond the range of a double)");

    FJsonNumberFindings FirstOnly;
    // Caps how many findings are stored, not how many numbers are read past: the text still parses
    // to its end, and the first finding is the one kept.
    FirstOnly.MaxKept = 1;
    ExpectParsed(ParseJsonWithPositions(Text, FirstOnly));
    ASSERT_EQ(FirstOnly.Kept.size(), 1u);
    EXPECT_EQ(FirstOnly.Kept[0].Pos, Expected[0]);

    FJsonNumberFindings BeforeTheError;
    const auto Broken = ParseJsonWithPositions("[1e999, 1e999,]", BeforeTheError);
    ASSERT_TRUE(std::holds_alternative<FJsonParseError>(Broken));
    EXPECT_EQ(std::get<FJsonParseError>(Broken).Kind, EJsonErrorKind::Syntax);
    // The findings are the caller's object, so those gathered before the trailing comma stopped
    // the parse are still there.
    EXPECT_EQ(BeforeTheError.Kept.size(), 2u);
}

// A long text holds values in proportion to its length, so that a level of a million waypoints
// (about 150 MB, 15 values and 150 bytes a waypoint) reads, while a text of two-byte values is still
// refused long before its tables outgrow it.
TEST(JsonReaderTest, ALongTextHoldsValuesInProportionToItsLength)
{
    // Where AtLeast equals AtMost the limit is pinned exactly: short texts all get JsonMaxValues.
    // For 150 million bytes it must lie between 15 million, which a million waypoints need, and 25
    // million, one value per six bytes. Two-byte values would make 75 million in such a text and
    // are refused.
    const struct
    {
        size_t TextSize;
        size_t AtLeast;
        size_t AtMost;
    } Cases[] = {
        {0, JsonMaxValues, JsonMaxValues},
        {2 * JsonMaxValues, JsonMaxValues, JsonMaxValues},
        {150'000'000, 15'000'000, 150'000'000 / 6},
        {JsonMaxTextSize, JsonMaxTextSize / 10, JsonMaxTextSize / 6},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.TextSize);
        EXPECT_GE(JsonMaxValuesFor(Case.TextSize), Case.AtLeast);
        EXPECT_LE(JsonMaxValuesFor(Case.TextSize), Case.AtMost);
    }
}
