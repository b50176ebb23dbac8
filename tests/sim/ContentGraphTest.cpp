// Which graph a content class runs and with which settings, and what the checker says of settings
// that no graph reads.

#include "tests/sim/LevelTestSupport.h"
#include "tests/sim/SkarnetProcess.h"
#include "tests/sim/TraceEvents.h"

#include "sim/check/LevelCheck.h"
#include "sim/spawn/ContentGraph.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace
{
using ESeverity = FLevelDiagnostic::ESeverity;

constexpr const char* Principal = "/Game/Blueprints/BP_Principal.BP_Principal_C";

struct FGraphCase
{
    const char* What;
    /// The level's "content" array; the class asked about is its last entry.
    const char* Content;
    // An empty name stands for a class that runs no graph; the test then expects a null Behavior
    // as well.
    const char* Graph;
    /// SightRange and StunSeconds as the graph runs with them; -1 where the entry must not set it.
    float SightRange;
    float StunSeconds;
};

// The rows end the walk up the parents in different ways: at a class with a graph, at a native
// parent, or in a cycle. In the second row BP_B overrides StunSeconds 4 with 2 and keeps
// SightRange 1200; in the third it names a graph itself, so the parent's 1200 must not come
// through.
const FGraphCase GraphCases[] = {
    {"settings without a behaviour tune the parent's graph",
     R"([{"path": "/Game/T/BP_A.BP_A_C", "parent": "/Game/Blueprints/BP_Principal.BP_Principal_C",
          "settings": {"SightRange": 1200}}])",
     "PrincipalSight", 1200.0f, -1.0f},
    {"a grandchild keeps what its parent tuned and tunes the rest",
     R"([{"path": "/Game/T/BP_A.BP_A_C", "parent": "/Game/Blueprints/BP_Principal.BP_Principal_C",
          "settings": {"SightRange": 1200, "StunSeconds": 4}},
         {"path": "/Game/T/BP_B.BP_B_C", "parent": "/Game/T/BP_A.BP_A_C", "settings": {"StunSeconds": 2}}])",
     "PrincipalSight", 1200.0f, 2.0f},
    {"a class that names its graph starts from the graph's defaults",
     R"([{"path": "/Game/T/BP_A.BP_A_C", "parent": "/Game/Blueprints/BP_Principal.BP_Principal_C",
          "settings": {"SightRange": 1200}},
         {"path": "/Game/T/BP_B.BP_B_C", "parent": "/Game/T/BP_A.BP_A_C", "behavior": "PrincipalSight"}])",
     "PrincipalSight", -1.0f, -1.0f},
    {"the pawn Blueprint's graph is inherited too",
     R"([{"path": "/Game/T/BP_P.BP_P_C", "parent": "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C"}])",
     "TibbetThrow", -1.0f, -1.0f},
    {"a native parent has no graph",
     R"([{"path": "/Game/T/BP_A.BP_A_C", "parent": "PrincipalCharacter", "settings": {"SightRange": 1200}}])",
     "", 1200.0f, -1.0f},
    {"a cycle of parents ends",
     R"([{"path": "/Game/T/BP_A.BP_A_C", "parent": "/Game/T/BP_B.BP_B_C"},
         {"path": "/Game/T/BP_B.BP_B_C", "parent": "/Game/T/BP_A.BP_A_C"}])",
     "", -1.0f, -1.0f},
};

// The cycle row also tests that resolving returns at all, since following its two parents without
// a stop would go on for ever.
TEST(ContentGraph, AClassRunsItsOwnGraphOrItsNearestParentsWithItsSettingsOverTheParents)
{
    for (const FGraphCase& Case : GraphCases)
    {
        SCOPED_TRACE(Case.What);
        // fmt reads a doubled brace as a literal one, so the level's own braces are doubled while
        // the row's content goes in as it stands.
        const FLevelDesc Level =
            ReadCleanLevel(fmt::format(R"({{"content": {}, "actors": []}})", Case.Content));
        // Calling back() on an empty vector is undefined, so the test stops here if no content was
        // read.
        ASSERT_FALSE(Level.Content.empty());
        const FContentGraph Graph = ResolveContentGraph(Level, Level.Content.back());
        EXPECT_EQ(Graph.Name, Case.Graph);
        EXPECT_EQ(Graph.Behavior != nullptr, !std::string(Case.Graph).empty());
        // The first pair is spelled out to fix the list's element type; the second's bare braces
        // convert to it.
        for (const auto& [Name, Value] :
             {std::pair{"SightRange", Case.SightRange}, {"StunSeconds", Case.StunSeconds}})
        {
            // A setting that nobody tuned must be absent, not present with a default value.
            if (Value < 0.0f)
            {
                EXPECT_FALSE(Graph.Settings.contains(Name)) << Name << " in " << Graph.Settings.dump();
            }
            else
            {
                // A missing setting reads as -1, which differs from the expected value in this
                // branch, so absence fails the comparison too.
                EXPECT_EQ(Graph.Settings.value(Name, -1.0f), Value) << Name;
            }
        }
    }
}

// Pointer decides the kind of case: empty expects no findings, anything else expects exactly one
// error at that place.
struct FSettingsCheckCase
{
    const char* What;
    const char* Settings;
    const char* Parent;
    /// "" when the settings are fine.
    const char* Pointer;
    const char* Message;
    const char* Hint;
};

// The class names no graph in these rows, so its settings are judged by what the parent supplies.
// The same SightRange passes under the principal Blueprint and is an error under
// PrincipalCharacter, where the finding points at the whole settings object instead of one key.
const FSettingsCheckCase SettingsCheckCases[] = {
    {"a known setting of the inherited graph", R"({"SightRange": 1200})", Principal, "", "", ""},
    {"a misspelt setting", R"({"SightRang": 1200})", Principal, "/content/0/settings/SightRang",
     "graph \"PrincipalSight\" has no setting \"SightRang\"", "did you mean \"SightRange\"?"},
    {"a value out of range", R"({"StunSeconds": -1})", Principal, "/content/0/settings/StunSeconds",
     "found -1, expected a finite number >= 0", ""},
    {"settings that no graph reads", R"({"SightRange": 1200})", "PrincipalCharacter", "/content/0/settings",
     "found settings for /Game/T/BP_A.BP_A_C, which runs no graph", ""},
};

TEST(ContentGraph, TheCheckerReadsSettingsWhetherOrNotTheClassNamesItsGraph)
{
    for (const FSettingsCheckCase& Case : SettingsCheckCases)
    {
        SCOPED_TRACE(Case.What);
        // The level has a single content entry, which is why the expected pointers begin with
        // /content/0.
        const FLevelDesc Level = ReadCleanLevel(fmt::format(
            R"({{"content": [{{"path": "/Game/T/BP_A.BP_A_C", "parent": "{}", "settings": {}}}], "actors": []}})",
            Case.Parent, Case.Settings));
        const std::vector<FLevelDiagnostic> Found = CheckLevel(Level);
        if (std::string(Case.Pointer).empty())
        {
            EXPECT_TRUE(Found.empty()) << FormatAll(Found);
            continue;
        }
        ASSERT_EQ(Found.size(), 1u) << FormatAll(Found);
        EXPECT_EQ(Found[0].Severity, ESeverity::Error);
        EXPECT_EQ(Found[0].Where.Pointer, Case.Pointer);
        // The message is matched in part, so the wording around the expected text may vary;
        // pointer and hint must match exactly.
        EXPECT_NE(Found[0].Message.find(Case.Message), std::string::npos) << Found[0].Message;
        EXPECT_EQ(Found[0].Hint, Case.Hint);
    }
}

// The player stands 1000 cm ahead of a guard whose class sets SightRange without naming its graph.
TEST(ContentGraph, SettingsWithoutABehaviourChangeWhatThePrincipalSees)
{
    // At 1000 cm a range of 800 falls short and 1200 reaches. The empty settings show that the
    // default reaches too, so the 800 row can fail to see only if the class's setting is applied.
    const struct
    {
        const char* Settings;
        bool bSees;
    } Cases[] = {{"{}", true}, {R"({"SightRange": 800})", false}, {R"({"SightRange": 1200})", true}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Settings);
        FTempDir Dir;
        WriteText(Dir.File("level.json"), fmt::format(R"({{
  "content": [{{"path": "/Game/T/BP_Guard.BP_Guard_C", "parent": "{}", "settings": {}}}],
  "actors": [
    {{"name": "Floor", "class": "StaticBox", "location": [0, 0, -10], "properties": {{"BoxExtent": [3000, 3000, 10]}}}},
    {{"name": "Start", "class": "PlayerStart", "location": [1000, 0, 100]}},
    {{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {{"NearbyNodes": ["B"]}}}},
    {{"name": "B", "class": "PathWaypoint", "location": [0, 400, 0], "properties": {{"NearbyNodes": ["A"]}}}},
    {{"name": "Guard", "class": "/Game/T/BP_Guard.BP_Guard_C", "location": [0, 0, 100],
     "properties": {{"Start": "A", "Goal": "B", "Player": "player"}}}}]}})",
                                                      Principal, Case.Settings));
        // Five frames at the default step are a twelfth of a second, which leaves the distance
        // near the 1000 cm the cases rely on.
        const FSkarnetRun Run = RunSkarnet(
            {"play", Dir.File("level.json"), "--quiet", "--frames", "5", "--trace", Dir.File("t.jsonl")});
        ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
        const FTrace Trace = ParseTrace(ReadText(Dir.File("t.jsonl")));
        ASSERT_EQ(Trace.ParseError, "");
        // The sighting has to come after frame 0. For the range of 800, where no such event is
        // expected, this relies on FrameOf giving no positive frame for what FirstValue then
        // returns.
        EXPECT_EQ(FrameOf(Trace.FirstValue("Guard", "SeesPlayer", true)) > 0, Case.bSees);
    }
}
} // namespace
