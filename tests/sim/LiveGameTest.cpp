// The live game that the browser page plays: keys and the mouse drive the player as the level's script
// does, the level is refused with the same diagnostics as `skarnet play`, and what the page draws is
// described from the world.

#include "sim/play/LiveGame.h"

#include "engine/gameplay/Pawn.h"
#include "engine/gameplay/PlayerController.h"
#include "sim/play/DemoLevel.h"
#include "sim/play/PlaySession.h"
#include "sim/spawn/LevelSpawn.h"
#include "tests/sim/LevelTestSupport.h"
#include "tests/sim/SkarnetProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <sstream>

namespace
{
/// The demo level with Script in place of its own.
std::string DemoWithScript(const nlohmann::json& Script)
{
    // The built-in text is parsed afresh on each call, so swapping the script changes this copy
    // alone. Everything else in the level stays the same, which leaves the source of the input as
    // the difference between a scripted run and a live one.
    nlohmann::json Level = nlohmann::json::parse(GetDemoLevelText());
    Level["script"] = Script;
    return Level.dump();
}

// Null when no actor has the name. The result points into Frame, so a caller that passes a
// temporary must copy the actor or read from it within the same expression, as the tests below do.
const nlohmann::json* FindActor(const nlohmann::json& Frame, const std::string& Name)
{
    for (const nlohmann::json& Actor : Frame.at("actors"))
    {
        if (Actor.at("name") == Name)
        {
            return &Actor;
        }
    }
    return nullptr;
}

int CountKind(const nlohmann::json& Frame, const std::string& Kind)
{
    int Count = 0;
    for (const nlohmann::json& Actor : Frame.at("actors"))
    {
        Count += Actor.at("kind") == Kind ? 1 : 0;
    }
    return Count;
}

class LiveGame : public testing::Test
{
protected:
    // Starts the live game on the demo level. An ASSERT that fails in here leaves this helper
    // only; the calling test goes on to its next line.
    void LoadDemo()
    {
        FPlayOptions Options;
        // With the script switched off, the player moves only by what a test feeds in through
        // SetAxis, AddAxisOnce and the action calls.
        Options.bScriptedInput = false;
        Options.TracePath = Dir.File("live.jsonl");
        ASSERT_EQ(Game.Load(GetDemoLevelText(), DemoLevelFileName, Options), 0) << Game.GetDiagnostics();
    }
    // Each call describes the world anew, so two results are separate snapshots. Keep one in a
    // variable before taking a reference to an actor inside it.
    nlohmann::json Frame() const { return nlohmann::json::parse(Game.DescribeFrame()); }
    void Step(int Frames)
    {
        for (int Index = 0; Index < Frames; ++Index)
        {
            ASSERT_TRUE(Game.Step()) << Game.GetDiagnostics();
        }
    }

    // Declared before Game and so destroyed after it: the trace file lives in this directory,
    // which must outlast the game that writes it.
    FTempDir Dir;
    FLiveGame Game;
};

TEST_F(LiveGame, HeldKeyMovesThePlayerExactlyAsTheScriptedAxis)
{
    // Two seconds of MoveForward from the start, scripted, against W held for 120 frames live.
    FVector Want;
    {
        std::ostringstream Out, Err;
        FPlaySession Session(Out, Err);
        // At 60 frames a second the window from 0 to 2 s covers the 120 frames stepped below, the
        // same number the live game gets with the key held.
        const std::string Level = DemoWithScript(
            nlohmann::json::parse(R"([{"at": 0, "until": 2, "axis": "MoveForward", "value": 1}])"));
        ASSERT_EQ(Session.LoadText(FPlayOptions(), Level, "scripted.json"), 0) << Err.str();
        ASSERT_EQ(Session.BeginPlay(), 0) << Err.str();
        for (int Index = 0; Index < 120; ++Index)
        {
            ASSERT_TRUE(Session.StepFrame());
        }
        // Copied out because the session, and the pawn with it, is gone at the end of this block.
        Want = FindPlayerPawn(Session.GetSpawnedLevel())->GetActorLocation();
    }

    LoadDemo();
    const nlohmann::json Before = *FindActor(Frame(), "player");
    // Set once and kept for all 120 steps: a held axis keeps its value until it is set again,
    // unlike the one-frame travel of AddAxisOnce.
    Game.SetAxis("MoveForward", 1.0f);
    Step(120);
    const nlohmann::json After = *FindActor(Frame(), "player");
    // Compared exactly, not nearly. Live input has to go through the same arithmetic in the same
    // frames as the script, and the location has to survive being written to JSON and read back.
    EXPECT_EQ(After.at("location")[0].get<float>(), Want.X);
    EXPECT_EQ(After.at("location")[1].get<float>(), Want.Y);
    EXPECT_EQ(After.at("location")[2].get<float>(), Want.Z);
    // Without this, two players that both stood still would pass the comparison above.
    EXPECT_GT(std::abs(After.at("location")[0].get<float>() - Before.at("location")[0].get<float>()), 100.0f)
        << "the player walked";

    // Let go: the player stops (and stays stopped) instead of keeping the axis's last value.
    Game.SetAxis("MoveForward", 0.0f);
    // A second to come to rest before the position is sampled; the 30 frames after that must not
    // change it at all.
    Step(60);
    const float Stopped = FindActor(Frame(), "player")->at("location")[0].get<float>();
    Step(30);
    EXPECT_EQ(FindActor(Frame(), "player")->at("location")[0].get<float>(), Stopped);
}

TEST_F(LiveGame, TheDemoScriptDoesNotDriveALivePlayer)
{
    LoadDemo();
    // The demo's script throws at 1 s and walks from 7.5 s; live, nothing happens without a key.
    Step(9 * 60);
    // 540 frames are 9 s, past both the throw and the start of the walk, so a script that still
    // ran would show up as a bomb or a changed location.
    const nlohmann::json Now = Frame();
    EXPECT_EQ(CountKind(Now, "bomb"), 0);
    const nlohmann::json& Player = *FindActor(Now, "player");
    EXPECT_EQ(Player.at("location")[0].get<float>(), 600.0f);
    EXPECT_EQ(Player.at("location")[1].get<float>(), 1100.0f);
}

TEST_F(LiveGame, PressAndReleaseBetweenTwoFramesThrowsOnRelease)
{
    LoadDemo();
    Step(10);
    // Both calls come before the next Step, so the game has to keep them in order and hand them
    // out one per frame. Applied together, the press could be cancelled before any frame saw it.
    Game.PressAction("Throw");
    Game.ReleaseAction("Throw");
    Step(1);
    EXPECT_EQ(CountKind(Frame(), "bomb"), 0) << "the press has its own frame; the bomb flies on release";
    Step(1);
    EXPECT_EQ(CountKind(Frame(), "bomb"), 1);
    EXPECT_FALSE(FindActor(Frame(), "player")->at("shouldThrow").get<bool>());
}

TEST_F(LiveGame, MouseTravelTurnsAndLooksAsTheScriptedAxesForOneFrameOnly)
{
    // The same axis values for frame 31 alone, scripted: the view the controller ends with.
    FRotator Want;
    {
        std::ostringstream Out, Err;
        FPlaySession Session(Out, Err);
        // The window of 0.01 s is shorter than a frame of 1/60 s, about 0.0167 s, so a single
        // frame falls inside it: the one at 0.5 s, after 30 frames.
        const std::string Level = DemoWithScript(nlohmann::json::parse(
            R"([{"at": 0.5, "until": 0.51, "axis": "Turn", "value": 4},
                {"at": 0.5, "until": 0.51, "axis": "LookUp", "value": -1.5}])"));
        ASSERT_EQ(Session.LoadText(FPlayOptions(), Level, "scripted.json"), 0) << Err.str();
        ASSERT_EQ(Session.BeginPlay(), 0) << Err.str();
        // 36 frames match the live run below: 30 before the mouse moves, 1 with the travel and 5
        // after it.
        for (int Index = 0; Index < 36; ++Index)
        {
            ASSERT_TRUE(Session.StepFrame());
        }
        Want = Session.GetPlayerController()->GetControlRotation();
    }

    LoadDemo();
    Step(30);
    const nlohmann::json Before = *FindActor(Frame(), "player");
    Game.AddAxisOnce("Turn", 4.0f);
    // Travel given more than once before a frame adds up: -1.0 and -0.5 make the -1.5 that the
    // script sets in one go.
    Game.AddAxisOnce("LookUp", -1.0f);
    Game.AddAxisOnce("LookUp", -0.5f);
    Step(1);
    const nlohmann::json Turned = *FindActor(Frame(), "player");
    // A tolerance is needed here because the difference of two float yaws can be rounded; the
    // comparisons with the scripted view below are exact.
    EXPECT_NEAR(Turned.at("yaw").get<float>() - Before.at("yaw").get<float>(), 10.0f, 1e-3f)
        << "4 units of Turn at 2.5 degrees each";
    Step(5);
    const nlohmann::json After = *FindActor(Frame(), "player");
    EXPECT_EQ(After.at("yaw"), Turned.at("yaw")) << "mouse travel lasts one frame";
    EXPECT_EQ(After.at("control")[0].get<float>(), Want.Pitch);
    EXPECT_EQ(After.at("control")[1].get<float>(), Want.Yaw);
    EXPECT_NE(After.at("control")[0].get<float>(), Before.at("control")[0].get<float>()) << "it looked";
}

TEST_F(LiveGame, DescribesTheSceneThePrincipalsAndTheMessagesOnScreen)
{
    LoadDemo();
    const nlohmann::json Scene = nlohmann::json::parse(Game.DescribeScene());
    std::string Trace, Error;
    // Read before any Step: the header must already be in the trace once the level is loaded.
    ASSERT_TRUE(Game.ReadTrace(Trace, Error)) << Error;
    EXPECT_EQ(Scene, nlohmann::json::parse(Trace.substr(0, Trace.find('\n')))) << "the trace's header";
    EXPECT_EQ(Scene.at("type"), "header");
    EXPECT_EQ(Scene.at("level"), "demo: the school corridor");
    std::map<std::string, int> Kinds;
    const nlohmann::json* DoorA = nullptr;
    for (const nlohmann::json& Actor : Scene.at("actors"))
    {
        ++Kinds[Actor.at("kind").get<std::string>()];
        // Keeps the pointer found so far unless this actor is DoorA. It points into Scene, which
        // lives to the end of the test.
        DoorA = Actor.at("name") == "DoorA" ? &Actor : DoorA;
    }
    EXPECT_EQ(Kinds["box"], 9);
    EXPECT_EQ(Kinds["waypoint"], 14);
    ASSERT_NE(DoorA, nullptr);
    EXPECT_EQ(DoorA->at("links"), nlohmann::json::parse(R"(["C2", "A1", "A2"])"));

    Step(1);
    const nlohmann::json Now = Frame();
    EXPECT_EQ(Now.at("frame"), 1);
    const nlohmann::json& Corridor = *FindActor(Now, "Corridor");
    EXPECT_EQ(Corridor.at("kind"), "principal");
    EXPECT_EQ(Corridor.at("state"), "Wander");
    EXPECT_EQ(Corridor.at("facing").size(), 3u);
    // What it shows is what the trace's watches last gave.
    ASSERT_TRUE(Game.ReadTrace(Trace, Error)) << Error;
    // Later events overwrite earlier ones, so after the loop each property holds the last value
    // the trace gave for Corridor.
    std::map<std::string, nlohmann::json> Watched;
    std::istringstream Events(Trace);
    for (std::string Event; std::getline(Events, Event);)
    {
        const nlohmann::json Parsed = nlohmann::json::parse(Event);
        if (Parsed.at("type") == "property" && Parsed.at("actor") == "Corridor")
        {
            Watched[Parsed.at("name").get<std::string>()] = Parsed.at("value");
        }
    }
    // Pairs the field's name in the frame with the property's name in the trace, as the two
    // differ: "stunned" is watched as "ShouldStun".
    for (const auto& [Field, Property] :
         {std::pair{"shortestPath", "ShortestPath"}, std::pair{"idle", "Idle"},
          std::pair{"stunned", "ShouldStun"}, std::pair{"seesPlayer", "SeesPlayer"}})
    {
        // Checked first because operator[] below would quietly add a null entry for a property
        // that was never traced.
        ASSERT_TRUE(Watched.count(Property)) << Property;
        EXPECT_EQ(Corridor.at(Field), Watched[Property]) << Field;
    }
    EXPECT_FALSE(Corridor.at("shortestPath").empty());
    EXPECT_EQ(CountKind(Now, "waypoint") + CountKind(Now, "box"), 0) << "only what moves";
    // Begin-play's 5-second lines are still up, under the per-frame lines of frame 1 (newest on top).
    ASSERT_GE(Now.at("messages").size(), 4u);
    const nlohmann::json& Oldest = Now.at("messages").back();
    EXPECT_EQ(Oldest.at("text"), "Entering Wander State");
    EXPECT_EQ(Oldest.at("color"), nlohmann::json::parse("[255, 0, 0, 255]"));
    EXPECT_EQ(Oldest.at("seconds"), 5);
    EXPECT_EQ(Now.at("messages").front().at("seconds"), 0) << "a per-frame line is the newest";
    // Shown at begin-play for 5 s: still up after 4 s, gone after 6 s.
    const auto Shown = [this](const char* Text)
    {
        // Taken inside the lambda so that each call sees the messages as they are after the latest
        // Step.
        const nlohmann::json Later = Frame();
        for (const nlohmann::json& Message : Later.at("messages"))
        {
            if (Message.at("text") == Text)
            {
                return true;
            }
        }
        return false;
    };
    // One frame has been played already, so these steps end at frame 241, about 4.02 s, and the
    // next ones at frame 361, about 6.02 s: one on each side of the 5 s limit.
    Step(4 * 60);
    EXPECT_TRUE(Shown("Using TibbetGameMode"));
    Step(2 * 60);
    EXPECT_FALSE(Shown("Using TibbetGameMode"));

    const nlohmann::json Panel = nlohmann::json::parse(Game.DescribeActor("Corridor"));
    EXPECT_EQ(Panel.at("properties").at("Start"), "C4");
    EXPECT_EQ(Panel.at("properties").at("PrincipalIdleTime"), 2);
    // An unknown name gives an empty string, which is not JSON, so a caller has to test for it
    // before parsing.
    EXPECT_EQ(Game.DescribeActor("Nobody"), "");
}

TEST(OnScreenLines, NewestOnTopKeysReplaceInPlaceBelowAndLinesExpireAfterTheirTime)
{
    FOnScreenLines Lines;
    // Key -1 marks a line without a key, which is added each time; any other key used here names a
    // line that a later message replaces. At is the game time from which Seconds counts.
    const auto Show = [&Lines](int32 Key, float Seconds, const char* Text, float At)
    {
        FOnScreenMessage Message;
        Message.Key = Key;
        Message.TimeToDisplay = Seconds;
        Message.Text = FString(Text);
        Message.GameTime = At;
        Lines.Add(Message);
    };
    const auto Texts = [&Lines]
    {
        std::vector<std::string> Out;
        for (const auto& Line : Lines.GetLines())
        {
            Out.push_back(Line.Text);
        }
        return Out;
    };
    Show(-1, 5.0f, "a", 0.0f);
    Show(7, 2.0f, "keyed", 0.0f);
    Show(-1, 5.0f, "b", 0.0f);
    Show(3, 4.0f, "other key", 0.0f);
    Show(-1, 0.0f, "frame", 0.0f);
    // Key 7 was due to go at 2 s. Replacing it at 1 s starts its time again, so it now lasts to 1
    // + 2 = 3 s.
    Show(7, 2.0f, "keyed again", 1.0f);
    // Lines without a key come first, newest on top. Keyed lines follow in the order their keys
    // first appeared, 7 before 3, and the replacement keeps the place of the line it replaces.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"frame", "b", "a", "keyed again", "other key"}));
    // A line shown for 0 seconds is gone by the next frame's time, while the others have seconds
    // left.
    Lines.Expire(1.0f / 60.0f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "a", "keyed again", "other key"}));
    Lines.Expire(2.9f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "a", "keyed again", "other key"}))
        << "replaced at 1 s, up until 3 s";
    // The end time itself counts as expired: at exactly 3.0 the line is gone. The same holds at
    // 4.0 and 5.0 below.
    Lines.Expire(3.0f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "a", "other key"}));
    Lines.Expire(4.0f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "a"}));
    Lines.Expire(5.0f);
    EXPECT_TRUE(Texts().empty());
}

TEST(LiveGameLoad, ReadsAndChecksALevelAsPlayDoesWithItsDiagnostics)
{
    struct FCase
    {
        const char* Name;
        /// Play refuses what does not validate, and plays what only the checker faults, with its
        /// findings as warnings.
        bool bPlays;
    };
    // The first two levels are refused outright; the third has a goal the checker complains about,
    // yet it loads and plays.
    for (const FCase& Case : {FCase{"check_dangling_link.json", false}, FCase{"not_a_level.json", false},
                              FCase{"check_unreachable_goal.json", true}})
    {
        const std::string Path = TestLevelPath(Case.Name);
        const FSkarnetRun Played = RunSkarnet({"play", Path, "--frames", "1"});
        FTempDir Dir;
        FLiveGame Game;
        FPlayOptions Options;
        Options.TracePath = Dir.File("t.jsonl");
        // The path is also passed as the level's name, since the diagnostics are compared word for
        // word with what the command printed for that path.
        const int Code = Game.Load(ReadText(Path), Path, Options);
        EXPECT_EQ(Code, Played.ExitCode) << Case.Name;
        EXPECT_EQ(Code == 0, Case.bPlays) << Case.Name;
        // Keeps the comparison below from passing on two empty texts; the level that plays must
        // have diagnostics too.
        EXPECT_NE(Game.GetDiagnostics(), "") << Case.Name;
        EXPECT_EQ(Game.GetDiagnostics(), Played.Err) << Case.Name;
        EXPECT_EQ(Game.IsPlaying(), Case.bPlays) << Case.Name;
        // After a refused load Step must return false, so a caller can go on calling it without
        // checking first.
        EXPECT_EQ(Game.Step(), Case.bPlays) << Case.Name;
    }
}

TEST_F(LiveGame, TraceSoFarReadsAsTheFileWillHoldIt)
{
    LoadDemo();
    Step(30);
    std::string Text, Error;
    ASSERT_TRUE(Game.ReadTrace(Text, Error)) << Error;
    // A search from the end limited to position 0 finds the text only at the very start, so this
    // reads as "starts with".
    EXPECT_EQ(Text.rfind("{\"frame\":0,", 0), 0u) << Text.substr(0, 80);
    // The game is still running here, so the last frame stepped must be readable without the trace
    // being finished.
    EXPECT_NE(Text.find("{\"frame\":30,"), std::string::npos);
    EXPECT_EQ(Text.find("{\"frame\":31,"), std::string::npos);
    EXPECT_EQ(Text.back(), '\n');
}
} // namespace
