// A level's script drives the player through the player controller, and sets properties, each at the
// first frame that starts at or after its time.

#include "tests/sim/SkarnetProcess.h"
#include "tests/sim/TraceEvents.h"

#include <gtest/gtest.h>

namespace
{
// One action of each kind, spaced so that their effects do not overlap in the trace. The tests
// expect 60 frames per second and an effect one frame after the product: 0.5 s is 30 frames, so it
// shows at frame 31, and 3.25 s shows at 196. Changing a time here means changing the frames
// below.
const char* const ScriptedLevel = R"({
  "name": "script", "seconds": 4,
  "actors": [
    {"name": "Floor", "class": "StaticBox", "location": [0, 0, -10], "properties": {"BoxExtent": [3000, 3000, 10]}},
    {"name": "Start", "class": "PlayerStart", "location": [0, 0, 100]}
  ],
  "script": [
    {"at": 0.5, "until": 1.5, "axis": "MoveForward", "value": 1},
    {"at": 1.0, "actor": "player", "set": "TibbetPoints", "value": 7},
    {"at": 2.0, "press": "Action"}, {"at": 2.5, "release": "DisAction"},
    {"at": 3.0, "press": "Throw"}, {"at": 3.25, "release": "Throw"}
  ]
})";

// Plays the level once and lets the tests share the result. They only read it, so their order does
// not matter.
class PlayScript : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order counts: the directory must exist before the level is written, and the trace
        // can be parsed only after the run has produced it.
        Dir = new FTempDir();
        WriteText(Dir->File("script.json"), ScriptedLevel);
        Run = new FSkarnetRun(RunSkarnet({"play", Dir->File("script.json"), "--trace", Dir->File("t.jsonl"),
                                          "--watch", "TibbetCharacter.TibbetPoints"}));
        Trace = new FTrace(ParseTrace(ReadText(Dir->File("t.jsonl"))));
    }
    static void TearDownTestSuite()
    {
        delete Trace;
        delete Run;
        delete Dir;
    }

    // Static because the set-up for the whole suite runs without a fixture object.
    static FTempDir* Dir;
    static FSkarnetRun* Run;
    static FTrace* Trace;
};
FTempDir* PlayScript::Dir = nullptr;
FSkarnetRun* PlayScript::Run = nullptr;
FTrace* PlayScript::Trace = nullptr;

TEST_F(PlayScript, HeldAxisMovesThePlayerOnlyOverItsSpan)
{
    ASSERT_EQ(Run->ExitCode, 0) << Run->Err;
    ASSERT_EQ(Trace->ParseError, "");
    std::map<long, nlohmann::json> Samples;
    for (const nlohmann::json* Sample : Trace->Select("sample", "player"))
    {
        // Keyed by frame so that the checks below can pick single moments.
        Samples[FrameOf(Sample)] = *Sample;
    }
    // Operator[] on a map would quietly add a null sample for a missing frame, so the four frames
    // are checked first.
    ASSERT_TRUE(Samples.count(0) && Samples.count(30) && Samples.count(60) && Samples.count(240));
    const double StartX = Samples[0]["location"][0];
    // 0.5 s is frame 31: frame 30 is the last one standing.
    EXPECT_EQ(Samples[30]["location"][0].get<double>(), StartX);
    // Frame 60 is 1.0 s, half a second into the push, by when the player has reached full speed.
    EXPECT_NEAR(Samples[60]["velocity"][0].get<double>(), 600.0, 1.0) << "full speed ahead, along the view";
    EXPECT_NEAR(Samples[60]["velocity"][1].get<double>(), 0.0, 1e-3);
    const double EndX = Samples[240]["location"][0];
    // The axis is held for 1 s at up to 600 units per second. Speeding up and slowing down shift
    // the distance, hence a range around 600 rather than one number.
    EXPECT_GT(EndX - StartX, 450.0);
    EXPECT_LT(EndX - StartX, 650.0);
    EXPECT_EQ(Samples[240]["velocity"][0].get<double>(), 0.0) << "standing again once the axis is released";
}

TEST_F(PlayScript, ActionsReachTheCharacterOnTheirFrames)
{
    struct FFlagCase
    {
        const char* Name;
        nlohmann::json Value;
        long Frame;
    };
    // The frames follow from the script: a press at 2.0 s gives 2.0 * 60 + 1 = 121, and the
    // release at 2.5 s gives 151.
    const FFlagCase Cases[] = {
        {"IsActionHeld", true, 121}, {"IsActionHeld", false, 151}, {"ShouldThrow", true, 181},
        {"ShouldThrow", false, 196}, {"TibbetPoints", 7, 61},
    };
    for (const FFlagCase& Case : Cases)
    {
        const nlohmann::json* Event = Trace->FirstValue("player", Case.Name, Case.Value, 1);
        EXPECT_EQ(FrameOf(Event), Case.Frame) << Case.Name << " = " << Case.Value;
    }
    const auto HeldMessages = Trace->Select("message");
    // Stays at -1 when no message matches, which no expected frame equals. With several matches
    // the last one counts.
    long HeldAt = -1, ReleasedAt = -1;
    for (const nlohmann::json* Message : HeldMessages)
    {
        if ((*Message)["text"] == "E is held down" && (*Message)["color"] == nlohmann::json({0, 0, 255, 255}))
        {
            HeldAt = FrameOf(Message);
        }
        // Compares the whole text, so "E is held down" is not taken for the release.
        ReleasedAt = (*Message)["text"] == "E is " ? FrameOf(Message) : ReleasedAt;
    }
    EXPECT_EQ(HeldAt, 121);
    EXPECT_EQ(ReleasedAt, 151);
}

// The press is at frame 181 and the release at 196. The list must hold 196 alone, so a bomb at the
// press or a second bomb fails.
TEST_F(PlayScript, TheBombLeavesTheHandOnReleaseNotOnPress)
{
    const auto Spawns = Trace->Select("spawn");
    std::vector<long> BombFrames;
    for (const nlohmann::json* Spawn : Spawns)
    {
        if ((*Spawn)["class"] == "BP_StinkBomb_C")
        {
            BombFrames.push_back(FrameOf(Spawn));
            EXPECT_EQ((*Spawn)["actor"], "BP_StinkBomb_C_1")
                << "named for its class and the play's own count";
        }
    }
    EXPECT_EQ(BombFrames, std::vector<long>{196});
}
/// A watched array of references is reported at begin-play and whenever an element or the count
/// changed, and not when the same elements are set again: here the links of a waypoint, which only the
/// script changes.
TEST(PlayScriptArrays, AWatchedArrayOfReferencesIsReportedWhenItsElementsChangeAndOnlyThen)
{
    // W3 is never set, so it should report only at the start. The steps at 2.25 s and 2.75 s
    // repeat what is already there and should leave no report, neither at frame 136 nor at 166.
    const char* const Level = R"({
  "name": "links", "seconds": 3,
  "actors": [
    {"name": "W1", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["W2"]}},
    {"name": "W2", "class": "PathWaypoint", "location": [500, 0, 0], "properties": {"NearbyNodes": ["W1"]}},
    {"name": "W3", "class": "PathWaypoint", "location": [0, 500, 0]}
  ],
  "script": [
    {"at": 0.5, "actor": "W1", "set": "NearbyNodes", "value": ["W2", "W3"]},
    {"at": 1.0, "actor": "W1", "set": "NearbyNodes", "value": ["W3", "W2"]},
    {"at": 1.5, "actor": "W1", "set": "NearbyNodes", "value": ["W3", "W1"]},
    {"at": 2.0, "actor": "W1", "set": "NearbyNodes", "value": []},
    {"at": 2.25, "actor": "W1", "set": "NearbyNodes", "value": []},
    {"at": 2.5, "actor": "W1", "set": "NearbyNodes", "value": ["W2", "W3", "W1"]},
    {"at": 2.75, "actor": "W1", "set": "NearbyNodes", "value": ["W2", "W3", "W1"]},
    {"at": 2.75, "actor": "W2", "set": "NearbyNodes", "value": ["W1"]}
  ]
})";
    FTempDir Dir;
    WriteText(Dir.File("links.json"), Level);
    const FSkarnetRun Run = RunSkarnet({"play", Dir.File("links.json"), "--trace", Dir.File("t.jsonl"),
                                        "--watch", "PathWaypoint.NearbyNodes", "--quiet"});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    const FTrace Trace = ParseTrace(ReadText(Dir.File("t.jsonl")));
    struct FReport
    {
        const char* Actor;
        long Frame;
        nlohmann::json Value;
    };
    // Swapped, one element changed, emptied, set empty again, grown, set alike again.
    const FReport Expected[] = {
        {"W1", 0, nlohmann::json::array({"W2"})},
        {"W2", 0, nlohmann::json::array({"W1"})},
        {"W3", 0, nlohmann::json::array()},
        {"W1", 31, nlohmann::json::array({"W2", "W3"})},
        {"W1", 61, nlohmann::json::array({"W3", "W2"})},
        {"W1", 91, nlohmann::json::array({"W3", "W1"})},
        {"W1", 121, nlohmann::json::array()},
        {"W1", 151, nlohmann::json::array({"W2", "W3", "W1"})},
    };
    // Takes the property's reports from all three waypoints in trace order, so a report from the
    // wrong actor is caught as well.
    const auto Reports = Trace.Select("property", "", "NearbyNodes");
    // Asserted because the loop indexes Expected by the number of reports; one report too many
    // would read past its end.
    ASSERT_EQ(Reports.size(), std::size(Expected));
    for (size_t Index = 0; Index < Reports.size(); ++Index)
    {
        const nlohmann::json& Report = *Reports[Index];
        EXPECT_EQ(Report["actor"], Expected[Index].Actor) << "report " << Index;
        EXPECT_EQ(FrameOf(&Report), Expected[Index].Frame) << "report " << Index;
        EXPECT_EQ(Report["value"], Expected[Index].Value) << "report " << Index;
    }
}
} // namespace
