// The replay page as a player makes it: `skarnet play --html` and `skarnet replay TRACE --html`, what they
// refuse and what they leave behind. What the page shows is tested in a browser (tests/browser).

#include "tests/sim/SkarnetProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const Header =
    R"({"frame":0,"t":0,"type":"header","version":2,"level":"t","step":0.016666668,"frames":1,"actors":[]})";

struct FReplayCase
{
    const char* Name;
    /// Written to trace.jsonl, when not null; "TRACE" and "PAGE" in Args stand for it and for a page
    /// in the case's directory.
    const char* Trace;
    std::vector<std::string> Args;
    int ExitCode;
    /// Expected on standard error; "TRACE" and "PAGE" stand for their paths.
    std::string Says;
};

void PrintTo(const FReplayCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ReplayRefuses : public testing::TestWithParam<FReplayCase>
{
};

std::string Filled(std::string Text, const std::string& Trace, const std::string& Page)
{
    for (const auto& [Marker, With] : {std::pair<std::string, std::string>{"TRACE", Trace}, {"PAGE", Page}})
    {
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
    if (Case.Trace)
    {
        WriteText(Trace, Case.Trace);
    }
    std::vector<std::string> Args;
    for (const std::string& Arg : Case.Args)
    {
        Args.push_back(Filled(Arg, Trace, Page));
    }
    const FSkarnetRun Run = RunSkarnet(Args);
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Err;
    const std::string Says = Filled(Case.Says, Trace, Page);
    EXPECT_NE(Run.Err.find(Says), std::string::npos) << "expected: " << Says << "\nsaid: " << Run.Err;
    if (Case.ExitCode != 0)
    {
        EXPECT_FALSE(std::filesystem::exists(Page) && !std::filesystem::is_directory(Page)) << "no page left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefuses,
    testing::Values(
        FReplayCase{"MissingTrace", nullptr, {"replay", "TRACE", "--html", "PAGE"}, 66, "skarnet: TRACE: "},
        FReplayCase{"EmptyTrace", "", {"replay", "TRACE", "--html", "PAGE"}, 65, "TRACE:1: an empty trace"},
        FReplayCase{"NotJson",
                    "{\"frame\":0,\"t\":0,\"type\":\"header\",\"version\":2,\"actors\":[]}\n{\"frame\": 1,\n",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:2: not a trace event"},
        FReplayCase{"NoHeaderFirst",
                    "{\"frame\":0,\"t\":0,\"type\":\"sample\",\"actor\":\"A\",\"location\":[0,0,0]}\n",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:1: no header event first"},
        FReplayCase{"OlderFormat",
                    "{\"frame\":0,\"t\":0,\"type\":\"header\",\"version\":1,\"actors\":[]}\n",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:1: a trace of format 1, expected 2 or later"},
        FReplayCase{"EventWithoutActor",
                    "{\"frame\":0,\"t\":0,\"type\":\"header\",\"version\":2,\"actors\":[]}\n"
                    "{\"frame\":1,\"t\":0,\"type\":\"sample\",\"location\":[0,0,0]}\n",
                    {"replay", "TRACE", "--html", "PAGE"},
                    65,
                    "TRACE:2: not a trace event"},
        FReplayCase{"PageCannotBeWritten",
                    Header,
                    {"replay", "TRACE", "--html", "TRACE/page.html"},
                    73,
                    "skarnet: cannot write TRACE/page.html: "},
        FReplayCase{"NoPageNamed", Header, {"replay", "TRACE"}, 64, "--html is required"},
        FReplayCase{"PageOfATraceOnStandardOutput",
                    nullptr,
                    {"play", "--frames", "5", "--trace", "-", "--html", "PAGE"},
                    64,
                    "--html is made from the trace"}),
    [](const testing::TestParamInfo<FReplayCase>& Info) { return std::string(Info.param.Name); });

TEST(ReplayPage, PlayWritesOnlyThePageAndTheTraceItWasAskedFor)
{
    FTempDir Dir;
    const std::vector<std::string> Play = {"play", "--seconds", "3", "--quiet"};
    auto With = [&Play](std::vector<std::string> More)
    {
        More.insert(More.begin(), Play.begin(), Play.end());
        return RunSkarnet(More);
    };
    const FSkarnetRun PageOnly = With({"--html", Dir.File("alone.html")});
    ASSERT_EQ(PageOnly.ExitCode, 0) << PageOnly.Err;
    EXPECT_EQ(Dir.List(), std::vector<std::string>{"alone.html"}) << "the page's own trace is gone";

    const FSkarnetRun Plain = With({"--trace", Dir.File("plain.jsonl")});
    const FSkarnetRun Both = With({"--trace", Dir.File("both.jsonl"), "--html", Dir.File("both.html")});
    ASSERT_EQ(Plain.ExitCode, 0) << Plain.Err;
    ASSERT_EQ(Both.ExitCode, 0) << Both.Err;
    EXPECT_EQ(ReadText(Dir.File("both.jsonl")), ReadText(Dir.File("plain.jsonl")))
        << "asking for the page changes nothing in the trace";
    EXPECT_EQ(Both.Out, Plain.Out);

    const FSkarnetRun Replay =
        RunSkarnet({"replay", Dir.File("both.jsonl"), "--html", Dir.File("again.html")});
    ASSERT_EQ(Replay.ExitCode, 0) << Replay.Err;
    EXPECT_EQ(ReadText(Dir.File("again.html")), ReadText(Dir.File("both.html")))
        << "a trace replayed later gives the page the play gave";
}

TEST(ReplayPage, IsOneFileWithTheRunInside)
{
    FTempDir Dir;
    const FSkarnetRun Run = RunSkarnet({"play", "--seconds", "2", "--quiet", "--html", Dir.File("p.html")});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    const std::string Page = ReadText(Dir.File("p.html"));
    for (const char* Marker : {"/*@STYLE@*/", "/*@RENDERER@*/", "/*@REPLAY@*/", "@DATA@"})
    {
        EXPECT_EQ(Page.find(Marker), std::string::npos) << Marker << " was filled in";
    }
    for (const char* Outside : {"src=", "href=", "http:", "https:", "import("})
    {
        EXPECT_EQ(Page.find(Outside), std::string::npos) << "the page loads nothing: " << Outside;
    }
    EXPECT_NE(Page.find("\"level\":\"demo: the school corridor\""), std::string::npos);
    EXPECT_NE(Page.find("global.SkarnetRenderer = {"), std::string::npos) << "the renderer is inside";
}
} // namespace
