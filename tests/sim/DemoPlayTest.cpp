// The demo level, played by the program as a player would: the story its trace must tell, and the
// same bytes on every run.

#include "tests/sim/SkarnetProcess.h"
#include "tests/sim/TraceEvents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Expected times and the length of a stun are worked out from this, so it must match the program's
// default step.
constexpr double Step = 1.0 / 60.0;
/// Seconds a stink bomb's hit stuns a principal of the built-in content.
constexpr double StunSeconds = 3.0;

// Plays the demo once for a whole suite and shares the exit code, output, trace and files, which
// saves replaying 2400 frames for each test. Tests that play again write under other names in the
// same folder, so the shared files stay as they were.
class DemoPlay : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder comes first because the run writes into it, and the trace last because it is
        // parsed from the file the run leaves.
        Dir = new FTempDir();
        Run = new FSkarnetRun(
            RunSkarnet({"play", "--quiet", "--trace", Dir->File("a.jsonl"), "--svg", Dir->File("a.svg")}));
        Trace = new FTrace(ParseTrace(ReadText(Dir->File("a.jsonl"))));
    }
    static void TearDownTestSuite()
    {
        delete Trace;
        delete Run;
        delete Dir;
    }

    // Static because GoogleTest builds a new fixture object for each test, while these have to
    // last from suite set-up to tear-down.
    static FTempDir* Dir;
    static FSkarnetRun* Run;
    static FTrace* Trace;
};
FTempDir* DemoPlay::Dir = nullptr;
FSkarnetRun* DemoPlay::Run = nullptr;
FTrace* DemoPlay::Trace = nullptr;

TEST_F(DemoPlay, PlaysFortySecondsAndWritesAWellFormedTrace)
{
    ASSERT_EQ(Run->ExitCode, 0) << Run->Err;
    ASSERT_EQ(Trace->ParseError, "");
    ASSERT_FALSE(Trace->Events.empty());
    long LastFrame = 0;
    for (const nlohmann::json& Event : Trace->Events)
    {
        ASSERT_TRUE(AllNumbersFinite(Event)) << Event.dump();
        const long Frame = Event.at("frame").get<long>();
        ASSERT_GE(Frame, LastFrame) << "events are in frame order: " << Event.dump();
        LastFrame = Frame;
        // Frames 0 and 1 share time 0; after that, time runs one step behind the frame number, so
        // frame 61 is at 1 s and frame 2400 at 2399/60, about 39.983 s.
        const double Expected = Frame <= 1 ? 0.0 : static_cast<double>(Frame - 1) * Step;
        ASSERT_NEAR(Event.at("t").get<double>(), Expected, 1e-4) << Event.dump();
        const std::string Type = Event.at("type");
        if (Type == "sample")
        {
            ASSERT_EQ(Event.at("location").size(), 3u);
            ASSERT_EQ(Event.at("velocity").size(), 3u);
        }
    }
    EXPECT_EQ(LastFrame, 2400);
    EXPECT_NE(Run->Out.find("Played 40.000 s: 2400 frames"), std::string::npos) << Run->Out;
}

struct FPrincipalStory
{
    const char* Principal;
};

// GoogleTest finds this by argument-dependent lookup and prints the principal's name for a
// parameter; otherwise it would dump the bytes of the struct, here a pointer.
void PrintTo(const FPrincipalStory& Case, std::ostream* Out)
{
    *Out << Case.Principal;
}

// Inherits set-up and tear-down from DemoPlay, so GoogleTest plays the demo separately for this
// suite and fills the same static pointers anew.
class DemoPrincipal : public DemoPlay, public testing::WithParamInterface<FPrincipalStory>
{
};

// One full swap in the whole play is enough; a Goal event that does not match the pattern is
// passed over without failing.
TEST_P(DemoPrincipal, TurnsAtItsGoal)
{
    const std::string Who = GetParam().Principal;
    bool bSwapped = false;
    for (const nlohmann::json* Goal : Trace->Select("property", Who, "Goal"))
    {
        const long Frame = FrameOf(Goal);
        // The Goal at frame 0 is the starting one, not a turn, and has no frame before it to
        // compare with.
        if (Frame == 0)
        {
            continue;
        }
        // At the goal, the wander state makes the old Start the Goal and the goal reached the Start.
        const nlohmann::json StartBefore = Trace->ValueAfter(Who, "Start", Frame - 1);
        // A principal walking from Start A to Goal B must hold Start B and Goal A after the turn,
        // so both old values are taken from the frame before and compared crosswise.
        const nlohmann::json GoalBefore = Trace->ValueAfter(Who, "Goal", Frame - 1);
        bSwapped = bSwapped ||
                   ((*Goal)["value"] == StartBefore && Trace->ValueAfter(Who, "Start", Frame) == GoalBefore);
    }
    EXPECT_TRUE(bSwapped) << Who << " never turned round at its goal";
}

TEST_P(DemoPrincipal, IdlesAtAWaypoint)
{
    const std::string Who = GetParam().Principal;
    // Searching from frame 1 leaves out a value set at frame 0. The assertion that follows must
    // stay ahead of FrameOf, which needs an event that was found.
    const nlohmann::json* Idle = Trace->FirstValue(Who, "Idle", true, 1);
    ASSERT_NE(Idle, nullptr) << Who << " never idled";
    const nlohmann::json* Resumed = Trace->FirstValue(Who, "Idle", false, FrameOf(Idle));
    EXPECT_NE(Resumed, nullptr) << Who << " never walked on after idling";
}

TEST_P(DemoPrincipal, IsStunnedByABombThatHitsIt)
{
    const std::string Who = GetParam().Principal;
    const nlohmann::json* Stunned = Trace->FirstValue(Who, "ShouldStun", true);
    ASSERT_NE(Stunned, nullptr) << Who << " was never stunned";
    const long Frame = FrameOf(Stunned);
    bool bBombBurst = false;
    for (const nlohmann::json* Destroy : Trace->Select("destroy"))
    {
        // The hit may be traced in the frame of the stun or in the one before, so both count; a
        // bomb destroyed for another reason or at another time does not explain the stun.
        const long At = FrameOf(Destroy);
        bBombBurst = bBombBurst || ((*Destroy)["reason"] == "hit" && At <= Frame && At >= Frame - 1 &&
                                    (*Destroy)["class"] == "BP_StinkBomb_C");
    }
    EXPECT_TRUE(bBombBurst) << "no bomb burst on " << Who << " when it was stunned, at frame " << Frame;
    const nlohmann::json* Recovered = Trace->FirstValue(Who, "ShouldStun", false, Frame);
    ASSERT_NE(Recovered, nullptr) << Who << " stayed stunned";
    // Three seconds are 180 frames, so the recovery may come about two frames early or late.
    EXPECT_NEAR(static_cast<double>(FrameOf(Recovered) - Frame) * Step, StunSeconds, 2 * Step);
}

TEST_P(DemoPrincipal, SeesThePlayerAndChasesHim)
{
    const std::string Who = GetParam().Principal;
    const nlohmann::json* Sees = Trace->FirstValue(Who, "SeesPlayer", true);
    ASSERT_NE(Sees, nullptr) << Who << " never saw the player";
    // Exactly two events also rule out a return to Wander. The count is asserted because the
    // checks below index both.
    const auto States = Trace->Select("state", Who);
    ASSERT_EQ(States.size(), 2u) << Who
                                 << ": begin-play enters Wander, the sight hands over to Chase, for good";
    // The first state has no predecessor, which the trace records as a JSON null.
    EXPECT_EQ((*States[0])["from"], nullptr);
    EXPECT_EQ((*States[0])["to"], "Wander");
    EXPECT_EQ((*States[1])["from"], "Wander");
    EXPECT_EQ((*States[1])["to"], "Chase");
    EXPECT_EQ(FrameOf(States[1]), FrameOf(Sees)) << "the wander state hands over in the frame the flag rises";
}

// The last argument turns the principal's name into the test's suffix, as in
// TurnsAtItsGoal/Corridor. GoogleTest needs these suffixes unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Principals, DemoPrincipal,
                         testing::Values(FPrincipalStory{"Corridor"}, FPrincipalStory{"Hall"}),
                         [](const testing::TestParamInfo<FPrincipalStory>& Info)
                         { return std::string(Info.param.Principal); });

TEST_F(DemoPlay, TheSamePlayGivesTheSameBytes)
{
    ASSERT_EQ(Run->ExitCode, 0);
    const FSkarnetRun Again =
        RunSkarnet({"play", "--quiet", "--trace", Dir->File("b.jsonl"), "--svg", Dir->File("b.svg")});
    ASSERT_EQ(Again.ExitCode, 0) << Again.Err;
    EXPECT_EQ(Again.Out, Run->Out);
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message instead of two whole
    // traces.
    EXPECT_TRUE(ReadText(Dir->File("a.jsonl")) == ReadText(Dir->File("b.jsonl"))) << "traces differ";
    EXPECT_TRUE(ReadText(Dir->File("a.svg")) == ReadText(Dir->File("b.svg"))) << "drawings differ";
}

TEST_F(DemoPlay, TheBuiltInDemoIsTheLevelFile)
{
    const FSkarnetRun FromFile = RunSkarnet({"play", std::string(SKARNET_SOURCE_DIR) + "/levels/demo.json",
                                             "--quiet", "--trace", Dir->File("file.jsonl")});
    ASSERT_EQ(FromFile.ExitCode, 0) << FromFile.Err;
    // The same bytes but for the header's "file", which says where the level came from.
    const std::string BuiltIn = ReadText(Dir->File("a.jsonl")), File = ReadText(Dir->File("file.jsonl"));
    const size_t BuiltInHeaderEnd = BuiltIn.find('\n'), FileHeaderEnd = File.find('\n');
    // substr starts at the line break that ends each header, so everything after the first line
    // must match byte for byte. It throws if a trace has no line break at all.
    EXPECT_TRUE(BuiltIn.substr(BuiltInHeaderEnd) == File.substr(FileHeaderEnd));
    nlohmann::json BuiltInHeader = nlohmann::json::parse(BuiltIn.substr(0, BuiltInHeaderEnd));
    nlohmann::json FileHeader = nlohmann::json::parse(File.substr(0, FileHeaderEnd));
    EXPECT_EQ(BuiltInHeader["file"], "levels/demo.json (built in)");
    EXPECT_EQ(FileHeader["file"], std::string(SKARNET_SOURCE_DIR) + "/levels/demo.json");
    // With the one expected difference removed, the remaining header fields must agree.
    BuiltInHeader.erase("file");
    FileHeader.erase("file");
    EXPECT_EQ(BuiltInHeader, FileHeader);
}

TEST_F(DemoPlay, DrawsWaypointsLinksWallsAndTheWaysWalked)
{
    const std::string Svg = ReadText(Dir->File("a.svg"));
    // rfind limited to position 0 tests how the text begins without searching the rest.
    ASSERT_EQ(Svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(Svg.find("</svg>\n"), std::string::npos);
    // The angle brackets tie a name to the whole text of an element, so C1 is not found inside a
    // longer name such as C10.
    for (const char* Name : {">C1<", ">DoorB<", ">B4<"})
    {
        EXPECT_NE(Svg.find(Name), std::string::npos) << Name;
    }
    EXPECT_NE(Svg.find("marker-end=\"url(#arrow)\""), std::string::npos) << "the hall's one-way links";
    EXPECT_NE(Svg.find("<title>Corridor</title></polyline>"), std::string::npos);
    EXPECT_NE(Svg.find("<title>player</title></polyline>"), std::string::npos);
    EXPECT_NE(Svg.find("Chase"), std::string::npos) << "a mark where a chase began";
}
} // namespace
