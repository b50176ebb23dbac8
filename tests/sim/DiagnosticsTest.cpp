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
    for (const size_t Count : {Cap, Cap + 1, size_t{1000}})
    {
        SCOPED_TRACE(Count);
        FDiagnosticSink Sink("flood.json", Cap);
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
        EXPECT_EQ(Offsets(Sorted), (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(Sorted[4].Message, "fault 4");
        EXPECT_EQ(Sorted.back().Severity, EDiagnosticSeverity::Error);
        EXPECT_EQ(Sorted.back().Text(), "found more than 5 faults, expected fewer: the rest are not shown");
    }
}
} // namespace
