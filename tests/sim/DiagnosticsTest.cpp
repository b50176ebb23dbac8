/*
 * Pins down how findings about a level are worded, ordered, capped and shown. Findings built by
 * hand go through Format and FormatWithSource, whose text is compared with what is expected, or
 * through FDiagnosticSink, which is filled out of order and read back sorted. The last tests cover
 * helpers for messages: the nearest known name for a misspelt one, and quoting that shortens names
 * and escapes control characters. No level is read; the tests make up the places themselves.
 */
#include "sim/level/Diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
FLevelSourceRef At(size_t Offset, std::string Pointer = "")
{
    return {FSourcePos{1, static_cast<int>(Offset) + 1, Offset}, std::move(Pointer)};
}

// Reduces findings to their places, so that a whole order can be compared at once.
std::vector<size_t> Offsets(const std::vector<FLevelDiagnostic>& Diagnostics)
{
    std::vector<size_t> Result;
    for (const FLevelDiagnostic& Diagnostic : Diagnostics)
    {
        Result.push_back(Diagnostic.Where.Pos.Offset);
    }
    return Result;
}

struct FFormatCase
{
    EDiagnosticSeverity Severity;
    int Line;
    const char* Pointer;
    const char* Actor;
    const char* Message;
    const char* Hint;
    const char* Expected;
};

// The hint closes the message's own parenthesis or gets one; the place and the context name only what
// is known.
TEST(DiagnosticsTest, FormatsOneLinePerFinding)
{
    const FFormatCase Cases[] = {
        {EDiagnosticSeverity::Error, 3, "/actors/0/class", "A",
         "found \"X\", expected a class (no class is named \"X\")", "did you mean \"Y\"?",
         "a.json:3:5: error: found \"X\", expected a class (no class is named \"X\"; did you mean \"Y\"?) "
         "(/actors/0/class, actor A)"},
        {EDiagnosticSeverity::Error, 3, "/actors/0/properties/Gaol", "", "found unknown property \"Gaol\"",
         "did you mean \"Goal\"?",
         "a.json:3:5: error: found unknown property \"Gaol\" (did you mean \"Goal\"?) "
         "(/actors/0/properties/Gaol)"},
        {EDiagnosticSeverity::Warning, 3, "", "P1", "found no Player", "",
         "a.json:3:5: warning: found no Player (actor P1)"},
        {EDiagnosticSeverity::Note, 3, "/step", "", "the step is here", "",
         "a.json:3:5: note: the step is here (/step)"},
        {EDiagnosticSeverity::Error, 0, "", "", "cannot open: No such file or directory", "",
         "a.json: error: cannot open: No such file or directory"},
    };
    for (const FFormatCase& Case : Cases)
    {
        FLevelDiagnostic Diagnostic;
        Diagnostic.Severity = Case.Severity;
        Diagnostic.File = "a.json";
        Diagnostic.Where = {FSourcePos{Case.Line, 5, 40}, Case.Pointer};
        Diagnostic.Actor = Case.Actor;
        Diagnostic.Message = Case.Message;
        Diagnostic.Hint = Case.Hint;
        EXPECT_EQ(Diagnostic.Format(), Case.Expected);
    }
}

TEST(DiagnosticsTest, SinkSortsByPlaceKeepingTheOrderOfAddingAmongEquals)
{
    FDiagnosticSink Sink("a.json");
    // Added last place first, with two findings sharing offset 10. Sorting has to keep those two
    // in the order they were added, the error before the note.
    Sink.Add(EDiagnosticSeverity::Warning, At(30), "", "third");
    Sink.Error(At(10), "", "first");
    Sink.Add(EDiagnosticSeverity::Note, At(10), "", "second");
    const std::vector<FLevelDiagnostic> Sorted = Sink.Sorted();
    ASSERT_EQ(Sorted.size(), 3u);
    EXPECT_EQ(Sorted[0].Message, "first");
    EXPECT_EQ(Sorted[1].Message, "second");
    EXPECT_EQ(Sorted[2].Message, "third");
    EXPECT_EQ(Sorted[2].File, "a.json");
    EXPECT_TRUE(Sink.HasErrors());

    FDiagnosticSink Warnings("b.json");
    Warnings.Add(EDiagnosticSeverity::Warning, At(1), "", "only a warning");
    EXPECT_FALSE(Warnings.HasErrors());
}

// A flood, added last place first, keeps the first places of the file whatever the order of adding,
// and one error after them says the rest are not shown.
TEST(DiagnosticsTest, SinkCapsAFloodAtTheFirstPlacesOfTheFile)
{
    constexpr size_t Cap = 5;
    // At the cap, one over it and far over it: five findings must come back untouched, while six
    // already bring the closing error.
    for (const size_t Count : {Cap, Cap + 1, size_t{1000}})
    {
        SCOPED_TRACE(Count);
        FDiagnosticSink Sink("flood.json", Cap);
        // Tests Index before lowering it, so 5 findings run from 4 down to 0. A plain Index >= 0
        // would hold for ever, as size_t is unsigned.
        for (size_t Index = Count; Index-- > 0;)
        {
            Sink.Add(EDiagnosticSeverity::Warning, At(Index), "", "fault " + std::to_string(Index),
                     "did you mean?");
        }
        const std::vector<FLevelDiagnostic> Sorted = Sink.Sorted();
        if (Count <= Cap)
        {
            EXPECT_EQ(Offsets(Sorted), (std::vector<size_t>{0, 1, 2, 3, 4}));
            continue;
        }
        // Six entries for a cap of 5: faults 0 to 4, then the closing error, which stands at
        // offset 5, the place of the first fault left out.
        EXPECT_EQ(Offsets(Sorted), (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(Sorted[4].Message, "fault 4");
        EXPECT_EQ(Sorted.back().Severity, EDiagnosticSeverity::Error);
        EXPECT_EQ(Sorted.back().Text(), "found more than 5 faults, expected fewer: the rest are not shown");
    }
}

// The line a finding points at, as a terminal shows it: the caret stands under the column, which counts
// code points (a tab is one, and is kept so that the caret lines up however wide tabs are).
struct FExcerptCase
{
    const char* What;
    const char* Text;
    /// The finding's place: Line, Column and the byte Offset in Text.
    int Line;
    int Column;
    size_t Offset;
    /// What follows the finding's own line; "" for nothing.
    const char* Excerpt;
};

// Column and Offset part where earlier lines or wider letters come before the place. In the CRLF
// row the x is at column 8 but offset 10, after the 3 bytes of the first line; behind two letters
// of two bytes each, column 8 is offset 9. Line ten widens the gutter, and the caret's line must
// be padded to match.
const FExcerptCase ExcerptCases[] = {
    {"first line", "{\"a\": 1}", 1, 7, 6, " 1 | {\"a\": 1}\n   |       ^"},
    {"a later line, CRLF", "{\r\n  \"a\": x\r\n}", 2, 8, 10, " 2 |   \"a\": x\n   |        ^"},
    {"a tab before the column", "{\n\t\"a\": x}", 2, 7, 8, " 2 | \t\"a\": x}\n   | \t     ^"},
    {"two-byte letters before the column", "{\"\xc3\xa9\xc3\xa9\": x}", 1, 8, 9,
     " 1 | {\"\xc3\xa9\xc3\xa9\": x}\n   |        ^"},
    {"line ten", "\n\n\n\n\n\n\n\n\nxy", 10, 2, 10, " 10 | xy\n    |  ^"},
    {"no place in the text", "{}", 0, 0, 0, ""},
};

TEST(DiagnosticsTest, ShowsTheLineOfAFindingWithACaretUnderItsColumn)
{
    for (const FExcerptCase& Case : ExcerptCases)
    {
        SCOPED_TRACE(Case.What);
        FLevelDiagnostic Finding;
        Finding.File = "t.json";
        Finding.Where = {FSourcePos{Case.Line, Case.Column, Case.Offset}, "/a"};
        Finding.Message = "found x, expected a number";
        const std::string Shown = FormatWithSource(Finding, Case.Text, false);
        const std::string Excerpt = Case.Excerpt;
        // The excerpt follows on a line of its own; with no place in the text nothing is added,
        // not even a line break.
        EXPECT_EQ(Shown, Finding.Format() + (Excerpt.empty() ? "" : "\n" + Excerpt));
    }
}

TEST(DiagnosticsTest, ALongLineIsCutToThePartAroundTheColumn)
{
    const std::string Left(200, 'a');
    const std::string Right(200, 'b');
    const std::string Text = Left + "X" + Right;
    FLevelDiagnostic Finding;
    Finding.File = "t.json";
    // The X comes after 200 letters, hence offset 200 and column 201.
    Finding.Where = {FSourcePos{1, 201, 200}, ""};
    Finding.Message = "found X";
    const std::string Shown = FormatWithSource(Finding, Text, false);
    // Three dots directly after the gutter show that the left side was cut.
    const size_t Source = Shown.find("\n 1 | ...");
    ASSERT_NE(Source, std::string::npos) << Shown;
    const size_t Caret = Shown.find('^');
    const size_t CaretLine = Shown.rfind('\n', Caret) + 1;
    // Searched from Source on, because the message has an X of its own further up. Source is the
    // line break before the excerpt, so the source line itself begins at Source + 1.
    const size_t X = Shown.find('X', Source);
    // The caret stands under the X, both as far from the start of their lines.
    EXPECT_EQ(Caret - CaretLine, X - (Source + 1));
    // The text is 401 letters long, yet the source line and the caret's line together must stay
    // under 280.
    EXPECT_LT(Shown.size() - Source, 2u * 140u) << "the cut keeps the line short";
    EXPECT_NE(Shown.find("b..."), std::string::npos);
}

TEST(DiagnosticsTest, ColoursTheSeverityAndTheCaretAsCompilersDo)
{
    const struct
    {
        EDiagnosticSeverity Severity;
        const char* Colored;
    } Cases[] = {{EDiagnosticSeverity::Error, "\x1b[1;31merror:\x1b[0m"},
                 {EDiagnosticSeverity::Warning, "\x1b[1;35mwarning:\x1b[0m"},
                 {EDiagnosticSeverity::Note, "\x1b[1;36mnote:\x1b[0m"}};
    for (const auto& Case : Cases)
    {
        FLevelDiagnostic Finding;
        Finding.Severity = Case.Severity;
        Finding.File = "t.json";
        Finding.Where = {FSourcePos{1, 2, 1}, "/a"};
        // Holds the word "error:" itself, to show that colouring is applied to the severity in
        // front and leaves the message as written.
        Finding.Message = "found error: inside the text";
        const std::string Shown = FormatWithSource(Finding, "{x}", true);
        // rfind at position 0 pins the whole start of the line: the place in bold, the coloured
        // severity, then the message in plain text.
        EXPECT_EQ(
            Shown.rfind("\x1b[1mt.json:1:2:\x1b[0m " + std::string(Case.Colored) + " found error: inside", 0),
            0u)
            << Shown;
        // The caret is expected in the same green whatever the severity.
        EXPECT_NE(Shown.find("\x1b[1;32m^\x1b[0m"), std::string::npos) << Shown;
    }
}
} // namespace

namespace
{
TEST(DiagnosticsTest, SuggestsOnlyNamesOfASimilarLengthAndNeverTheNameItself)
{
    const std::vector<std::string> Known = {"PathWaypoint", "PrincipalCharacter", "StinkBomb", "Goal"};
    struct FCase
    {
        std::string Name;
        const char* Suggested;
    };
    // An empty Suggested means that no known name is close enough. Length is tested along with
    // spelling: names of 201 and of 1048576 letters must be turned down.
    const FCase Cases[] = {
        {"PathWaypiont", "PathWaypoint"},
        {"principalcharacter", "PrincipalCharacter"}, // letter case aside
        {"Gaol", "Goal"},
        {"Goal", ""},                      // itself: no slip
        {"StinkBombXXXXXXXXXXXX", ""},     // 12 longer than StinkBomb: another name
        {std::string(1 << 20, 'X'), ""},   // far too long for any name
        {"P" + std::string(200, 'a'), ""}, // beyond MaxSuggestedLength
    };
    for (const FCase& Case : Cases)
    {
        // Cut to 40 letters because one row's name is 1048576 letters long and would flood a
        // failure report.
        SCOPED_TRACE(Case.Name.substr(0, 40));
        EXPECT_EQ(NearestName(Case.Name, Known), Case.Suggested);
    }
    // A near name as long as MaxSuggestedLength is still found.
    const std::string Long(MaxSuggestedLength, 'b');
    // The name asked about is as long as Long and differs in its last letter, so it sits exactly
    // at the limit. The other known name, a single b, must not be picked.
    EXPECT_EQ(NearestName(Long.substr(1) + "c", {Long, "b"}), Long);
}

TEST(DiagnosticsTest, QuotesNamesShortAndWithoutControlCharacters)
{
    struct FCase
    {
        // A std::string and not a pointer, since one row has a NUL in the middle and states its
        // length, 3, outright.
        std::string Text;
        const char* Quoted;
    };
    // Forty bytes are still shown whole; a longer name gets three dots and its full length in
    // bytes. In the last row the accented letter would end at byte 41, so the cut falls back to
    // 39, and the length given is 39 + 2 + 2 = 43. The literal with the NUL is split in two
    // because a digit right after \0 would be read as part of the octal escape.
    const FCase Cases[] = {
        {"W1", "\"W1\""},
        {std::string("W\0"
                     "1",
                     3),
         "\"W\\u00001\""},
        {"tab\there\x1b[2J\x7f", "\"tab\\u0009here\\u001B[2J\\u007F\""},
        {std::string(40, 'x'), "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\""},
        {std::string(1 << 20, 'x'), "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" (1048576 bytes)"},
        // Cut before the two bytes of an "e" with an accent that would straddle the 40th byte.
        {std::string(39, 'x') + "\xC3\xA9" + "yy",
         "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" (43 bytes)"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(QuoteName(Case.Text), Case.Quoted);
    }
    EXPECT_EQ(DidYouMean("Goal"), "did you mean \"Goal\"?");
}
} // namespace
