// What `skarnet` shows on a terminal, read through a pseudo-terminal the way a person sees it: carriage
// returns and "erase to the end of the line" applied, standard output and standard error on one screen.

#include "tests/sim/SkarnetProcess.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace
{
/// The lines a terminal shows for Bytes: "\r" goes back to the start of the line, "ESC [ K" erases from
/// there to its end, other escape sequences (colours) show nothing, the rest overwrites.
std::vector<std::string> ScreenLines(const std::string& Bytes)
{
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
                Line.resize(std::min(Line.size(), Column));
            }
            I = End;
        }
        else
        {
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
        Level["actors"].push_back({{"name", "Crate" + std::to_string(Index)},
                                   {"class", "StaticBox"},
                                   {"location", {-20000 - 100 * (Index % 40), 100 * (Index / 40), 0}},
                                   {"properties", {{"BoxExtent", {10, 10, 10}}}}});
    }
    return Level.dump();
}

TEST(TerminalOutput, TheProgressLineNeverSharesALineWithAMessage)
{
    FTempDir Dir;
    WriteText(Dir.File("crowded.json"), CrowdedDemo(1000));
    FSkarnetRunOptions Terminal;
    Terminal.bTerminalOut = true;
    Terminal.bTerminalErr = true;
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
        Messages += Line.find("  Entering Chase State") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(Messages, 2u) << Run.Out;
    ASSERT_GE(Lines.size(), 2u);
    EXPECT_NE(Lines[Lines.size() - 2].find("bombs thrown:"), std::string::npos)
        << "the summary ends the output, with no progress after it";
}
} // namespace
