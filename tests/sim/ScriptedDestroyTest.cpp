// {"at": T, "destroy": NAME} in a level's script: the actor leaves the world on the first frame that
// starts at or after T, the references to it read null from then on, and the principal plays on.
// The sanitizer build runs these on its own program, so any read of a destroyed actor shows.

#include "tests/sim/SkarnetProcess.h"
#include "tests/sim/TraceEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
/// A principal at W1 heading for W4 along W1 - W2 - W3 - W4, W3 off the line so that the way past it
/// without it stays far from it; the player stands aside, in sight of a keen principal. "PRINCIPAL" and
/// "SCRIPT" are filled in.
const char* const LevelTemplate = R"({"name": "destroyed", "seconds": 14,
 "content": [
   {"path": "/Game/T/BP_Keen.BP_Keen_C", "parent": "/Game/Blueprints/BP_Principal.BP_Principal_C",
    "behavior": "PrincipalSight", "settings": {"SightRange": 100000}, "defaults": {"SightAngle": 180}},
   {"path": "/Game/T/BP_Blind.BP_Blind_C", "parent": "/Game/Blueprints/BP_Principal.BP_Principal_C",
    "behavior": "PrincipalSight", "settings": {"SightRange": 1}, "defaults": {"PrincipalIdleTime": 0}}],
 "actors": [
   {"name": "Floor", "class": "StaticBox", "location": [1200, 0, -10], "properties": {"BoxExtent": [3000, 3000, 10]}},
   {"name": "Start", "class": "PlayerStart", "location": [500, 300, 100]},
   {"name": "W1", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["W2"]}},
   {"name": "W2", "class": "PathWaypoint", "location": [800, 0, 0], "properties": {"NearbyNodes": ["W1", "W3"]}},
   {"name": "W3", "class": "PathWaypoint", "location": [1600, 800, 0], "properties": {"NearbyNodes": ["W2", "W4"]}},
   {"name": "W4", "class": "PathWaypoint", "location": [2400, 0, 0], "properties": {"NearbyNodes": ["W3"]}},
   {"name": "P", "class": "/Game/T/BP_PRINCIPAL.BP_PRINCIPAL_C", "location": [0, 0, 100],
    "properties": {"Start": "W1", "Goal": "W4", "Player": "player"}}
 ],
 "script": SCRIPT})";

std::string MakeLevel(const std::string& Principal, const std::string& Script)
{
    std::string Level = LevelTemplate;
    for (size_t At; (At = Level.find("PRINCIPAL")) != std::string::npos;)
    {
        Level.replace(At, 9, Principal);
    }
    Level.replace(Level.find("SCRIPT"), 6, Script);
    return Level;
}

/// At 2 s: frame 121 of 1/60 s.
constexpr long DestroyFrame = 121;

struct FDestroyCase
{
    const char* Name;
    const char* Principal;
    const char* Destroyed;
    /// A watched reference of P that reads null from the destroying frame on ("" for none), and a
    /// watched array of P that holds null then.
    const char* NullAfter;
    const char* NullInside;
    /// The drawing shows the level as play left it; the ways walked stay in it.
    bool bLeavesTheDrawing;
};

void PrintTo(const FDestroyCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ScriptedDestroy : public testing::TestWithParam<FDestroyCase>
{
};

TEST_P(ScriptedDestroy, RemovesTheActorAndLeavesNullBehind)
{
    const FDestroyCase& Case = GetParam();
    FTempDir Dir;
    WriteText(Dir.File("level.json"), MakeLevel(Case.Principal, std::string(R"([{"at": 2.0, "destroy": ")") +
                                                                    Case.Destroyed + "\"}]"));
    const FSkarnetRun Run =
        RunSkarnet({"play", Dir.File("level.json"), "--quiet", "--trace", Dir.File("t.jsonl"), "--svg",
                    Dir.File("d.svg"), "--watch", "PrincipalCharacter.Player"});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    const FTrace Trace = ParseTrace(ReadText(Dir.File("t.jsonl")));
    ASSERT_EQ(Trace.ParseError, "");
    const std::vector<const nlohmann::json*> Destroyed = Trace.Select("destroy", Case.Destroyed);
    ASSERT_EQ(Destroyed.size(), 1u);
    EXPECT_EQ(FrameOf(Destroyed[0]), DestroyFrame);
    EXPECT_EQ((*Destroyed[0])["reason"], "destroyed");
    for (const nlohmann::json* Event : Trace.Select("", Case.Destroyed))
    {
        EXPECT_LE(FrameOf(Event), DestroyFrame) << "nothing of it after its destruction: " << Event->dump();
    }
    if (Case.NullAfter[0] != '\0')
    {
        EXPECT_NE(Trace.ValueAfter("P", Case.NullAfter, DestroyFrame - 1), nullptr);
        EXPECT_EQ(Trace.ValueAfter("P", Case.NullAfter, DestroyFrame), nullptr) << Case.NullAfter;
    }
    if (Case.NullInside[0] != '\0')
    {
        const nlohmann::json Route = Trace.ValueAfter("P", Case.NullInside, DestroyFrame);
        ASSERT_TRUE(Route.is_array()) << Route.dump();
        EXPECT_NE(std::find(Route.begin(), Route.end(), nullptr), Route.end()) << Route.dump();
        EXPECT_EQ(std::find(Route.begin(), Route.end(), Case.Destroyed), Route.end()) << Route.dump();
    }
    EXPECT_EQ(Trace.FirstValue("P", "TempGoal", Case.Destroyed, DestroyFrame + 1), nullptr)
        << "never heads for it afterwards";
    if (Case.bLeavesTheDrawing)
    {
        EXPECT_EQ(ReadText(Dir.File("d.svg")).find(std::string(">") + Case.Destroyed + "<"),
                  std::string::npos)
            << "the drawing shows the level as play left it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedDestroy,
    testing::Values(FDestroyCase{"ThePlayerDuringAChase", "Keen", "player", "Player", "", false},
                    FDestroyCase{"AWaypointOnTheRoute", "Blind", "W3", "", "ShortestPath", true},
                    FDestroyCase{"TheGoal", "Blind", "W4", "Goal", "ShortestPath", true},
                    FDestroyCase{"TheStart", "Blind", "W1", "Start", "", true},
                    FDestroyCase{"ThePrincipalItself", "Blind", "P", "", "", false}),
    [](const testing::TestParamInfo<FDestroyCase>& Info) { return std::string(Info.param.Name); });

TEST(ScriptedDestroyPlay, AChaseRunsOnToWhereThePlayerWasAndAPatrolPastTheGap)
{
    FTempDir Dir;
    WriteText(Dir.File("chase.json"), MakeLevel("Keen", R"([{"at": 2.0, "destroy": "player"}])"));
    WriteText(Dir.File("patrol.json"), MakeLevel("Blind", R"([{"at": 2.0, "destroy": "W3"}])"));
    for (const char* Name : {"chase.json", "patrol.json"})
    {
        ASSERT_EQ(
            RunSkarnet({"play", Dir.File(Name), "--quiet", "--trace", Dir.File(std::string(Name) + ".t")})
                .ExitCode,
            0);
    }
    const FTrace Chase = ParseTrace(ReadText(Dir.File("chase.json.t")));
    const std::vector<const nlohmann::json*> States = Chase.Select("state", "P");
    ASSERT_EQ(States.size(), 2u) << "wander, then chase for good";
    EXPECT_EQ((*States[1])["to"], "Chase");
    EXPECT_LT(FrameOf(States[1]), DestroyFrame);
    const nlohmann::json* LastSeen = nullptr;
    for (const nlohmann::json* Sample : Chase.Select("sample", "player"))
    {
        LastSeen = Sample;
    }
    ASSERT_NE(LastSeen, nullptr);
    // Without a player the chase keeps its target: the principal runs on to where he was.
    float Closest = 1e9f;
    for (const nlohmann::json* Sample : Chase.Select("sample", "P"))
    {
        const float DX = (*Sample)["location"][0].get<float>() - (*LastSeen)["location"][0].get<float>();
        const float DY = (*Sample)["location"][1].get<float>() - (*LastSeen)["location"][1].get<float>();
        Closest = FrameOf(Sample) > DestroyFrame ? std::min(Closest, DX * DX + DY * DY) : Closest;
    }
    EXPECT_LT(Closest, 100.0f * 100.0f) << "reached where the player was last";

    const FTrace Patrol = ParseTrace(ReadText(Dir.File("patrol.json.t")));
    const nlohmann::json* Last = Patrol.Select("sample", "P").back();
    EXPECT_GT((*Last)["location"][0].get<float>(), 2000.0f) << "walked on past the gap towards W4";
    for (const nlohmann::json* Sample : Patrol.Select("sample", "P"))
    {
        EXPECT_LT((*Sample)["location"][1].get<float>(), 300.0f) << "never turned towards W3";
    }
}

TEST(ScriptedDestroyCheck, NamesWhatItCannotDestroy)
{
    struct FCase
    {
        const char* Script;
        int CheckCode;
        int PlayCode;
        const char* Says;
    };
    const FCase Cases[] = {
        {R"([{"at": 1.0, "destroy": "W9"}])", 1, 65,
         "found \"W9\", expected the name of an actor of the level or \"player\" to destroy"},
        {R"([{"at": 1.0, "destroy": 5}])", 65, 65, "the name of the actor to destroy"},
        {R"([{"at": 1.0, "destroy": "W2", "actor": "P"}])", 65, 65, "actor"},
        // The second finds it gone: said, and played on.
        {R"([{"at": 1.0, "destroy": "W2"}, {"at": 3.0, "destroy": "W2"}])", 0, 0,
         "warning: found no actor \"W2\" left to destroy at frame 181"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Script);
        FTempDir Dir;
        WriteText(Dir.File("level.json"), MakeLevel("Blind", Case.Script));
        const FSkarnetRun Check = RunSkarnet({"check", Dir.File("level.json")});
        EXPECT_EQ(Check.ExitCode, Case.CheckCode) << Check.Out << Check.Err;
        const FSkarnetRun Play = RunSkarnet({"play", Dir.File("level.json"), "--quiet"});
        EXPECT_EQ(Play.ExitCode, Case.PlayCode) << Play.Err;
        if (Case.PlayCode != 0)
        {
            EXPECT_NE((Check.Out + Check.Err).find(Case.Says), std::string::npos) << Check.Out << Check.Err;
            EXPECT_NE(Play.Err.find(Dir.File("level.json") + ":"), std::string::npos) << "with its place";
        }
        EXPECT_NE(Play.Err.find(Case.Says), std::string::npos) << Play.Err;
    }
}
} // namespace
