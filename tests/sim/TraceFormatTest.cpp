// What a trace holds beyond the play's story, through the program itself: the header that lets a trace
// alone be drawn and replayed, who posted each message, the message filter, facing in the samples, and
// what each bomb hit (in the trace, the summary and the summary's JSON document).

#include "tests/sim/LevelTestSupport.h"
#include "tests/sim/SkarnetProcess.h"
#include "tests/sim/TraceEvents.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// Plays the demo level once for each message mode and shares the parsed traces among the tests of
// the suite, which only read them. A test that changed a trace would change what later tests see.
class DemoTraceFormat : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new FTempDir();
        for (const char* Mode : {"all", "changes", "none"})
        {
            const std::string Path = Dir->File(std::string(Mode) + ".jsonl");
            // The runs differ only in the mode and the trace's path, so the tests can put a
            // difference between the traces down to the mode.
            const FSkarnetRun Run = RunSkarnet({"play", SKARNET_SOURCE_DIR "/levels/demo.json", "--quiet",
                                                "--trace", Path, "--trace-messages", Mode});
            // A failed run leaves the setup at once, so this mode and those after it stay out of
            // the map.
            ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
            (*Traces())[Mode] = ParseTrace(ReadText(Path));
        }
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Traces()->clear();
    }
    static std::map<std::string, FTrace>* Traces()
    {
        // Built on first use and kept for the whole process, which is why the teardown clears it
        // by hand.
        static std::map<std::string, FTrace> Map;
        return &Map;
    }
    // at() throws when the mode is absent, where operator[] would quietly add an empty trace.
    static const FTrace& All() { return Traces()->at("all"); }

    static FTempDir* Dir;
};
FTempDir* DemoTraceFormat::Dir = nullptr;

TEST_F(DemoTraceFormat, BeginsWithAHeaderThatHoldsTheLevelsGeometry)
{
    // Checked first, since a parse error on the first line would leave Events empty and make at(0)
    // throw.
    ASSERT_EQ(All().ParseError, "");
    const nlohmann::json& Header = All().Events.at(0);
    ASSERT_EQ(Header["type"], "header");
    EXPECT_EQ(All().Select("header").size(), 1u);
    EXPECT_EQ(Header["version"], 2);
    EXPECT_EQ(Header["level"], "demo: the school corridor");
    EXPECT_NE(Header["file"].get<std::string>().find("demo.json"), std::string::npos);
    // The tolerance accepts a rounded step: 0.0166667 is off by about 3.3e-8.
    EXPECT_NEAR(Header["step"].get<double>(), 1.0 / 60.0, 1e-7);
    EXPECT_EQ(Header["frames"], 2400);
    EXPECT_EQ(Header["sampleEvery"], 15);

    // Every placed actor of the level file, in its order, where the file places it.
    const nlohmann::json Level = nlohmann::json::parse(ReadText(SKARNET_SOURCE_DIR "/levels/demo.json"));
    const nlohmann::json& Actors = Header["actors"];
    // Equal sizes are required before the loop, because it uses one index for both lists.
    ASSERT_EQ(Actors.size(), Level["actors"].size());
    std::map<std::string, const nlohmann::json*> ByName;
    for (size_t Index = 0; Index < Actors.size(); ++Index)
    {
        const nlohmann::json& Placed = Level["actors"][Index];
        EXPECT_EQ(Actors[Index]["name"], Placed["name"]);
        EXPECT_EQ(Actors[Index]["location"], Placed["location"]) << Placed["name"];
        // Points into the shared trace, which outlives the test.
        ByName[Actors[Index]["name"]] = &Actors[Index];
    }
    // One member expected in one actor's header entry.
    struct FExpect
    {
        const char* Name;
        const char* Kind;
        const char* Member;
        // Held as JSON so that one table can compare numbers, arrays and objects.
        nlohmann::json Value;
    };
    // A braced list of pairs that each begin with a string becomes a JSON object, as for "sight";
    // other lists, such as the links, become arrays.
    const FExpect Expected[] = {
        {"Floor", "box", "box", {1800, 900, 10}},
        {"StaffRoomWall", "box", "box", {20, 480, 150}},
        {"C2", "waypoint", "links", {"C1", "C3", "DoorA"}},
        {"B4", "waypoint", "links", {"B1", "DoorB"}},
        {"Corridor", "principal", "sight", {{"range", 1500}, {"angle", 45}}},
        {"Hall", "principal", "radius", 34},
        {"Balloon", "balloon", "radius", 60},
        {"PlayerStart", "playerStart", "rotation", {0, 0, 0}},
    };
    for (const FExpect& Case : Expected)
    {
        // Stops here if the name is absent, as operator[] would insert a null pointer and the next
        // line would follow it.
        ASSERT_EQ(ByName.count(Case.Name), 1u) << Case.Name;
        const nlohmann::json& Actor = *ByName[Case.Name];
        EXPECT_EQ(Actor["kind"], Case.Kind) << Case.Name;
        EXPECT_EQ(Actor[Case.Member], Case.Value) << Case.Name << "." << Case.Member;
    }
}

// Collects the set of posters for each text and compares whole sets, so an extra poster fails just
// as a missing one does. Texts outside the table are checked only for having an actor.
TEST_F(DemoTraceFormat, EveryMessageNamesTheActorWhoseCodePostedIt)
{
    std::map<std::string, std::set<std::string>> Posters;
    for (const nlohmann::json* Message : All().Select("message"))
    {
        ASSERT_TRUE(Message->contains("actor")) << Message->dump();
        EXPECT_FALSE((*Message)["actor"].is_null()) << "every demo message comes from an actor's code";
        // A null actor is recorded as "null", so the loop can go on after the failed check instead
        // of throwing on the conversion.
        Posters[(*Message)["text"]].insert((*Message)["actor"].is_null() ? "null" : (*Message)["actor"]);
    }
    const std::map<std::string, std::set<std::string>> Expected = {
        {"Using TibbetGameMode", {"TibbetGameMode_1"}},  {"We are using TibbetCharacter", {"player"}},
        {"Entering Wander State", {"Corridor", "Hall"}}, {"In Chase State", {"Corridor", "Hall"}},
        {"Exiting Wander State", {"Corridor", "Hall"}},
    };
    for (const auto& [Text, Who] : Expected)
    {
        // A text that was never posted gives an empty set, which matches no entry of the table.
        EXPECT_EQ(Posters[Text], Who) << Text;
    }
    // Corridor sees the player at 13.85 s, Hall later: "In Chase State" is Corridor's alone until then.
    for (const nlohmann::json* Message : All().Select("message", "Hall"))
    {
        // At 60 frames a second, 13.85 s is frame 831 and frame 1000 is about 16.7 s, so the bound
        // lies well after Corridor's first sighting.
        EXPECT_FALSE((*Message)["text"] == "In Chase State" && FrameOf(Message) < 1000) << Message->dump();
    }
}

/// The messages of Trace as "frame actor text", in order.
std::vector<std::string> MessageLines(const FTrace& Trace)
{
    std::vector<std::string> Lines;
    for (const nlohmann::json* Message : Trace.Select("message"))
    {
        // dump() keeps the quotes around the actor's name and can also print null, so a line
        // reads: 12 "Hall" In Chase State. The test below builds its expected lines in the same
        // form.
        Lines.push_back(std::to_string(FrameOf(Message)) + " " + (*Message)["actor"].dump() + " " +
                        (*Message)["text"].get<std::string>());
    }
    return Lines;
}

// Works out the filtered list from the full trace and compares it with what the program wrote in
// "changes" mode, then checks that the modes agree on everything else.
TEST_F(DemoTraceFormat, ChangesKeepsAMessageOnlyWhenItsTextDiffersFromTheFrameBefore)
{
    // The rule applied to the full trace: the k-th message an actor posts in a frame is kept unless the
    // k-th it posted the frame before had the same text.
    std::map<std::string, std::pair<long, std::vector<std::string>>> Now, Before;
    std::vector<std::string> Expected;
    for (const nlohmann::json* Message : All().Select("message"))
    {
        const std::string Actor = (*Message)["actor"].dump();
        const long Frame = FrameOf(Message);
        auto& Mine = Now[Actor];
        // The first message of a new frame moves the actor's texts from Now to Before and starts
        // an empty list.
        if (Mine.first != Frame)
        {
            // Only the directly preceding frame counts. After a frame in which the actor posted
            // nothing, Before is empty and every message is kept.
            Before[Actor] = Mine.first == Frame - 1 ? Mine : std::pair<long, std::vector<std::string>>{};
            Mine = {Frame, {}};
        }
        const std::string Text = (*Message)["text"];
        const auto& Last = Before[Actor].second;
        // Taken before push_back, so it is the number of messages the actor already posted in this
        // frame.
        const size_t Slot = Mine.second.size();
        Mine.second.push_back(Text);
        // Compares by position, not by content alone: after a frame with X, Y, a frame with X, Z,
        // Y drops X but keeps both Z and Y, because Y moved from slot 1 to slot 2.
        if (Slot >= Last.size() || Last[Slot] != Text)
        {
            Expected.push_back(std::to_string(Frame) + " " + Actor + " " + Text);
        }
    }
    const std::vector<std::string> Changes = MessageLines(Traces()->at("changes"));
    EXPECT_EQ(Changes, Expected);
    EXPECT_LT(Changes.size(), MessageLines(All()).size() / 3) << "In Wander State is posted every frame";
    EXPECT_TRUE(MessageLines(Traces()->at("none")).empty());

    // Only messages differ between the modes.
    for (const char* Mode : {"changes", "none"})
    {
        // Compares content and order of all other events, the header included, so the header can't
        // differ by mode either.
        std::vector<nlohmann::json> Others, AllOthers;
        for (const nlohmann::json& Event : Traces()->at(Mode).Events)
        {
            if (Event["type"] != "message")
            {
                Others.push_back(Event);
            }
        }
        for (const nlohmann::json& Event : All().Events)
        {
            if (Event["type"] != "message")
            {
                AllOthers.push_back(Event);
            }
        }
        EXPECT_EQ(Others, AllOthers) << Mode;
    }
}

TEST_F(DemoTraceFormat, SamplesCarryTheWayTheActorFaces)
{
    std::set<long> PlayerYaws;
    for (const nlohmann::json* Sample : All().Select("sample"))
    {
        ASSERT_TRUE((*Sample)["yaw"].is_number()) << Sample->dump();
        if ((*Sample)["actor"] == "player")
        {
            // Rounded to whole numbers, so tiny differences in yaw don't count as separate
            // directions.
            PlayerYaws.insert(std::lround((*Sample)["yaw"].get<double>()));
        }
    }
    // The script turns the player several times: it faces more than one way over the run.
    EXPECT_GE(PlayerYaws.size(), 3u);
}

// Reduces each bomb's end to one string and compares the whole list, which fixes the order as
// well: one times out, then one hits each principal.
TEST_F(DemoTraceFormat, ABombsDestroyEventSaysWhatItHit)
{
    std::vector<std::string> Ends;
    for (const nlohmann::json* Destroy : All().Select("destroy"))
    {
        if ((*Destroy)["class"] != "BP_StinkBomb_C")
        {
            continue;
        }
        const bool bHit = (*Destroy)["reason"] == "hit";
        // hitKind must be there exactly when the reason is "hit", and absent otherwise.
        EXPECT_EQ(Destroy->contains("hitKind"), bHit) << Destroy->dump();
        // dump() leaves the quotes on the name, hence the escaped quotes in the expected strings.
        Ends.push_back(bHit ? (*Destroy)["hitKind"].get<std::string>() + " " + (*Destroy)["hit"].dump()
                            : (*Destroy)["reason"].get<std::string>());
    }
    EXPECT_EQ(Ends, (std::vector<std::string>{"lifespan", "principal \"Corridor\"", "principal \"Hall\""}));
}

/// A floor, the player facing +X, one throw at 0.5 s, and maybe a wall in the way.
std::string ThrowLevel(bool bWall)
{
    std::string Text = R"({"seconds": 4, "actors": [
      {"name": "Floor", "class": "StaticBox", "location": [0, 0, -10], "properties": {"BoxExtent": [3000, 3000, 10]}},
      {"name": "Start", "class": "PlayerStart", "location": [0, 0, 100]})";
    if (bWall)
    {
        // Begins with a comma because it continues the actors array, which the text appended at
        // the end closes.
        Text += R"(,
      {"name": "Wall", "class": "StaticBox", "location": [300, 0, 150], "properties": {"BoxExtent": [20, 500, 150]}})";
    }
    return Text + R"(],
      "script": [{"at": 0.5, "press": "Throw"}, {"at": 0.6, "release": "Throw"}]})";
}

// One throw and the words each output must use for what it hit.
struct FBombCase
{
    const char* Name;
    bool bWall;
    const char* HitKind;
    const char* HitActor;
    // Searched for in the text summary; without its leading "1 " it is also the key in the JSON
    // summary.
    const char* Summary;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in place of the struct's
// raw bytes.
void PrintTo(const FBombCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class BombHits : public testing::TestWithParam<FBombCase>
{
};

// Runs one throw and checks that the trace, the text summary and the JSON summary agree on the
// same hit.
TEST_P(BombHits, TheTraceTheSummaryAndItsJsonSayWhatTheBombHit)
{
    const FBombCase& Case = GetParam();
    FTempDir Dir;
    WriteText(Dir.File("level.json"), ThrowLevel(Case.bWall));
    const FSkarnetRun Run = RunSkarnet({"play", Dir.File("level.json"), "--quiet", "--trace",
                                        Dir.File("t.jsonl"), "--summary-json", Dir.File("s.json")});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    const FTrace Trace = ParseTrace(ReadText(Dir.File("t.jsonl")));
    // The pointers refer into Trace, so it has to be a named variable and not a temporary.
    const auto Destroys = Trace.Select("destroy");
    // Must hold before Destroys[0] is used below.
    ASSERT_EQ(Destroys.size(), 1u);
    EXPECT_EQ((*Destroys[0])["hitKind"], Case.HitKind);
    EXPECT_EQ((*Destroys[0])["hit"], Case.HitActor);
    EXPECT_NE(Run.Out.find(Case.Summary), std::string::npos) << Run.Out;

    const nlohmann::json Summary = nlohmann::json::parse(ReadText(Dir.File("s.json")));
    EXPECT_EQ(Summary["bombs"]["thrown"], 1);
    EXPECT_EQ(Summary["bombs"]["each"][0]["hit"], Case.HitActor);
    EXPECT_EQ(Summary["bombs"]["ends"].size(), 1u);
    // The keys of "ends" carry no count: substr(2) turns "1 hit the floor" into "hit the floor".
    EXPECT_EQ(Summary["bombs"]["ends"].begin().key(), std::string(Case.Summary).substr(2));
}

// The same throw both times; only the wall decides whether the bomb ends there or on the floor.
INSTANTIATE_TEST_SUITE_P(Cases, BombHits,
                         testing::Values(FBombCase{"Floor", false, "floor", "Floor", "1 hit the floor"},
                                         FBombCase{"Wall", true, "wall", "Wall", "1 hit a wall"}));

TEST(SummaryJson, OnStandardOutputItIsTheOnlyThingThere)
{
    // No level is named here, and the 2400 frames and three bombs expected below match those of
    // the demo level's trace.
    const FSkarnetRun Run = RunSkarnet({"play", "--summary-json", "-"});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    // Parses the whole of standard output, so any other text before or after the document makes it
    // fail.
    const nlohmann::json Summary = nlohmann::json::parse(Run.Out);
    EXPECT_EQ(Summary["frames"], 2400);
    EXPECT_EQ(Summary["bombs"]["ends"], (nlohmann::json{{"hit a principal", 2}, {"timed out", 1}}));
    EXPECT_NE(Run.Err.find("bombs thrown: 3 (2 hit a principal, 1 timed out)"), std::string::npos)
        << "the text summary moves to standard error: " << Run.Err;
    std::map<std::string, nlohmann::json> ByName;
    for (const nlohmann::json& Actor : Summary["actors"])
    {
        ByName[Actor["name"]] = Actor;
    }
    // The same as the text summary says of them.
    for (const char* Principal : {"Corridor", "Hall"})
    {
        ASSERT_EQ(ByName.count(Principal), 1u) << Principal;
        EXPECT_EQ(ByName[Principal]["state"], "Chase");
        EXPECT_EQ(ByName[Principal]["flags"]["ShouldStun"], false);
        // The number's JSON text is searched for as it stands, so both summaries must print the
        // distance with the same digits.
        const std::string Walked = ByName[Principal]["walked"].dump();
        EXPECT_NE(Run.Err.find("walked " + Walked + " cm"), std::string::npos) << Principal << " " << Walked;
    }
}
} // namespace
