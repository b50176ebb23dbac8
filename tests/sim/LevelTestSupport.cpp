/*
 * Turns marked level text into plain text plus a position, runs text through the level reader, and
 * searches or prints the diagnostics that come back. A file-level initialiser registers the
 * built-in content during static initialisation, so tests can name built-in classes and graphs
 * without any setup. The checks in these helpers are EXPECTs, which do not abort: a helper still
 * returns a value after failing its caller's test.
 */
#include "tests/sim/LevelTestSupport.h"

#include "sim/content/ContentBehaviors.h"

#include <gtest/gtest.h>

// The built-in content, as `skarnet` registers it before the engine starts: the player's pawn is then
// the Tibbet character Blueprint, and the graphs exist.
static const bool bBuiltInContentRegistered = []
{
    Content::RegisterBuiltInContent();
    return true;
}();

FMarkedLevel Unmark(std::string_view Marked)
{
    FMarkedLevel Level;
    const size_t At = Marked.find('@');
    EXPECT_NE(At, std::string_view::npos) << "no @ in " << Marked;
    Level.Text = std::string(Marked.substr(0, At)) +
                 std::string(Marked.substr(At == std::string_view::npos ? 0 : At + 1));
    Level.Line = 1;
    Level.Column = 1;
    for (size_t Index = 0; Index < At && Index < Marked.size(); ++Index)
    {
        Level.Column = Marked[Index] == '\n' ? 1 : Level.Column + 1;
        Level.Line += Marked[Index] == '\n' ? 1 : 0;
    }
    return Level;
}

std::string TestLevelPath(const std::string& Name)
{
    return std::string(SKARNET_SOURCE_DIR) + "/tests/sim/levels/" + Name;
}

FLevelDesc ReadCleanLevel(std::string_view Text)
{
    FLevelReadResult Result = ReadLevelText(Text, "test.json");
    EXPECT_EQ(Result.ExitCode, 0) << FormatAll(Result.Diagnostics);
    EXPECT_TRUE(Result.Diagnostics.empty()) << FormatAll(Result.Diagnostics);
    return std::move(Result.Level);
}

const FLevelDiagnostic* FindDiagnostic(const std::vector<FLevelDiagnostic>& Diagnostics,
                                       const std::string& Pointer)
{
    for (const FLevelDiagnostic& Diagnostic : Diagnostics)
    {
        if (Diagnostic.Where.Pointer == Pointer)
        {
            return &Diagnostic;
        }
    }
    return nullptr;
}

std::string FormatAll(const std::vector<FLevelDiagnostic>& Diagnostics)
{
    std::string Text;
    for (const FLevelDiagnostic& Diagnostic : Diagnostics)
    {
        Text += Diagnostic.Format() + '\n';
    }
    return Text;
}
