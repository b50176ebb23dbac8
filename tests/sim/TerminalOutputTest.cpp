// What `skarnet` shows on a terminal, read through a pseudo-terminal the way a person sees it: carriage
// returns and "erase to the end of the line" applied, standard output and standard error on one screen.

#include "tests/sim/SkarnetProcess.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace
{
/// The lines a terminal shows for Bytes: "\r" goes back to the start of the line, "ESC [ K" erases from
/// there to its end, other escape sequences (colours) show nothing, the rest overwrites.
std::vector<std::string> ScreenLines(const std::string& Bytes)
{
    // There is always a last line, so output that ends in "\n" gives an empty final element.
    std::vector<std::string> Lines(1);
    size_t Column = 0;
    for (size_t I = 0; I < Bytes.size(); ++I)
    {
        std::string& Line = Lines.back();
        const char C = Bytes[I];
        if (C == '\n')
        {
            Lines.emplace_back();
            Column = 0;
        }
        else if (C == '\r')
        {
            // Only the position moves; the old text stays until it is overwritten, so "abc\rX"
            // shows "Xbc".
            Column = 0;
        }
        else if (C == '\x1b' && I + 1 < Bytes.size() && Bytes[I + 1] == '[')
        {
            size_t End = I + 2;
            while (End < Bytes.size() && !(Bytes[End] >= '@' && Bytes[End] <= '~'))
            {
                ++End;
            }
            if (End < Bytes.size() && Bytes[End] == 'K')
            {
                // Keeps what stands before Column: "abc\r" followed by "ESC [ K" leaves an empty
                // line.
                Line.resize(std::min(Line.size(), Column));
            }
            I = End;
        }
        else
        {
            // Column never exceeds the line's length, so push_back always lands exactly at Column.
            if (Column < Line.size())
            {
                Line[Column] = C;
            }
            else
            {
                Line.push_back(C);
            }
            ++Column;
        }
    }
    return Lines;
}

/// The demo level with Count boxes added far from everything: the same play, long enough in actor
/// frames for a progress line.
std::string CrowdedDemo(int Count)
{
    nlohmann::json Level = nlohmann::json::parse(ReadText(SKARNET_SOURCE_DIR "/levels/demo.json"));
    for (int Index = 0; Index < Count; ++Index)
    {
        // Lays the boxes out in rows of 40, 100 apart: Index 41 goes to x = -20100, y = 100.
        Level["actors"].push_back({{"name", "Crate" + std::to_string(Index)},
                                   {"class", "StaticBox"},
                                   {"location", {-20000 - 100 * (Index % 40), 100 * (Index / 40), 0}},
                                   {"properties", {{"BoxExtent", {10, 10, 10}}}}});
    }
    return Level.dump();
}

// Works on the same output twice: the raw bytes prove that the progress text was written before
// the first chase message, and the replayed screen proves that it was erased again and left no
// trace on any line.
TEST(TerminalOutput, TheProgressLineNeverSharesALineWithAMessage)
{
    FTempDir Dir;
    WriteText(Dir.File("crowded.json"), CrowdedDemo(1000));
    FSkarnetRunOptions Terminal;
    Terminal.bTerminalOut = true;
    Terminal.bTerminalErr = true;
    // "NO_COLOR" without '=' removes the variable, so the runner's own setting can't reach the
    // child.
    Terminal.Environment = {"NO_COLOR", "TERM=xterm"};
    const FSkarnetRun Run = RunSkarnet({"play", Dir.File("crowded.json"), "--quiet"}, Terminal);
    ASSERT_EQ(Run.ExitCode, 0) << Run.Out;

    // The messages of the chase come while the progress line stands.
    const size_t Progress = Run.Out.find("skarnet: playing frame");
    const size_t Chase = Run.Out.find("Entering Chase State");
    ASSERT_NE(Progress, std::string::npos) << "a long play on a terminal shows its progress";
    ASSERT_NE(Chase, std::string::npos) << Run.Out;
    EXPECT_LT(Progress, Chase);

    const std::vector<std::string> Lines = ScreenLines(Run.Out);
    size_t Messages = 0;
    for (const std::string& Line : Lines)
    {
        EXPECT_EQ(Line.find("playing frame"), std::string::npos) << "left on the screen: " << Line;
        // The match includes two leading spaces, so it counts only messages that are indented on
        // the screen.
        Messages += Line.find("  Entering Chase State") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(Messages, 2u) << Run.Out;
    ASSERT_GE(Lines.size(), 2u);
    // The output ends in a newline, so the last element is empty and the summary's last line is
    // the one before it.
    EXPECT_NE(Lines[Lines.size() - 2].find("bombs thrown:"), std::string::npos)
        << "the summary ends the output, with no progress after it";
}

// A level whose findings a designer reads on a terminal: a misspelt key, and a patrol that stops.
constexpr const char* FaultyLevel = R"({
  "secnds": 5,
  "actors": [
    {"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["B"]}},
    {"name": "B", "class": "PathWaypoint", "location": [400, 0, 0], "properties": {"NearbyNodes": []}},
    {"name": "P1", "class": "PrincipalCharacter", "location": [0, 0, 90],
     "properties": {"Start": "A", "Goal": "B", "Player": "player"}}
  ]
})";

// One run of the program with what its output must show. The two last members are expectations;
// the others set up the run.
struct FTerminalCase
{
    const char* What;
    std::vector<std::string> Args;
    // Sets both terminal flags, so the two streams share one screen or go to separate pipes.
    bool bTerminal;
    /// "NO_COLOR", "NO_COLOR=1", "TERM=...": the environment the program sees.
    std::vector<std::string> Environment;
    // Whether the excerpt of the level file with its caret is expected.
    bool bSourceLines;
    // Whether escape sequences are expected; when false, not a single one may appear.
    bool bColor;
};

// The cases separate two decisions. Source lines depend on the terminal alone, while colour needs
// a terminal without NO_COLOR and yields to --color in either direction: "always" colours a pipe,
// yet brings no source lines there.
TEST(TerminalOutput, FindingsShowTheirLineWithACaretOnATerminalInColourWhereColourIsWanted)
{
    const FTerminalCase Cases[] = {
        {"check on a terminal", {"check", "LEVEL"}, true, {"NO_COLOR", "TERM=xterm"}, true, true},
        {"check on a terminal, NO_COLOR",
         {"check", "LEVEL"},
         true,
         {"NO_COLOR=1", "TERM=xterm"},
         true,
         false},
        {"check on a terminal, --color never",
         {"check", "LEVEL", "--color", "never"},
         true,
         {"NO_COLOR", "TERM=xterm"},
         true,
         false},
        {"check into a pipe", {"check", "LEVEL"}, false, {"NO_COLOR", "TERM=xterm"}, false, false},
        {"check into a pipe, --color always",
         {"check", "LEVEL", "--color", "always"},
         false,
         {"NO_COLOR"},
         false,
         true},
    };
    FTempDir Dir;
    const std::string Level = Dir.File("faulty.json");
    WriteText(Level, FaultyLevel);
    for (const FTerminalCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::vector<std::string> Args = Case.Args;
        // "LEVEL" is a placeholder, because the temporary path is known only at run time.
        std::replace(Args.begin(), Args.end(), std::string("LEVEL"), Level);
        FSkarnetRunOptions Options;
        Options.bTerminalOut = Case.bTerminal;
        Options.bTerminalErr = Case.bTerminal;
        Options.Environment = Case.Environment;
        const FSkarnetRun Run = RunSkarnet(Args, Options);
        EXPECT_EQ(Run.ExitCode, 65) << Run.Out;
        const std::vector<std::string> Lines = ScreenLines(Run.Out);
        const std::string Screen = [&Lines]
        {
            std::string Joined;
            for (const std::string& Line : Lines)
            {
                // For an empty line find_last_not_of gives npos, and npos + 1 wraps to 0, so the
                // line stays empty.
                Joined += Line.substr(0, Line.find_last_not_of('\r') + 1) + '\n';
            }
            return Joined;
        }();
        // Every finding is there, in words, whatever the terminal.
        EXPECT_NE(Screen.find(Level + ":2:3: error: found unknown key \"secnds\""), std::string::npos)
            << Screen;
        EXPECT_NE(Screen.find(Level + ":7:30: error: the patrol of P1 stops at \"B\""), std::string::npos)
            << Screen;
        const std::string KeyExcerpt = " 2 |   \"secnds\": 5,\n"
                                       "   |   ^\n";
        // The 29 spaces put the caret under column 30, the column the finding names.
        const std::string PatrolExcerpt =
            " 7 |      \"properties\": {\"Start\": \"A\", \"Goal\": \"B\", \"Player\": \"player\"}}\n"
            "   | " +
            std::string(29, ' ') + "^\n";
        EXPECT_EQ(Screen.find(KeyExcerpt) != std::string::npos, Case.bSourceLines) << Screen;
        EXPECT_EQ(Screen.find(PatrolExcerpt) != std::string::npos, Case.bSourceLines) << Screen;
        EXPECT_EQ(Run.Out.find("\x1b[1;31merror:\x1b[0m") != std::string::npos, Case.bColor) << Run.Out;
        // Stricter than the check before it: without colour no escape byte of any kind is allowed.
        EXPECT_EQ(Run.Out.find('\x1b') != std::string::npos, Case.bColor) << Run.Out;
    }
}

// The patrol finding that check reports as an error is only a warning for play, so the run still
// exits with 0. The excerpt again depends on the terminal.
TEST(TerminalOutput, PlayShowsTheLevelsFindingsWithTheirLinesOnATerminal)
{
    FTempDir Dir;
    WriteText(Dir.File("stops.json"), R"({"actors": [
  {"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["B"]}},
  {"name": "B", "class": "PathWaypoint", "location": [400, 0, 0], "properties": {"NearbyNodes": []}},
  {"name": "P1", "class": "PrincipalCharacter", "location": [0, 0, 90],
   "properties": {"Start": "A", "Goal": "B", "Player": "player"}}]})");
    for (const bool bTerminal : {true, false})
    {
        SCOPED_TRACE(bTerminal ? "on a terminal" : "into a pipe");
        FSkarnetRunOptions Options;
        Options.bTerminalOut = bTerminal;
        Options.bTerminalErr = bTerminal;
        Options.Environment = {"NO_COLOR=1", "TERM=xterm"};
        const FSkarnetRun Run =
            RunSkarnet({"play", Dir.File("stops.json"), "--quiet", "--frames", "2"}, Options);
        EXPECT_EQ(Run.ExitCode, 0) << Run.Out << Run.Err;
        // On a terminal standard error lands in Out with everything else; otherwise play's
        // findings arrive in Err.
        const std::string Shown = bTerminal ? Run.Out : Run.Err;
        EXPECT_NE(Shown.find(":5:28: warning: the patrol of P1 stops at \"B\""), std::string::npos) << Shown;
        EXPECT_EQ(Shown.find(" 5 |    \"properties\": {\"Start\"") != std::string::npos, bTerminal) << Shown;
        EXPECT_EQ(Shown.find('\x1b'), std::string::npos) << "NO_COLOR";
    }
}
} // namespace
