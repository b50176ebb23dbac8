// How long a play lasts and when its script acts, over steps that floats do not hold exactly: a play
// of S seconds holds the frames that start before S, and a script entry at T acts in the first frame
// that starts at or after T, counted in the decimals the level or the command line wrote.

#include "tests/sim/SkarnetProcess.h"
#include "tests/sim/TraceEvents.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace
{
struct FTimingCase
{
    const char* Step;
    const char* Seconds;
    long Frames;
    /// A script entry's time, and the frame it must act in (which starts at or after it).
    const char* At;
    long ActsInFrame;
};

const FTimingCase Cases[] = {
    {"0.1", "5", 50, "4.0", 41},
    {"0.1", "0.95", 10, "0.35", 5},
    {"0.02", "5", 250, "4.0", 201},
    {"0.02", "5", 250, "4.01", 202},
    {"0.01", "1", 100, "0.5", 51},
    {"0.01", "0.999", 100, "0", 1},
    {"0.016666666666666666", "5", 300, "4.0", 241},
    {"0.016666666666666666", "40", 2400, "13.85", 832},
    {"0.03333333333333333", "5", 150, "1.0", 31},
    {"0.3", "5", 17, "0.9", 4},
    {"0.3", "3", 10, "2.7", 10},
};

/// A principal whose idle time the script sets, and a player who presses "Throw", at the same time.
std::string TimingLevel(const std::string& Step, const std::string& Seconds, const std::string& At)
{
    return fmt::format(R"({{"name": "timing", {}"seconds": {},
  "actors": [
    {{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {{"NearbyNodes": ["B"]}}}},
    {{"name": "B", "class": "PathWaypoint", "location": [400, 0, 0], "properties": {{"NearbyNodes": ["A"]}}}},
    {{"name": "P", "class": "PrincipalCharacter", "location": [0, 0, 90],
     "properties": {{"Start": "A", "Goal": "B", "Player": "player"}}}}
  ],
  "script": [
    {{"at": {}, "actor": "P", "set": "PrincipalIdleTime", "value": 0.25}},
    {{"at": {}, "press": "Throw"}}
  ]}})",
                       Step.empty() ? "" : "\"step\": " + Step + ", ", Seconds, At, At);
}

long LastFrame(const FTrace& Trace)
{
    return Trace.Events.empty() ? -1 : Trace.Events.back().at("frame").get<long>();
}

TEST(FrameTiming, PlaysTheFramesThatStartBeforeTheEndAndActsAtTheFirstFrameFromEachTime)
{
    for (const FTimingCase& Case : Cases)
    {
        // The step and the play time once from the level, once from the command line.
        for (const bool bFromCommandLine : {false, true})
        {
            const std::string What =
                fmt::format("step {} for {} s, entry at {} s, {}", Case.Step, Case.Seconds, Case.At,
                            bFromCommandLine ? "--dt/--seconds" : "in the level");
            FTempDir Dir;
            WriteText(Dir.File("level.json"), bFromCommandLine
                                                  ? TimingLevel("", "60", Case.At)
                                                  : TimingLevel(Case.Step, Case.Seconds, Case.At));
            std::vector<std::string> Args = {"play",
                                             Dir.File("level.json"),
                                             "--quiet",
                                             "--trace",
                                             Dir.File("t.jsonl"),
                                             "--watch",
                                             "PrincipalCharacter.PrincipalIdleTime"};
            if (bFromCommandLine)
            {
                Args.insert(Args.end(), {"--dt", Case.Step, "--seconds", Case.Seconds});
            }
            const FSkarnetRun Run = RunSkarnet(Args);
            ASSERT_EQ(Run.ExitCode, 0) << What << "\n" << Run.Err;
            EXPECT_NE(Run.Out.find(fmt::format(": {} frames of", Case.Frames)), std::string::npos)
                << What << "\n"
                << Run.Out;
            const FTrace Trace = ParseTrace(ReadText(Dir.File("t.jsonl")));
            ASSERT_EQ(Trace.ParseError, "") << What;
            EXPECT_EQ(LastFrame(Trace), Case.Frames) << What;
            EXPECT_EQ(FrameOf(Trace.FirstValue("P", "PrincipalIdleTime", 0.25)), Case.ActsInFrame) << What;
            EXPECT_EQ(FrameOf(Trace.FirstValue("player", "ShouldThrow", true)), Case.ActsInFrame) << What;
        }
    }
}
} // namespace
