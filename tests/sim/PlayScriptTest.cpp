// A level's script drives the player through the player controller, and sets properties, each at the
// first frame that starts at or after its time.

#include "tests/sim/SkarnetProcess.h"
#include "tests/sim/TraceEvents.h"

#include <gtest/gtest.h>

namespace
{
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

class PlayScript : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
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
        Samples[FrameOf(Sample)] = *Sample;
    }
    ASSERT_TRUE(Samples.count(0) && Samples.count(30) && Samples.count(60) && Samples.count(240));
    const double StartX = Samples[0]["location"][0];
    // 0.5 s is frame 31: frame 30 is the last one standing.
    EXPECT_EQ(Samples[30]["location"][0].get<double>(), StartX);
    EXPECT_NEAR(Samples[60]["velocity"][0].get<double>(), 600.0, 1.0) << "full speed ahead, along the view";
    EXPECT_NEAR(Samples[60]["velocity"][1].get<double>(), 0.0, 1e-3);
    const double EndX = Samples[240]["location"][0];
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
    long HeldAt = -1, ReleasedAt = -1;
    for (const nlohmann::json* Message : HeldMessages)
    {
        if ((*Message)["text"] == "E is held down" && (*Message)["color"] == nlohmann::json({0, 0, 255, 255}))
        {
            HeldAt = FrameOf(Message);
        }
        ReleasedAt = (*Message)["text"] == "E is " ? FrameOf(Message) : ReleasedAt;
    }
    EXPECT_EQ(HeldAt, 121);
    EXPECT_EQ(ReleasedAt, 151);
}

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
} // namespace
