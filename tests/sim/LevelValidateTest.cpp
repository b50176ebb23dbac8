/*
 * Checks ValidateLevel by handing it levels that the reader accepts and comparing the faults it
 * returns. The table cases share one path: LevelText assembles the JSON, Unmark takes out the
 * marker and keeps its position, ReadCleanLevel parses the rest, and the single fault must match
 * in place, actor and message. Separate tests cover a level without faults, the class behind
 * "player", parent loops and depth, and numbers that are not finite. ReadCleanLevel expects no
 * diagnostics, so the faults tested here are ones of meaning, not of JSON form.
 */
#include "tests/sim/LevelTestSupport.h"

#include "sim/spawn/LevelClasses.h"
#include "sim/spawn/LevelSpawn.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

/// Actors every case may refer to, placed before the case's own.
constexpr const char* CommonActors =
    R"({"name": "A", "class": "PathWaypoint", "location": [0, 0, 0]},
       {"name": "Box", "class": "StaticBox", "location": [0, 0, 0]},
       {"name": "P", "class": "PrincipalCharacter", "location": [0, 0, 0]})";

// One table row: a level that reads cleanly but holds a single fault of meaning, and what the
// validator must say about it. Level and Actors are JSON fragments that LevelText pastes together.
// One of the two must hold the "@", and just one, because Unmark removes only the first it finds.
struct FMeaningFault
{
    // Becomes the last part of the generated test's name, so it must be unique in the table, not
    // empty, and free of spaces and hyphens.
    const char* Name;
    /// Members of the level object besides "actors"; "@" marks the fault.
    const char* Level;
    /// The case's own actors, after CommonActors.
    const char* Actors;
    // JSON path of the fault, compared in full. CommonActors takes indices 0 to 2, so a case's own
    // actors start at /actors/3; adding a shared actor would shift these paths throughout the
    // table.
    const char* Pointer;
    // Name of the actor the fault is reported for, compared in full; "" for faults in the game
    // mode or the content. A script change carries its actor's name only once that actor is known:
    // a bad property at /script/0/set expects "P", an unknown name at /script/0/actor expects "".
    const char* Actor;
    // Looked for as a substring, so a row may quote just the part that tells its case from its
    // neighbours, such as the reason in parentheses.
    const char* Message;
};

// Rows go from actor classes through properties and references to the game mode, content classes
// and script. The marker stands before the value when the value is wrong ("fast" for MaxSpeed) and
// before the key when the property itself is refused (NearbyNode). Neighbouring rows keep similar
// refusals apart: not editable, visible only, and editable on defaults only each have their own
// wording. ForwardReferenceOfAnotherClass names an actor placed after the one that refers to it,
// so references have to be checked against the whole level, not just the actors already passed.
const FMeaningFault MeaningFaults[] = {
    {"UnknownClass", "", R"({"name": "W", "class": @"PathWaypont", "location": [0, 0, 0]})",
     "/actors/3/class", "W",
     "found \"PathWaypont\", expected a placeable actor class (no class of that name; did you mean "
     "\"PathWaypoint\"?)"},
    {"UnknownNativePath", "", R"({"name": "W", "class": @"/Script/Skarnet.Waypoint", "location": [0, 0, 0]})",
     "/actors/3/class", "W", "expected a placeable actor class (no class of that name"},
    {"UnknownContentPath", "", R"({"name": "W", "class": @"/Game/Nope.Nope_C", "location": [0, 0, 0]})",
     "/actors/3/class", "W", "expected a placeable actor class (no content class of that path"},
    {"GameModeAsActor", "", R"({"name": "M", "class": @"TibbetGameMode", "location": [0, 0, 0]})",
     "/actors/3/class", "M",
     "found \"TibbetGameMode\", expected a placeable actor class (it is a game mode, which belongs in "
     "\"gameMode\")"},
    {"NotAnActor", "", R"({"name": "S", "class": @"SteeringBehaviors", "location": [0, 0, 0]})",
     "/actors/3/class", "S", "expected a placeable actor class (it is not an actor class)"},
    {"NotPlaceable", "", R"({"name": "C", "class": @"PlayerController", "location": [0, 0, 0]})",
     "/actors/3/class", "C", "expected a placeable actor class (it is not placeable)"},
    {"UnknownProperty", "",
     R"({"name": "W", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {@"NearbyNode": []}})",
     "/actors/3/properties/NearbyNode", "W",
     "found unknown property \"NearbyNode\", expected a property of PathWaypoint (did you mean "
     "\"NearbyNodes\"?)"},
    {"PropertyNotEditable", "",
     R"({"name": "W", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {@"DistFromSource": 0}})",
     "/actors/3/properties/DistFromSource", "W",
     "found property \"DistFromSource\", expected a property the editor sets on a placed instance (it is not "
     "editable)"},
    {"PropertyVisibleOnly", "",
     R"({"name": "B", "class": "StaticBox", "location": [0, 0, 0], "properties": {@"BoxComponent": null}})",
     "/actors/3/properties/BoxComponent", "B", "(it is visible only, not editable)"},
    {"PropertyDefaultsOnly", "",
     R"({"name": "T", "class": "TibbetCharacter", "location": [0, 0, 0], "properties": {@"ProjectileClass": null}})",
     "/actors/3/properties/ProjectileClass", "T", "(it is editable on class defaults only)"},
    {"FloatGivenText", "",
     R"({"name": "Q", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"MaxSpeed": @"fast"}})",
     "/actors/3/properties/MaxSpeed", "Q", "found \"fast\", expected a number (float)"},
    {"BoolGivenNumber", "",
     R"({"name": "Q", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"SeesPlayer": @1}})",
     "/actors/3/properties/SeesPlayer", "Q", "found 1, expected true or false (bool)"},
    {"VectorOfTwo", "",
     R"({"name": "B", "class": "StaticBox", "location": [0, 0, 0], "properties": {"BoxExtent": @[1, 2]}})",
     "/actors/3/properties/BoxExtent", "B",
     "found an array of 2 elements, expected [X, Y, Z], three numbers (struct:Vector)"},
    {"ReferenceToNobody", "",
     R"({"name": "Q", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"Start": @"Nobody"}})",
     "/actors/3/properties/Start", "Q",
     "found \"Nobody\", expected the name of a PathWaypoint actor, or null (object:PathWaypoint) (no actor "
     "is named "
     "\"Nobody\")"},
    {"ReferenceMisspelt", "",
     R"({"name": "Q", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"Start": @"a"}})",
     "/actors/3/properties/Start", "Q", "(no actor is named \"a\"; did you mean \"A\"?)"},
    // Of two names as near, the first in name order is suggested, however the actors are placed.
    {"ReferenceMisspeltNearTwo", "",
     R"({"name": "W2", "class": "PathWaypoint", "location": [0, 0, 0]},
        {"name": "W1", "class": "PathWaypoint", "location": [0, 0, 0]},
        {"name": "Q", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"Start": @"W3"}})",
     "/actors/5/properties/Start", "Q", "(no actor is named \"W3\"; did you mean \"W1\"?)"},
    {"ReferenceOfAnotherClass", "",
     R"({"name": "Q", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"Start": @"Box"}})",
     "/actors/3/properties/Start", "Q",
     "found \"Box\", a StaticBox, expected the name of a PathWaypoint actor, or null (object:PathWaypoint)"},
    {"ReferenceToThePlayersPawn", "",
     R"({"name": "Q", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"Goal": @"player"}})",
     "/actors/3/properties/Goal", "Q",
     "found \"player\", a /Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C (a TibbetCharacter), "
     "expected "
     "the name of a PathWaypoint actor"},
    {"ReferenceGivenNumber", "",
     R"({"name": "Q", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"Goal": @5}})",
     "/actors/3/properties/Goal", "Q", "found 5, expected the name of a PathWaypoint actor, or null"},
    {"ArrayGivenName", "",
     R"({"name": "W", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": @"A"}})",
     "/actors/3/properties/NearbyNodes", "W",
     "found \"A\", expected a JSON array (array:object:PathWaypoint)"},
    {"ArrayElementOfAnotherClass", "",
     R"({"name": "W", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["A", @"Box"]}})",
     "/actors/3/properties/NearbyNodes/1", "W",
     "found \"Box\", a StaticBox, expected the name of a PathWaypoint"},
    {"ForwardReferenceOfAnotherClass", "",
     R"({"name": "W", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": [@"Later"]}},
        {"name": "Later", "class": "StaticBox", "location": [0, 0, 0]})",
     "/actors/3/properties/NearbyNodes/0", "W", "found \"Later\", a StaticBox"},
    {"GameModeMisspelt", R"("gameMode": @"TibetGameMode",)", "", "/gameMode", "",
     "found \"TibetGameMode\", expected a game mode class (no class of that name; did you mean "
     "\"TibbetGameMode\"?)"},
    {"GameModeNotAGameMode", R"("gameMode": @"PathWaypoint",)", "", "/gameMode", "",
     "found \"PathWaypoint\", a PathWaypoint, expected a game mode class"},
    {"ContentParentUnknown",
     R"("content": [{"path": "/Game/T/BP_X.BP_X_C", "parent": @"PrincipalCharactor"}],)", "",
     "/content/0/parent", "",
     "found \"PrincipalCharactor\", expected a parent class (no class of that name; did you mean "
     "\"PrincipalCharacter\"?)"},
    {"ContentGraphUnknown",
     R"("content": [{"path": "/Game/T/BP_X.BP_X_C", "parent": "PrincipalCharacter", "behavior": @"PrincipalSigth"}],)",
     "", "/content/0/behavior", "",
     "found \"PrincipalSigth\", expected the name of a graph (one of \"PrincipalSight\", \"TibbetThrow\")"},
    {"ContentGraphOnWrongParent",
     R"("content": [{"path": "/Game/T/BP_X.BP_X_C", "parent": "PathWaypoint", "behavior": @"TibbetThrow"}],)",
     "", "/content/0/behavior", "",
     "found graph \"TibbetThrow\" on a PathWaypoint, expected it on a class deriving from TibbetCharacter"},
    {"ContentDefaultRefersToActor",
     R"("content": [{"path": "/Game/T/BP_X.BP_X_C", "parent": "PrincipalCharacter", "defaults": {"Start": @"A"}}],)",
     "", "/content/0/defaults/Start", "",
     "found \"A\", expected null: class defaults cannot refer to actors (object:PathWaypoint)"},
    {"ContentDefaultClassOfWrongLineage",
     R"("content": [{"path": "/Game/T/BP_X.BP_X_C", "parent": "TibbetCharacter",
                    "defaults": {"ProjectileClass": @"PathWaypoint"}}],)",
     "", "/content/0/defaults/ProjectileClass", "",
     "found \"PathWaypoint\", a PathWaypoint, expected the name or content path of a class deriving from "
     "StinkBomb"},
    {"ContentDefaultClassUnknown",
     R"("content": [{"path": "/Game/T/BP_X.BP_X_C", "parent": "TibbetCharacter",
                    "defaults": {"ProjectileClass": @"/Game/Nope.Nope_C"}}],)",
     "", "/content/0/defaults/ProjectileClass", "", "(no content class of that path"},
    {"ContentDefaultNotEditable",
     R"("content": [{"path": "/Game/T/BP_X.BP_X_C", "parent": "PrincipalCharacter", "defaults": {@"TempGoal": null}}],)",
     "", "/content/0/defaults/TempGoal", "",
     "found property \"TempGoal\", expected a property the editor sets on class defaults (it is not "
     "editable)"},
    {"ContentActorPropertyOfParent",
     R"("content": [{"path": "/Game/T/BP_X.BP_X_C", "parent": "PrincipalCharacter"}],)",
     R"({"name": "Q", "class": "/Game/T/BP_X.BP_X_C", "location": [0, 0, 0], "properties": {"Goal": @"Box"}})",
     "/actors/3/properties/Goal", "Q",
     "found \"Box\", a StaticBox, expected the name of a PathWaypoint actor"},
    {"ScriptUnknownActor", R"("script": [{"at": 1, "actor": @"Pp", "set": "SeesPlayer", "value": true}],)",
     "", "/script/0/actor", "",
     "found \"Pp\", expected the name of an actor of the level or \"player\" (did you mean \"P\"?)"},
    {"ScriptUnknownActorNearTwo",
     R"("script": [{"at": 1, "actor": @"W3", "set": "SeesPlayer", "value": true}],)",
     R"({"name": "W2", "class": "PathWaypoint", "location": [0, 0, 0]},
        {"name": "W1", "class": "PathWaypoint", "location": [0, 0, 0]})",
     "/script/0/actor", "",
     "found \"W3\", expected the name of an actor of the level or \"player\" (did you mean \"W1\"?)"},
    {"ScriptUnknownProperty", R"("script": [{"at": 1, "actor": "P", "set": @"Sees", "value": true}],)", "",
     "/script/0/set", "P", "found unknown property \"Sees\", expected a property of PrincipalCharacter"},
    {"ScriptPropertyNotSettable", R"("script": [{"at": 1, "actor": "P", "set": @"TempGoal", "value": "A"}],)",
     "", "/script/0/set", "P",
     "found property \"TempGoal\", expected a property the editor sets while the game plays (it is not "
     "editable)"},
    {"ScriptValueOfWrongKind",
     R"("script": [{"at": 1, "actor": "P", "set": "SeesPlayer", "value": @"yes"}],)", "", "/script/0/value",
     "P", "found \"yes\", expected true or false (bool)"},
    {"ScriptPlayerLacksProperty",
     R"("script": [{"at": 1, "actor": "player", "set": @"SeesPlayer", "value": true}],)", "", "/script/0/set",
     "player", "found unknown property \"SeesPlayer\", expected a property of TibbetCharacter"},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failure
// shows the case's name instead of the raw bytes of the struct. It has to stay in the same
// namespace as FMeaningFault to be found.
void PrintTo(const FMeaningFault& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

std::string LevelText(const FMeaningFault& Case)
{
    std::string Actors = CommonActors;
    // Without an actor of its own the case adds no separator either, as JSON does not allow a
    // trailing comma in an array.
    if (*Case.Actors)
    {
        Actors += std::string(",\n") + Case.Actors;
    }
    // Level is pasted as it is, so a row that fills it must end it with a comma; an empty one
    // leaves "actors" as the first member.
    return std::string("{") + Case.Level + "\n\"actors\": [" + Actors + "]}";
}

// Holds no state; it only ties the test below to the table's row type.
class MeaningFaultTest : public testing::TestWithParam<FMeaningFault>
{
};

// Takes one row from text to fault. The reader's position and the validator's fault meet here:
// ValidateLevel sees only the parsed level, so line and column can match the marker only if the
// description carried them along.
TEST_P(MeaningFaultTest, IsAnErrorAtItsPlaceWithItsActor)
{
    const FMeaningFault& Case = GetParam();
    const FMarkedLevel Marked = Unmark(LevelText(Case));
    // A row the reader already complains about fails here, but the test goes on and still shows
    // what the validator says.
    const FLevelDesc Level = ReadCleanLevel(Marked.Text);
    const std::vector<FLevelDiagnostic> Faults = ValidateLevel(Level);
    // Exactly one fault is wanted: a single mistake must not be reported twice, and the shared
    // actors must raise nothing themselves. ASSERT also ends the test before Faults[0] is read
    // from an empty vector.
    ASSERT_EQ(Faults.size(), 1u) << FormatAll(Faults);
    const FLevelDiagnostic& Fault = Faults[0];
    EXPECT_EQ(Fault.Severity, FLevelDiagnostic::ESeverity::Error);
    EXPECT_EQ(Fault.Where.Pointer, Case.Pointer);
    // Marked.Line and Marked.Column refer to the text without "@", the same text the reader was
    // given, so they compare directly.
    EXPECT_EQ(Fault.Where.Pos.Line, Marked.Line);
    EXPECT_EQ(Fault.Where.Pos.Column, Marked.Column);
    EXPECT_EQ(Fault.Actor, Case.Actor);
    EXPECT_NE(Fault.Text().find(Case.Message), std::string::npos) << Fault.Text();
}

// Makes one test per row, named like
// Level/MeaningFaultTest.IsAnErrorAtItsPlaceWithItsActor/UnknownClass. Without the lambda
// GoogleTest would number the tests, and inserting a row would rename those after it.
INSTANTIATE_TEST_SUITE_P(Level, MeaningFaultTest, testing::ValuesIn(MeaningFaults),
                         [](const testing::TestParamInfo<FMeaningFault>& Info)
                         { return std::string(Info.param.Name); });

// The counterpart of the fault table: forms that must stay accepted, so that a check made too
// strict fails here. Classes are named in short form, by /Script path and by content path.
// NearbyNodes refers forward (A to B), back (B to A) and to the actor itself (A to A), Start may
// be null, and a script change may set an empty array.
TEST(LevelValidateTest, AcceptsEveryKindOfNameAndValue)
{
    // Two links depend on inheritance and not on order. BP_Mode_C names BP_Hero_C as its pawn
    // although that entry comes later. BP_Hero_C derives from TibbetCharacter through the built-in
    // Blueprint, so both "player" and "Hero2" fit a Player property, and the script may set
    // ShouldThrow on "player".
    const FLevelDesc Level = ReadCleanLevel(R"({
      "gameMode": "/Game/T/BP_Mode.BP_Mode_C",
      "content": [
        {"path": "/Game/T/BP_Mode.BP_Mode_C", "parent": "TibbetGameMode",
         "defaults": {"DefaultPawnClass": "/Game/T/BP_Hero.BP_Hero_C"}},
        {"path": "/Game/T/BP_Hero.BP_Hero_C", "parent": "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C",
         "behavior": "TibbetThrow", "defaults": {"ProjectileClass": "/Game/Blueprints/BP_StinkBomb.BP_StinkBomb_C",
                                                 "MuzzleOffset": [1, 2, 3]}},
        {"path": "/Game/T/BP_Guard.BP_Guard_C", "parent": "/Script/Skarnet.PrincipalCharacter",
         "behavior": "PrincipalSight", "settings": {"SightRange": 800}, "defaults": {"MaxSpeed": 200, "Start": null}}
      ],
      "actors": [
        {"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["B", "A"]}},
        {"name": "B", "class": "/Script/Skarnet.PathWaypoint", "location": [100, 0, 0],
         "properties": {"NearbyNodes": ["A"]}},
        {"name": "G", "class": "/Game/T/BP_Guard.BP_Guard_C", "location": [0, 0, 90],
         "properties": {"Start": "A", "Goal": "B", "Player": "player", "SoundActor": "Box", "SeesPlayer": false}},
        {"name": "Q", "class": "/Game/Blueprints/BP_Principal.BP_Principal_C", "location": [0, 0, 90],
         "properties": {"Start": null, "Player": "Hero2"}},
        {"name": "Hero2", "class": "/Game/T/BP_Hero.BP_Hero_C", "location": [5, 5, 90], "properties": {"ShouldThrow": true}},
        {"name": "Box", "class": "StaticBox", "location": [0, 0, 0], "properties": {"BoxExtent": [10, 20, 30]}}
      ],
      "script": [
        {"at": 1, "actor": "G", "set": "SeesPlayer", "value": true},
        {"at": 2, "actor": "player", "set": "ShouldThrow", "value": true},
        {"at": 3, "actor": "A", "set": "NearbyNodes", "value": []}
      ]})");
    // The list must be empty, so a diagnostic of any severity fails the test, not just an error.
    const std::vector<FLevelDiagnostic> Faults = ValidateLevel(Level);
    EXPECT_TRUE(Faults.empty()) << FormatAll(Faults);
}

// No actor in the level is called "player"; its class is looked up through the level's game mode.
// With BP_Plain_C that gives DefaultPawn, so the kind of Player reference accepted in the test
// above is refused here.
TEST(LevelValidateTest, ThePlayersPawnIsTheGameModesPawnClass)
{
    // A game mode whose pawn is not a Tibbet character: a principal cannot chase "player".
    const FMarkedLevel Marked = Unmark(R"({
      "gameMode": "/Game/T/BP_Plain.BP_Plain_C",
      "content": [{"path": "/Game/T/BP_Plain.BP_Plain_C", "parent": "GameMode", "defaults": {"DefaultPawnClass": "DefaultPawn"}}],
      "actors": [{"name": "P", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"Player": @"player"}}]})");
    const std::vector<FLevelDiagnostic> Faults = ValidateLevel(ReadCleanLevel(Marked.Text));
    ASSERT_EQ(Faults.size(), 1u) << FormatAll(Faults);
    EXPECT_EQ(Faults[0].Where.Pos.Line, Marked.Line);
    EXPECT_EQ(Faults[0].Where.Pos.Column, Marked.Column);
    EXPECT_NE(Faults[0].Message.find(
                  "found \"player\", a DefaultPawn, expected the name of a TibbetCharacter actor"),
              std::string::npos)
        << Faults[0].Message;
}

// Each of the two classes names the other as parent, so following parents from either one never
// reaches a native class. The reader accepts such text; finding the loop, and ending the walk, is
// left to ValidateLevel.
TEST(LevelValidateTest, ContentParentsInALoopAreNoClass)
{
    const FLevelDesc Level = ReadCleanLevel(R"({
      "content": [{"path": "/Game/T/BP_A.BP_A_C", "parent": "/Game/T/BP_B.BP_B_C"},
                  {"path": "/Game/T/BP_B.BP_B_C", "parent": "/Game/T/BP_A.BP_A_C"}],
      "actors": []})");
    const std::vector<FLevelDiagnostic> Faults = ValidateLevel(Level);
    // Both members of the loop are reported, one fault each. ASSERT guards the reads of Faults[0]
    // and Faults[1] below.
    ASSERT_EQ(Faults.size(), 2u) << FormatAll(Faults);
    for (const FLevelDiagnostic& Fault : Faults)
    {
        EXPECT_NE(Fault.Message.find("its parents form a loop"), std::string::npos) << Fault.Message;
    }
    // Also fixes the order: faults on content follow the order of the entries in the level.
    EXPECT_EQ(Faults[0].Where.Pointer, "/content/0/parent");
    EXPECT_EQ(Faults[1].Where.Pointer, "/content/1/parent");
}

// Keeps two refusals apart that a plain limit on steps would mix up: a chain of parents that is
// too deep, and one that never ends. Levels are generated because the chains run to thousands of
// classes.
TEST(LevelValidateTest, AContentLoopIsNamedAndALongChainIsNoLoop)
{
    // A chain of Length classes, BP_0 the deepest, each the child of the next; the last derives from
    // PathWaypoint, or from BP_LoopTo.
    const auto Chain = [](int Length, int LoopTo)
    {
        std::string Text = R"({"content": [)";
        for (int Index = 0; Index < Length; ++Index)
        {
            // LoopTo matters only for the last class. With Length 3 and LoopTo 1 the parents run 0
            // to 1, 1 to 2 and 2 back to 1, so BP_0 leads into the loop without being part of it.
            // A LoopTo of -1 ends the chain at PathWaypoint.
            const int Parent = Index + 1 < Length ? Index + 1 : LoopTo;
            const std::string ParentName =
                Parent < 0 ? "PathWaypoint" : "/Game/C/BP_" + std::to_string(Parent) + ".BP_C";
            Text += std::string(Index ? ", " : "") + "{\"path\": \"/Game/C/BP_" + std::to_string(Index) +
                    ".BP_C\", \"parent\": \"" + ParentName + "\"}";
        }
        // The one actor uses BP_0, so resolving its class has to climb the whole chain.
        return Text + R"(], "actors": [{"name": "A", "class": "/Game/C/BP_0.BP_C", "location": [0, 0, 0]}]})";
    };
    // One chain to build and the fault to look for in the result.
    struct FCase
    {
        const char* What;
        int Length;
        int LoopTo;
        /// Where the first fault stands, "" for none, and what it says.
        const char* Pointer;
        // Compared in full, unlike the substrings of the fault table, so the depth and the loop's
        // path are checked to the last character.
        const char* Message;
    };
    // The limit counts the class itself. With one class too many, BP_0 is 33 deep and refused as
    // the actor's class, while its parent BP_1 is 32 deep and still a valid parent, so the fault
    // stands at /actors/0/class. With 3000 classes BP_1 is itself 2999 deep, and the fault already
    // stands at /content/0/parent. Changing MaxContentDepth means changing the 33 and 32 in the
    // message too.
    const FCase Cases[] = {
        {"as deep as a class may be", MaxContentDepth, -1, "", ""},
        {"one deeper", MaxContentDepth + 1, -1, "/actors/0/class",
         "found \"/Game/C/BP_0.BP_C\", expected a placeable actor class (its parents are 33 content classes "
         "deep, itself counted, expected at most 32)"},
        // Before the actor, each class's parent is too deep: the first says how deep.
        {"far deeper, and no loop", 3000, -1, "/content/0/parent",
         "found \"/Game/C/BP_1.BP_C\", expected a parent class (its parents are 2999 content classes deep, "
         "itself counted, expected at most 32)"},
        {"leading into a loop", 3, 1, "/actors/0/class",
         "found \"/Game/C/BP_0.BP_C\", expected a placeable actor class (its parent \"/Game/C/BP_1.BP_C\" is "
         "no class (its parents form a loop: \"/Game/C/BP_1.BP_C\" -> \"/Game/C/BP_2.BP_C\" -> "
         "\"/Game/C/BP_1.BP_C\"))"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const FLevelDesc Level = ReadCleanLevel(Chain(Case.Length, Case.LoopTo));
        const std::vector<FLevelDiagnostic> Faults = ValidateLevel(Level);
        // An empty Pointer marks a chain that must be accepted.
        if (Case.Pointer[0] == '\0')
        {
            EXPECT_TRUE(Faults.empty()) << FormatAll(Faults);
            continue;
        }
        ASSERT_FALSE(Faults.empty());
        // Found by path and not by index, since a long chain or a loop can raise more faults than
        // the one described, and their number is not tested here.
        const FLevelDiagnostic* Fault = FindDiagnostic(Faults, Case.Pointer);
        // Ends the whole test, later cases included, since the lines below dereference Fault.
        ASSERT_NE(Fault, nullptr) << FormatAll(Faults);
        EXPECT_EQ(Fault->Message, Case.Message);
        EXPECT_EQ(Fault->Hint, "") << "a known name is no slip";
    }
}

// A level built in code (or a reader that let one through) may hold numbers JSON text cannot: each is
// refused with its place, never passed on.
TEST(LevelValidateTest, RefusesValuesThatAreNotFinite)
{
    // 1e39 is finite as a double but above the largest float, about 3.4e38, so it would turn into
    // infinity once narrowed. It must be refused in the same words as the others.
    const double Bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e39};
    for (const double Number : Bad)
    {
        SCOPED_TRACE(Number);
        // Read afresh for every number, because the lines below overwrite its values. The numbers
        // in the text are valid, which lets ReadCleanLevel pass and leaves the positions and paths
        // in place.
        FLevelDesc Level = ReadCleanLevel(R"({"actors": [
            {"name": "P", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"MaxSpeed": 1}},
            {"name": "B", "class": "StaticBox", "location": [0, 0, 0], "properties": {"BoxExtent": [1, 1, 1]}}],
          "script": [{"at": 1, "actor": "P", "set": "SightAngle", "value": 1}]})");
        // The indices follow the text above: MaxSpeed and BoxExtent are each their actor's only
        // property, and the script holds one change. Together they cover a plain number, an
        // element inside an array and a value set during play.
        Level.Actors[0].Properties[0].Value = Number;
        Level.Actors[1].Properties[0].Value[2] = Number;
        Level.PropertyChanges[0].Property.Value = Number;
        const std::vector<FLevelDiagnostic> Faults = ValidateLevel(Level);
        // One fault for each spoiled value. X and Y of BoxExtent are still 1 and must raise
        // nothing, so the vector's fault points at element 2 and not at the property as a whole.
        ASSERT_EQ(Faults.size(), 3u) << FormatAll(Faults);
        const char* Pointers[] = {"/actors/0/properties/MaxSpeed", "/actors/1/properties/BoxExtent/2",
                                  "/script/0/value"};
        // Looks each fault up by its path, so the order in which the three are reported does not
        // matter.
        for (const char* Pointer : Pointers)
        {
            const FLevelDiagnostic* Fault = FindDiagnostic(Faults, Pointer);
            ASSERT_NE(Fault, nullptr) << Pointer << "\n" << FormatAll(Faults);
            EXPECT_NE(Fault->Message.find("expected a finite number"), std::string::npos) << Fault->Message;
        }
    }
}

} // namespace
