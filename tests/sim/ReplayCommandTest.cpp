// The replay page as a player makes it: `skarnet play --html` and `skarnet replay TRACE --html`, what they
// refuse and what they leave behind. What the page shows is tested in a browser (tests/browser).

#include "tests/sim/SkarnetProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{
/// A header with no placed actors, and a new line.
const std::string Header =
    std::string(
        R"({"frame":0,"t":0,"type":"header","version":2,"level":"t","step":0.016666668,"actors":[]})") +
    "\n";

// One command line that has to fail, with the exit code and the message it should give. The cases
// fill the fields by position.
struct FReplayCase
{
    const char* Name;
    /// Written to trace.jsonl, when given; "TRACE" and "PAGE" in Args stand for it and for a page
    /// in the case's directory.
    std::optional<std::string> Trace;
    // The arguments after the program's name, the subcommand first. A marker may be part of an
    // argument: "TRACE/page.html" asks for a page below the trace's path, where none can be
    // written, whether that path is a file or does not exist.
    std::vector<std::string> Args;
    // The cases expect 64 for a wrong command line, 65 for a trace with bad contents, 66 for a
    // trace that is not there and 73 for a page that cannot be written.
    int ExitCode;
    /// Expected on standard error; "TRACE" and "PAGE" stand for their paths.
    std::string Says;
};

// Has to stay in the namespace of FReplayCase, where gtest looks for it by the argument's type.
void PrintTo(const FReplayCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ReplayRefuses : public testing::TestWithParam<FReplayCase>
{
};

// Puts the real paths in place of the markers, wherever they occur in the text. Both the arguments
// and the expected message go through it, as the temporary directory is known only once the test
// runs.
std::string Filled(std::string Text, const std::string& Trace, const std::string& Page)
{
    // The first pair spells out its type, which lets the second be a bare brace list.
    for (const auto& [Marker, With] : {std::pair<std::string, std::string>{"TRACE", Trace}, {"PAGE", Page}})
    {
        // The search goes on behind the inserted path. Starting over from the front would never
        // end if the path itself held the marker.
        for (size_t At = Text.find(Marker); At != std::string::npos; At = Text.find(Marker, At + With.size()))
        {
            Text.replace(At, Marker.size(), With);
        }
    }
    return Text;
}

TEST_P(ReplayRefuses, WhatItCannotMakeAPageOf)
{
    const FReplayCase& Case = GetParam();
    FTempDir Dir;
    const std::string Trace = Dir.File("trace.jsonl"), Page = Dir.File("page.html");
    // No trace and an empty trace are different cases: without a value no file is written and 66
    // is expected, while an empty string is still written and 65 is expected.
    if (Case.Trace)
    {
        WriteText(Trace, *Case.Trace);
    }
    std::vector<std::string> Args;
    for (const std::string& Arg : Case.Args)
    {
        Args.push_back(Filled(Arg, Trace, Page));
    }
    const FSkarnetRun Run = RunSkarnet(Args);
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Err;
    const std::string Says = Filled(Case.Says, Trace, Page);
    // Looks for a part of the output only. Expected texts that end in a colon and a space, such as
    // "TRACE:2: not JSON: ", leave open the detail that follows.
    EXPECT_NE(Run.Err.find(Says), std::string::npos) << "expected: " << Says << "\nsaid: " << Run.Err;
    if (Case.ExitCode != 0)
    {
        // A refused run must not leave a page behind, not even a partial one. The check is on
        // page.html in the case's own directory.
        EXPECT_FALSE(std::filesystem::exists(Page) && !std::filesystem::is_directory(Page)) << "no page left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefuses,
    testing::Values(
        FReplayCase{
            "MissingTrace", std::nullopt, {"replay", "TRACE", "--html", "PAGE"}, 66, "skarnet: TRACE: "},
        FReplayCase{"EmptyTrace", "", {"replay", "TRACE", "--html", "PAGE"}, 65, "TRACE:1: an empty trace"},
        FReplayCase{"NotJson",
                    Header + "{\"frame\": 1,\n",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:2: not JSON: "},
        FReplayCase{"NoHeaderFirst",
                    R"({"frame":0,"t":0,"type":"sample","actor":"A","location":[0,0,0]})",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:1: no header event first"},
        FReplayCase{"OlderFormat",
                    R"({"frame":0,"t":0,"type":"header","version":1,"actors":[]})",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:1: a trace of format 1, expected 2 or later"},
        FReplayCase{"HeaderWithoutStep",
                    R"({"frame":0,"t":0,"type":"header","version":2,"actors":[]})",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:1: a \"header\" event without \"step\""},
        FReplayCase{"PlacedActorWithoutPlace",
                    R"({"frame":0,"type":"header","version":2,"step":0.5,"actors":[{"name":"A"}]})",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:1: a \"?\" event without \"location\""},
        FReplayCase{"NestedTooDeep",
                    Header + R"({"frame":1,"type":"property","actor":"A","name":"X","value":)" +
                        std::string(100000, '[') + std::string(100000, ']') + "}\n",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:2: arrays and objects nested deeper than 64"},
        FReplayCase{"EventWithoutActor",
                    Header + R"({"frame":1,"t":0,"type":"sample","location":[0,0,0]})",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:2: a \"sample\" event without \"actor\""},
        FReplayCase{"LocationNotNumbers",
                    Header + R"({"frame":1,"type":"spawn","actor":"A","location":[0,"x",0]})",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:2: \"location\" is [0,\"x\",0], expected 3 numbers"},
        FReplayCase{"FramesOutOfOrder",
                    Header + R"({"frame":5,"type":"state","actor":"A","from":null,"to":"Wander"})"
                             "\n"
                             R"({"frame":4,"type":"state","actor":"A","from":"Wander","to":"Chase"})",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:3: frame 4 after frame 5: "},
        FReplayCase{"FrameNotWhole",
                    Header + R"({"frame":1.5,"type":"state","actor":"A","to":"Chase"})",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:2: \"frame\" is 1.5, expected a whole number >= 0"},
        FReplayCase{"PageCannotBeWritten",
                    Header,
                    {"replay", "TRACE", "--html", "TRACE/page.html"},
                    73,
                    "skarnet: cannot write TRACE/page.html: "},
        FReplayCase{"PlayPageCannotBeWritten",
                    std::nullopt,
                    {"play", "--frames", "5", "--html", "TRACE/page.html"},
                    73,
                    "skarnet: cannot write TRACE/page.html: "},
        FReplayCase{"NoPageNamed", Header, {"replay", "TRACE"}, 64, "--html is required"},
        FReplayCase{"PageOfATraceOnStandardOutput",
                    std::nullopt,
                    {"play", "--frames", "5", "--trace", "-", "--html", "PAGE"},
                    64,
                    "--html is made from the trace"}),
    [](const testing::TestParamInfo<FReplayCase>& Info) { return std::string(Info.param.Name); });

// Plays the same demo three times and replays one trace, then compares the files character by
// character. That holds only while a play gives the same result each time and a page contains
// nothing that varies from run to run, such as the time or its own file name.
TEST(ReplayPage, PlayWritesOnlyThePageAndTheTraceItWasAskedFor)
{
    FTempDir Dir;
    // The whole demo: messages redrawn every frame for seconds (idle countdowns, states) among them.
    const std::vector<std::string> Play = {"play", "--quiet"};
    // Takes its arguments by value, so that the common ones can be put in front of its own copy.
    auto With = [&Play](std::vector<std::string> More)
    {
        More.insert(More.begin(), Play.begin(), Play.end());
        return RunSkarnet(More);
    };
    const FSkarnetRun PageOnly = With({"--html", Dir.File("alone.html")});
    ASSERT_EQ(PageOnly.ExitCode, 0) << PageOnly.Err;
    // Has to come before the other runs, which write to the same directory. The list must match
    // exactly, so a leftover temporary trace would fail it.
    EXPECT_EQ(Dir.List(), std::vector<std::string>{"alone.html"}) << "the page's own trace is gone";

    // Made without a page, as the measure for the trace and the standard output of the run that
    // makes both.
    const FSkarnetRun Plain = With({"--trace", Dir.File("plain.jsonl")});
    const FSkarnetRun Both = With({"--trace", Dir.File("both.jsonl"), "--html", Dir.File("both.html")});
    ASSERT_EQ(Plain.ExitCode, 0) << Plain.Err;
    ASSERT_EQ(Both.ExitCode, 0) << Both.Err;
    EXPECT_EQ(ReadText(Dir.File("both.jsonl")), ReadText(Dir.File("plain.jsonl")))
        << "asking for the page changes nothing in the trace";
    // Asking for a page must not add anything to standard output either.
    EXPECT_EQ(Both.Out, Plain.Out);
    EXPECT_EQ(ReadText(Dir.File("alone.html")), ReadText(Dir.File("both.html")))
        << "the page's own trace, which leaves out messages alike the frame before's, tells as much";

    // Uses the trace of the run that also wrote both.html, so the two pages come from the same
    // events, once during the play and once from the file.
    const FSkarnetRun Replay =
        RunSkarnet({"replay", Dir.File("both.jsonl"), "--html", Dir.File("again.html")});
    ASSERT_EQ(Replay.ExitCode, 0) << Replay.Err;
    EXPECT_EQ(ReadText(Dir.File("again.html")), ReadText(Dir.File("both.html")))
        << "a trace replayed later gives the page the play gave";
}

// Searches the page's text only; it does not open the page. Two seconds of play are enough, as the
// run's length does not matter to these checks.
TEST(ReplayPage, IsOneFileWithTheRunInside)
{
    FTempDir Dir;
    const FSkarnetRun Run = RunSkarnet({"play", "--seconds", "2", "--quiet", "--html", Dir.File("p.html")});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    const std::string Page = ReadText(Dir.File("p.html"));
    // The places in the page's template where its parts go. One still found in the page means that
    // part was not put in.
    for (const char* Marker : {"/*@STYLE@*/", "/*@RENDERER@*/", "/*@REPLAY@*/", "@DATA@"})
    {
        EXPECT_EQ(Page.find(Marker), std::string::npos) << Marker << " was filled in";
    }
    // A plain text search over the whole page, embedded scripts and data included. Even a comment
    // with a web address in the renderer's source would fail it.
    for (const char* Outside : {"src=", "href=", "http:", "https:", "import("})
    {
        EXPECT_EQ(Page.find(Outside), std::string::npos) << "the page loads nothing: " << Outside;
    }
    // Shows that the run's data is in the page, written as JSON without a space after the colon. A
    // change in that spacing or in the demo's name has to be followed here.
    EXPECT_NE(Page.find("\"level\":\"demo: the school corridor\""), std::string::npos);
    // Matches the renderer's source literally, so renaming that object or reformatting its line
    // means changing this text too.
    EXPECT_NE(Page.find("global.SkarnetRenderer = {"), std::string::npos) << "the renderer is inside";
}
} // namespace
