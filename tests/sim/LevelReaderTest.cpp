/*
 * Feeds level texts in JSON to ReadLevelText, and a few paths to ReadLevelFile, then checks the
 * level that comes back or the faults reported, down to line, column and JSON path. The texts in
 * the two tables carry an "@", which Unmark takes out and turns into the line and column where the
 * fault must be reported. Each row of a table goes through one shared test body. The remaining
 * tests cover a full level, the defaults, the order and limit of reported faults, unreadable files
 * and the formatting of a diagnostic.
 */
#include "tests/sim/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace
{

// A row must hold exactly one fault, since the test expects a single diagnostic for it. The rest
// of its text is therefore kept valid: NameEmpty still gives a class and a location, as leaving
// them out would add faults. Rows for the time limits use numbers that a 32-bit float can hold,
// such as 1e30, so that the limit of 1e7 refuses them and not the range of the type. The 10000001
// of SecondsJustBeyond is below 2^24, so a float still tells it from 1e7.
struct FBrokenLevel
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, which is what gtest accepts there.
    const char* Name;
    /// The level, with "@" where the fault is reported.
    const char* Text;
    // The expected JSON path, with array indexes counted from 0: "/actors/1/name" is the second
    // actor's name. For a member left out, the path goes on to the missing name, as in
    // "/actors/0/class", though the text holds no such value. It is empty for syntax faults, a
    // duplicate key among them, and for a fault of the root itself.
    const char* Pointer;
    // A part of the expected message, looked for anywhere in it, so a row can give just the words
    // that tell its fault apart, such as "at most 1e7". The byte named in the control character
    // rows counts from 0 in the decoded string: "demo" takes bytes 0 to 3, so the U+0007 after it
    // is at byte 4.
    const char* Message;
};

// Syntax and shape faults alike: each is reported at its value (or, for a member left out, at the
// object that lacks it; for an unknown key, at the key) with its JSON path.
const FBrokenLevel BrokenLevels[] = {
    {"TrailingComma", R"({"actors": [1,@]})", "", "found ']', expected a value"},
    {"Unterminated", R"({"actors": [@"A)", "", "unterminated string"},
    {"DuplicateKey", R"({"actors": [], @"actors": []})", "", "found duplicate key"},
    {"RootNotObject", R"(@[1, 2])", "", "found an array of 2 elements, expected an object holding the level"},
    {"NoActors", R"(@{"name": "x"})", "/actors", "found no \"actors\", expected the level's actors"},
    {"UnknownTopKey", R"({"actors": [], @"colour": 1})", "/colour",
     "found unknown key \"colour\", expected one of"},
    {"ActorsNotArray", R"({"actors": @{}})", "/actors",
     "found an empty object, expected the level's actors (an array)"},
    {"ActorNotObject", R"({"actors": [@"A"]})", "/actors/0", "found \"A\", expected an actor"},
    {"NameMissing", R"({"actors": [@{"class": "PathWaypoint", "location": [0, 0, 0]}]})", "/actors/0/name",
     "found no \"name\", expected the actor's name"},
    {"NameEmpty", R"({"actors": [{"name": @"", "class": "PathWaypoint", "location": [0, 0, 0]}]})",
     "/actors/0/name", "found \"\", expected the actor's name (a non-empty string)"},
    {"NameNotString", R"({"actors": [{"name": @7, "class": "PathWaypoint", "location": [0, 0, 0]}]})",
     "/actors/0/name", "found 7, expected the actor's name"},
    {"NameWithNul", R"({"actors": [{"name": @"W\u00001", "class": "PathWaypoint", "location": [0, 0, 0]}]})",
     "/actors/0/name",
     "found \"W\\u00001\", expected the actor's name (a non-empty string) without control characters (it "
     "holds U+0000 at byte 1)"},
    {"ClassWithEscapeSequence",
     R"({"actors": [{"name": "A", "class": @"Path\u001b[2JWaypoint", "location": [0, 0, 0]}]})",
     "/actors/0/class", "found \"Path\\u001B[2JWaypoint\", expected the actor's class"},
    {"LevelNameWithBell", R"({"name": @"demo\u0007", "actors": []})", "/name",
     "found \"demo\\u0007\", expected the level's name (a string) without control characters (it holds "
     "U+0007 at byte 4)"},
    {"ActionWithLineEnd", R"({"actors": [], "script": [{"at": 1, "press": @"Thr\now"}]})", "/script/0/press",
     "without control characters (it holds U+000A at byte 3)"},
    {"NamePlayer", R"({"actors": [{"name": @"player", "class": "PathWaypoint", "location": [0, 0, 0]}]})",
     "/actors/0/name", "found \"player\", expected another name"},
    {"NameTwice",
     R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0]},
                    {"name": @"A", "class": "PathWaypoint", "location": [0, 0, 0]}]})",
     "/actors/1/name", "found \"A\" again, expected each actor name once (the first is at 1:22)"},
    {"ClassMissing", R"({"actors": [@{"name": "A", "location": [0, 0, 0]}]})", "/actors/0/class",
     "found no \"class\""},
    {"ClassNotString", R"({"actors": [{"name": "A", "class": @["PathWaypoint"], "location": [0, 0, 0]}]})",
     "/actors/0/class", "found an array of 1 element, expected the actor's class"},
    {"LocationMissing", R"({"actors": [@{"name": "A", "class": "PathWaypoint"}]})", "/actors/0/location",
     "found no \"location\", expected the actor's location [X, Y, Z]"},
    {"LocationTwoNumbers", R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": @[0, 0]}]})",
     "/actors/0/location", "found an array of 2 elements, expected the actor's location [X, Y, Z]"},
    {"LocationText", R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": @[0, "1", 0]}]})",
     "/actors/0/location", "expected the actor's location [X, Y, Z] (three numbers, world units)"},
    {"RotationNotArray",
     R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "rotation": @90}]})",
     "/actors/0/rotation", "found 90, expected the actor's rotation [pitch, yaw, roll]"},
    {"PropertiesNotObject",
     R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": @[]}]})",
     "/actors/0/properties", "found an empty array, expected the actor's properties"},
    {"UnknownActorKey",
     R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], @"scale": 2}]})",
     "/actors/0/scale", "found unknown key \"scale\", expected one of \"name\", \"class\", \"location\""},
    {"StepZero", R"({"step": @0, "actors": []})", "/step",
     "found 0, expected a frame step in seconds greater than 0 and at most 1"},
    {"StepTooLong", R"({"step": @1.5, "actors": []})", "/step", "found 1.5, expected a frame step"},
    {"StepText", R"({"step": @"fast", "actors": []})", "/step",
     "found \"fast\", expected the frame step in seconds"},
    {"SecondsZero", R"({"seconds": @0, "actors": []})", "/seconds",
     "found 0, expected a play time in seconds greater than 0"},
    {"SecondsNegative", R"({"seconds": @-3, "actors": []})", "/seconds", "found -3, expected a play time"},
    {"SecondsBeyondTheWorld", R"({"seconds": @1e30, "actors": []})", "/seconds",
     "expected a play time in seconds greater than 0 and at most 1e7 (the longest game time the world "
     "plays)"},
    {"SecondsJustBeyond", R"({"seconds": @10000001, "actors": []})", "/seconds", "at most 1e7"},
    // 1e7 s at 0.004 s are 2.5e9 frames; at 0.005 s, 2e9 would do.
    {"FramesBeyondAPlay", R"({"step": 0.004, "seconds": @1e7, "actors": []})", "/seconds",
     "found 10000000.0 s at a step of 0.004 s: 2500000000 frames, expected at most 2147483648 frames (2^31)"},
    {"GameModeEmpty", R"({"gameMode": @"", "actors": []})", "/gameMode",
     "found \"\", expected a game mode's class name"},
    {"ContentNotArray", R"({"content": @{}, "actors": []})", "/content",
     "expected the level's content classes (an array)"},
    {"ContentPathMissing", R"({"content": [@{"parent": "PathWaypoint"}], "actors": []})", "/content/0/path",
     "found no \"path\", expected a content path \"/Game/Folder/Asset.Asset_C\""},
    {"ContentPathWithoutDot",
     R"({"content": [{"path": @"/Game/BP", "parent": "PathWaypoint"}], "actors": []})", "/content/0/path",
     "found \"/Game/BP\", expected a content path"},
    {"ContentPathNative",
     R"({"content": [{"path": @"/Script/Skarnet.X", "parent": "PathWaypoint"}], "actors": []})",
     "/content/0/path", "found \"/Script/Skarnet.X\", expected a content path"},
    {"ContentPathTwice",
     R"({"content": [{"path": "/Game/A.A_C", "parent": "PathWaypoint"},
                     {"path": @"/Game/A.A_C", "parent": "PathWaypoint"}], "actors": []})",
     "/content/1/path", "found \"/Game/A.A_C\" again, expected each content path once"},
    {"ContentParentMissing", R"({"content": [@{"path": "/Game/A.A_C"}], "actors": []})", "/content/0/parent",
     "found no \"parent\""},
    {"ContentBehaviorNumber",
     R"({"content": [{"path": "/Game/A.A_C", "parent": "PathWaypoint", "behavior": @1}], "actors": []})",
     "/content/0/behavior", "found 1, expected the name of a graph"},
    {"ContentSettingsArray",
     R"({"content": [{"path": "/Game/A.A_C", "parent": "PathWaypoint", "settings": @[]}], "actors": []})",
     "/content/0/settings", "found an empty array, expected the graph's settings (an object)"},
    {"ContentDefaultsText",
     R"({"content": [{"path": "/Game/A.A_C", "parent": "PathWaypoint", "defaults": @"none"}], "actors": []})",
     "/content/0/defaults", "found \"none\", expected class default values"},
    {"ContentUnknownKey",
     R"({"content": [{"path": "/Game/A.A_C", "parent": "PathWaypoint", @"graph": "X"}], "actors": []})",
     "/content/0/graph", "found unknown key \"graph\""},
    {"ScriptNotArray", R"({"actors": [], "script": @{}})", "/script",
     "expected the level's script (an array of entries)"},
    {"ScriptEntryNotObject", R"({"actors": [], "script": [@5]})", "/script/0", "found 5, expected one of"},
    {"ScriptUnknownForm", R"({"actors": [], "script": [@{"at": 1, "jump": true}]})", "/script/0",
     "found a script entry with keys \"at\", \"jump\", expected one of {\"at\", \"until\", \"axis\", "
     "\"value\"}"},
    {"ScriptTwoForms", R"({"actors": [], "script": [@{"at": 1, "press": "Throw", "release": "Throw"}]})",
     "/script/0", "found a script entry with keys"},
    {"ScriptEmptyEntry", R"({"actors": [], "script": [@{}]})", "/script/0",
     "found a script entry with no keys"},
    {"ScriptAtMissing", R"({"actors": [], "script": [@{"press": "Throw"}]})", "/script/0/at",
     "found no \"at\""},
    {"ScriptAtNegative", R"({"actors": [], "script": [{"at": @-1, "press": "Throw"}]})", "/script/0/at",
     "found -1, expected a time in game seconds from 0 to 1e7"},
    {"ScriptAtBeyondTheWorld", R"({"actors": [], "script": [{"at": @1e30, "destroy": "W3"}]})",
     "/script/0/at", "expected a time in game seconds from 0 to 1e7 (the longest game time the world plays)"},
    {"ScriptUntilBeyondTheWorld",
     R"({"actors": [], "script": [{"at": 3, "until": @2e7, "axis": "Turn", "value": 1}]})", "/script/0/until",
     "expected a time in game seconds from 0 to 1e7"},
    {"ScriptAtText", R"({"actors": [], "script": [{"at": @"soon", "press": "Throw"}]})", "/script/0/at",
     "found \"soon\", expected a time in game seconds"},
    {"ScriptUntilBeforeAt",
     R"({"actors": [], "script": [{"at": 3, "until": @2, "axis": "Turn", "value": 1}]})", "/script/0/until",
     "found 2, expected an end of the span no earlier than its start (\"at\" 3)"},
    {"ScriptUntilMissing", R"({"actors": [], "script": [@{"at": 3, "axis": "Turn", "value": 1}]})",
     "/script/0/until", "found no \"until\""},
    {"ScriptAxisValueText",
     R"({"actors": [], "script": [{"at": 0, "until": 1, "axis": "Turn", "value": @"left"}]})",
     "/script/0/value", "found \"left\", expected the axis value (a number)"},
    {"ScriptPressExtraKey", R"({"actors": [], "script": [{"at": 0, "press": "Throw", @"value": 1}]})",
     "/script/0/value", "found unknown key \"value\", expected one of \"at\", \"press\""},
    {"ScriptPressEmpty", R"({"actors": [], "script": [{"at": 0, "press": @""}]})", "/script/0/press",
     "found \"\", expected an input action name"},
    {"ScriptSetValueMissing", R"({"actors": [], "script": [@{"at": 0, "actor": "P", "set": "SeesPlayer"}]})",
     "/script/0/value", "found no \"value\", expected the property's new value"},
    {"ScriptSetActorEmpty",
     R"({"actors": [], "script": [{"at": 0, "actor": @"", "set": "SeesPlayer", "value": true}]})",
     "/script/0/actor", "found \"\", expected the name of the actor to change"},
    {"BeyondDouble", R"({"step": @1e999, "actors": []})", "/step",
     "found '1e999', expected a finite number (it is beyond the range of a double)"},
    {"BeyondFloat", R"({"step": @1e39, "actors": []})", "/step",
     "found '1e39', expected a finite number (it is beyond the range of a 32-bit float)"},
};

// gtest finds this function by argument lookup when it prints a parameter, so it must stay in the
// namespace of FBrokenLevel. Without it gtest would fall back to the raw bytes of the struct,
// which are pointers that can differ from run to run.
void PrintTo(const FBrokenLevel& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Has no members: a row brings its whole input with it, and the suite instantiated below supplies
// the rows.
class BrokenLevelTest : public testing::TestWithParam<FBrokenLevel>
{
};

// The fields of the diagnostic are compared first and its formatted line last, because that line
// is put together here from the expected position and the message actually reported. A wrong
// message therefore shows up in the field check and not in the last one.
TEST_P(BrokenLevelTest, IsRefusedAtTheFaultsPlaceWithItsPath)
{
    const FBrokenLevel& Case = GetParam();
    // Marked holds the text without the "@", and the line and column, counted from 1, where the
    // mark stood. For StepZero, nine characters come before the mark in {"step": @0, so the fault
    // belongs at 1:10.
    const FMarkedLevel Marked = Unmark(Case.Text);
    const FLevelReadResult Result = ReadLevelText(Marked.Text, "broken.json");
    EXPECT_EQ(Result.ExitCode, Skarnet::ExitDataError);
    // Ends this row unless there is exactly one diagnostic. With none, the access to element 0
    // below would be out of range; with two, one mistake would have been reported twice.
    ASSERT_EQ(Result.Diagnostics.size(), 1u) << FormatAll(Result.Diagnostics);
    const FLevelDiagnostic& Fault = Result.Diagnostics[0];
    EXPECT_EQ(Fault.Severity, FLevelDiagnostic::ESeverity::Error);
    EXPECT_EQ(Fault.Where.Pointer, Case.Pointer);
    EXPECT_EQ(Fault.Where.Pos.Line, Marked.Line);
    EXPECT_EQ(Fault.Where.Pos.Column, Marked.Column);
    EXPECT_NE(Fault.Message.find(Case.Message), std::string::npos) << Fault.Message;
    const std::string Place = "broken.json:" + std::to_string(Marked.Line) + ":" +
                              std::to_string(Marked.Column) + ": error: " + Fault.Message;
    // rfind with a start of 0 can match at the very beginning and nowhere else, so this tests a
    // prefix. What follows the message is left open here, such as the " (/step)" that a fault with
    // a path gets.
    EXPECT_EQ(Fault.Format().rfind(Place, 0), 0u) << Fault.Format();
}

// The lambda names each test after its row instead of its index, as in
// Level/BrokenLevelTest.IsRefusedAtTheFaultsPlaceWithItsPath/StepZero. Adding or moving rows
// therefore leaves the names of the others as they are.
INSTANTIATE_TEST_SUITE_P(Level, BrokenLevelTest, testing::ValuesIn(BrokenLevels),
                         [](const testing::TestParamInfo<FBrokenLevel>& Info)
                         { return std::string(Info.param.Name); });

// A level that is complete but for one number, so that a number out of range is its single fault.
// A new place for numbers in the level format needs a row here to be covered.
struct FNumberSlot
{
    /// "@N" marks the slot; N becomes the number.
    const char* Text;
    // Leads to the number itself, even inside an array: a location whose first number is too large
    // is reported at "/actors/0/location/0". That is finer than for an entry of the wrong type,
    // where the LocationText row above expects the path of the whole array.
    const char* Pointer;
};

// Every place a level holds a number.
const FNumberSlot NumberSlots[] = {
    {R"({"step": @N, "actors": []})", "/step"},
    {R"({"seconds": @N, "actors": []})", "/seconds"},
    {R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [@N, 0, 0]}]})",
     "/actors/0/location/0"},
    {R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [0, 0, @N]}]})",
     "/actors/0/location/2"},
    {R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "rotation": [0, @N, 0]}]})",
     "/actors/0/rotation/1"},
    {R"({"actors": [{"name": "P", "class": "PrincipalCharacter", "location": [0, 0, 0],
                     "properties": {"MaxSpeed": @N}}]})",
     "/actors/0/properties/MaxSpeed"},
    {R"({"actors": [{"name": "B", "class": "StaticBox", "location": [0, 0, 0],
                     "properties": {"BoxExtent": [1, @N, 1]}}]})",
     "/actors/0/properties/BoxExtent/1"},
    {R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0],
                     "properties": {"NearbyNodes": [@N]}}]})",
     "/actors/0/properties/NearbyNodes/0"},
    {R"({"content": [{"path": "/Game/A.A_C", "parent": "PrincipalCharacter", "defaults": {"MaxSpeed": @N}}],
         "actors": []})",
     "/content/0/defaults/MaxSpeed"},
    {R"({"content": [{"path": "/Game/A.A_C", "parent": "PrincipalCharacter", "behavior": "PrincipalSight",
                      "settings": {"SightRange": @N}}], "actors": []})",
     "/content/0/settings/SightRange"},
    {R"({"actors": [], "script": [{"at": @N, "press": "Throw"}]})", "/script/0/at"},
    {R"({"actors": [], "script": [{"at": 0, "until": @N, "axis": "Turn", "value": 1}]})", "/script/0/until"},
    {R"({"actors": [], "script": [{"at": 0, "until": 1, "axis": "Turn", "value": @N}]})", "/script/0/value"},
    {R"({"actors": [], "script": [{"at": 0, "actor": "P", "set": "MaxSpeed", "value": @N}]})",
     "/script/0/value"},
};

// Reads each slot once with each number. The NearbyNodes slot is meant to hold names, yet it too
// must give the range fault alone and no second fault about its type.
TEST(LevelReaderTest, RefusesNumbersBeyondAFloatInEverySlot)
{
    // Beyond a double (the parser's fault) and beyond a float (the level's), of either sign.
    const char* Numbers[] = {"1e999", "-1e999", "1e39", "-3.5e38", "123456789e300"};
    // The limits are about 1.8e308 for a double and 3.4e38 for a float. So 1e999 and -1e999 are
    // beyond both, while 1e39 and -3.5e38 are beyond the float alone. 123456789e300 is
    // 1.23456789e308, which just fits a double despite its long form and is again refused as a
    // float.
    for (const FNumberSlot& Slot : NumberSlots)
    {
        for (const char* Number : Numbers)
        {
            // A fresh copy for each number, since the replacement below uses up the placeholder.
            std::string Text = Slot.Text;
            // The + 1 steps over the "@", so that the mark stays for Unmark and just the "N" gives
            // way to the number: "[@N, 0, 0]" becomes "[@1e39, 0, 0]". Each slot must contain "@N"
            // for the search to find its place.
            Text.replace(Text.find("@N") + 1, 1, Number);
            // Adds the text to each failure inside the loop, which would otherwise not tell which
            // slot and number it belongs to.
            SCOPED_TRACE(Text);
            const FMarkedLevel Marked = Unmark(Text);
            const FLevelReadResult Result = ReadLevelText(Marked.Text, "big.json");
            EXPECT_EQ(Result.ExitCode, Skarnet::ExitDataError);
            // A failure here leaves the whole test and not just this round, so the slots and
            // numbers after it are not tried.
            ASSERT_EQ(Result.Diagnostics.size(), 1u) << FormatAll(Result.Diagnostics);
            const FLevelDiagnostic& Fault = Result.Diagnostics[0];
            EXPECT_EQ(Fault.Where.Pointer, Slot.Pointer);
            EXPECT_EQ(Fault.Where.Pos.Line, Marked.Line);
            EXPECT_EQ(Fault.Where.Pos.Column, Marked.Column);
            // The text breaks off before "double" or "32-bit float", so one check serves both
            // kinds of number.
            EXPECT_NE(Fault.Message.find(", expected a finite number (it is beyond the range of a "),
                      std::string::npos)
                << Fault.Message;
        }
    }
}

// A number beyond a double must not end the reading as a broken bracket would: the reader still
// has to find the empty name in the second actor, which is a fault of another kind.
TEST(LevelReaderTest, ReportsEachNumberBeyondADoubleAndReadsOn)
{
    const FLevelReadResult Result = ReadLevelText(R"({"step": 1e999, "actors": [
        {"name": "A", "class": "PathWaypoint", "location": [1e999, 0, -1e999]},
        {"name": "", "class": "PathWaypoint", "location": [0, 0, 0]}]})",
                                                  "big.json");
    // The numbers and the name are reported in one list in the order of the text. The zero between
    // the two large numbers is valid, which is why index 1 of the location does not appear.
    const std::vector<std::string> Expected = {"/step", "/actors/0/location/0", "/actors/0/location/2",
                                               "/actors/1/name"};
    // Collecting the paths and comparing whole lists shows a missing, extra or misplaced fault in
    // one failure.
    std::vector<std::string> Found;
    for (const FLevelDiagnostic& Fault : Result.Diagnostics)
    {
        Found.push_back(Fault.Where.Pointer);
    }
    EXPECT_EQ(Found, Expected) << FormatAll(Result.Diagnostics);
    ASSERT_EQ(Result.Diagnostics.size(), 4u);
    EXPECT_EQ(Result.Diagnostics[2].Where.Pos.Line, 2);
    // Columns count from 1 and start at the sign of the number: eight spaces and 62 further
    // characters come before -1e999 in that line, so it begins at 71.
    EXPECT_EQ(Result.Diagnostics[2].Where.Pos.Column, 71);
}

// Sets each part of a level to something other than its default where it has one, so a part that
// is skipped shows up as a wrong value. Names of classes and actors must come through as text,
// since nothing is spawned while reading.
TEST(LevelReaderTest, ReadsEveryPartOfALevel)
{
    const FLevelDesc Level = ReadCleanLevel(R"({
      "name": "yard", "gameMode": "SkarnetGameMode", "step": 0.02, "seconds": 12,
      "content": [{"path": "/Game/AI/BP_P.BP_P_C", "parent": "PrincipalCharacter", "behavior": "PrincipalSight",
                   "settings": {"SightRange": 900}, "defaults": {"MaxSpeed": 250}}],
      "actors": [
        {"name": "A", "class": "PathWaypoint", "location": [1, 2, 3], "rotation": [10, 20, 30],
         "properties": {"NearbyNodes": ["B"]}},
        {"name": "B", "class": "/Script/Skarnet.PathWaypoint", "location": [-4.5, 0, 0]}
      ],
      "script": [
        {"at": 1, "until": 2.5, "axis": "MoveForward", "value": -1},
        {"at": 3, "press": "Throw"}, {"at": 3.5, "release": "Throw"},
        {"at": 5, "actor": "A", "set": "NearbyNodes", "value": []}
      ]})");
    EXPECT_EQ(Level.Name, "yard");
    EXPECT_EQ(Level.GameMode, "SkarnetGameMode");
    // 0.02 has no exact binary form, so it is compared with gtest's tolerance for floats. The
    // vectors further down hold small whole numbers, which a float stores exactly, and are
    // compared with plain equality.
    EXPECT_FLOAT_EQ(Level.Step, 0.02f);
    EXPECT_FLOAT_EQ(Level.Seconds, 12.0f);
    ASSERT_EQ(Level.Content.size(), 1u);
    EXPECT_EQ(Level.Content[0].Parent, "PrincipalCharacter");
    EXPECT_EQ(Level.Content[0].Behavior, "PrincipalSight");
    EXPECT_EQ(Level.Content[0].Settings["SightRange"], 900);
    ASSERT_EQ(Level.Content[0].Defaults.size(), 1u);
    // The path ends in the property's name, so that a fault found later, when the value is set,
    // can still point into the text.
    EXPECT_EQ(Level.Content[0].Defaults[0].Where.Pointer, "/content/0/defaults/MaxSpeed");
    ASSERT_EQ(Level.Actors.size(), 2u);
    EXPECT_EQ(Level.Actors[0].Location, FVector(1, 2, 3));
    EXPECT_EQ(Level.Actors[0].Rotation, FRotator(10, 20, 30));
    ASSERT_EQ(Level.Actors[0].Properties.size(), 1u);
    const FPropertyValueDesc& Links = Level.Actors[0].Properties[0];
    EXPECT_EQ(Links.Name, "NearbyNodes");
    // The link is still the JSON array with the name "B" and not an actor. B is declared after A,
    // so the name could not be resolved at this point of the text anyway.
    EXPECT_EQ(Links.Value, nlohmann::json::array({"B"}));
    EXPECT_EQ(Links.Where.Pointer, "/actors/0/properties/NearbyNodes");
    // NameWhere is the place of the key and Where the place of its value. Both are in the seventh
    // line of the text, whose first line is the lone opening brace, and the key stands to the
    // left.
    EXPECT_EQ(Links.NameWhere.Pos.Line, 7);
    EXPECT_LT(Links.NameWhere.Pos.Column, Links.Where.Pos.Column);
    // The class stays as the level spells it: the short form of A and the full path of B name the
    // same class, but the reader does not bring them into one form.
    EXPECT_EQ(Level.Actors[1].Class, "/Script/Skarnet.PathWaypoint");
    // B gives no rotation, so it gets zero angles.
    EXPECT_EQ(Level.Actors[1].Rotation, FRotator(0, 0, 0));
    // The script is split by the form of its entries into axes, actions and property changes. A
    // press and a release share the list of actions and differ in bPress.
    ASSERT_EQ(Level.Axes.size(), 1u);
    EXPECT_EQ(Level.Axes[0].Axis, "MoveForward");
    EXPECT_FLOAT_EQ(Level.Axes[0].End, 2.5f);
    EXPECT_FLOAT_EQ(Level.Axes[0].Value, -1.0f);
    ASSERT_EQ(Level.Actions.size(), 2u);
    EXPECT_TRUE(Level.Actions[0].bPress);
    EXPECT_FALSE(Level.Actions[1].bPress);
    EXPECT_FLOAT_EQ(Level.Actions[1].Time, 3.5f);
    ASSERT_EQ(Level.PropertyChanges.size(), 1u);
    EXPECT_EQ(Level.PropertyChanges[0].Actor, "A");
    EXPECT_EQ(Level.PropertyChanges[0].Property.Name, "NearbyNodes");
    // The index in the path counts entries of the script as written, not of the list they were
    // sorted into: the first property change is the fourth entry, hence 3.
    EXPECT_EQ(Level.PropertyChanges[0].Property.Where.Pointer, "/script/3/value");
}

// A level needs nothing but its actors, and even that array may be empty. The default step of 1/60
// s over 60 s comes to 3600 frames.
TEST(LevelReaderTest, LeavesOutDefaultsThatTheLevelDoesNotSet)
{
    const FLevelDesc Level = ReadCleanLevel(R"({"actors": []})");
    EXPECT_EQ(Level.GameMode, "");
    EXPECT_FLOAT_EQ(Level.Step, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Level.Seconds, 60.0f);
}

// The faults are spread over the step, two actors and the script, and the reader must find them
// all in one pass over the level. Both actors have two faults, so the order within one line is
// checked as well as the order of lines.
TEST(LevelReaderTest, ReportsEveryFaultInTheOrderOfTheFile)
{
    const FLevelReadResult Result = ReadLevelText(R"({
  "step": -1,
  "actors": [
    {"name": "", "class": "PathWaypoint", "location": [0, 0]},
    {"name": "B", "class": 3, "location": [0, 0, 0], "extra": 1}
  ],
  "script": [{"at": -2, "press": "Throw"}]
})",
                                                  "many.json");
    EXPECT_EQ(Result.ExitCode, Skarnet::ExitDataError);
    // An actor's name follows the path once it is known: B is named, while the first actor has an
    // empty name and so gets the path alone. The unknown key is placed at column 54, where "extra"
    // begins, and not at its value 1 further right.
    const std::vector<std::string> Expected = {
        "many.json:2:11: error: found -1, expected a frame step in seconds greater than 0 and at most 1 "
        "(/step)",
        "many.json:4:14: error: found \"\", expected the actor's name (a non-empty string) (/actors/0/name)",
        "many.json:4:55: error: found an array of 2 elements, expected the actor's location [X, Y, Z] (three "
        "numbers, world units) (/actors/0/location)",
        "many.json:5:28: error: found 3, expected the actor's class (a class name or content path) "
        "(/actors/1/class, actor B)",
        "many.json:5:54: error: found unknown key \"extra\", expected one of \"name\", \"class\", "
        "\"location\", "
        "\"rotation\", \"properties\" (/actors/1/extra, actor B)",
        "many.json:7:21: error: found -2, expected a time in game seconds from 0 to 1e7 (the longest game "
        "time "
        "the world plays) (/script/0/at)",
    };
    std::vector<std::string> Found;
    for (const FLevelDiagnostic& Fault : Result.Diagnostics)
    {
        Found.push_back(Fault.Format());
    }
    EXPECT_EQ(Found, Expected);
}

// Guards the limit that keeps a badly broken file from flooding the output. Each of the 150 actors
// has one fault, so the number of faults does not depend on how many a single actor can give.
TEST(LevelReaderTest, StopsAfterAHundredFaults)
{
    std::string Text = R"({"actors": [)";
    for (int Index = 0; Index < 150; ++Index)
    {
        // The comma goes before each actor but the first, as JSON allows none at the end.
        // std::string around it is needed because two string literals cannot be joined with +.
        Text +=
            std::string(Index ? "," : "") + R"({"name": "", "class": "PathWaypoint", "location": [0, 0, 0]})";
    }
    Text += "]}";
    const FLevelReadResult Result = ReadLevelText(Text, "flood.json");
    // One more than the limit, since a closing diagnostic says that there were more faults. The
    // remaining 50 are dropped.
    ASSERT_EQ(Result.Diagnostics.size(), MaxLevelDiagnostics + 1);
    // Index 99 is the last fault that is kept. Its path shows that the first hundred were kept in
    // order and not an arbitrary hundred.
    EXPECT_EQ(Result.Diagnostics[99].Where.Pointer, "/actors/99/name");
    EXPECT_NE(Result.Diagnostics.back().Message.find("found more than 100 faults"), std::string::npos);
    EXPECT_EQ(Result.ExitCode, Skarnet::ExitDataError);
}

// More numbers beyond a double than a level reports: the first hundred each with its path and actor,
// in one reading of the text.
TEST(LevelReaderTest, ReportsAFloodOfNumbersBeyondADoubleWithTheirPaths)
{
    std::string Text = R"({"actors": [)";
    for (int Index = 0; Index < 150; ++Index)
    {
        // The index makes each name unique. Equal names would add a fault for each repeated actor,
        // and the check of the actor below could not tell one from another.
        Text += std::string(Index ? "," : "") + R"({"name": "A)" + std::to_string(Index) +
                R"(", "class": "PathWaypoint", "location": [1e999, 0, 0]})";
    }
    Text += "]}";
    const FLevelReadResult Result = ReadLevelText(Text, "flood.json");
    EXPECT_EQ(Result.ExitCode, Skarnet::ExitDataError);
    ASSERT_EQ(Result.Diagnostics.size(), MaxLevelDiagnostics + 1);
    for (size_t Index = 0; Index < MaxLevelDiagnostics; ++Index)
    {
        const FLevelDiagnostic& Fault = Result.Diagnostics[Index];
        EXPECT_EQ(Fault.Where.Pointer, "/actors/" + std::to_string(Index) + "/location/0");
        // The number is refused by the parser, yet the diagnostic must still carry the name of the
        // actor around it.
        EXPECT_EQ(Fault.Actor, "A" + std::to_string(Index));
        // The number stands in single quotes as it was written, because there is no double that
        // could be printed in its place. Values that were read appear without them, as in "found
        // 7".
        EXPECT_EQ(Fault.Message,
                  "found '1e999', expected a finite number (it is beyond the range of a double)");
    }
    EXPECT_NE(Result.Diagnostics.back().Message.find("found more than 100 faults"), std::string::npos);
}

// Failing to get at the file has its own exit code, apart from the one for a file whose content is
// wrong. Opening and reading fail separately, and each has its own message.
TEST(LevelReaderTest, FileThatCannotBeReadGivesNoInput)
{
    const std::string Missing = TestLevelPath("does_not_exist.json");
    const FLevelReadResult Result = ReadLevelFile(Missing);
    EXPECT_EQ(Result.ExitCode, Skarnet::ExitNoInput);
    ASSERT_EQ(Result.Diagnostics.size(), 1u);
    // There is no position in a file that was never read, so line, column and path are left out of
    // the formatted text. The reason is the system's own wording for a missing file.
    EXPECT_EQ(Result.Diagnostics[0].Format(), Missing + ": error: cannot open: No such file or directory");

    // An empty file name gives the folder of the test levels. On Linux a folder can be opened for
    // reading and fails at the first read, so this reaches the "cannot read" message that the
    // missing file does not.
    const FLevelReadResult Folder = ReadLevelFile(TestLevelPath(""));
    EXPECT_EQ(Folder.ExitCode, Skarnet::ExitNoInput);
    ASSERT_EQ(Folder.Diagnostics.size(), 1u);
    EXPECT_NE(Folder.Diagnostics[0].Format().find(": error: cannot read: Is a directory"), std::string::npos);
}

// The path must come back exactly as it was passed in, because later diagnostics about this level
// are printed under Level.File. The test depends on check_clean.json holding four actors.
TEST(LevelReaderTest, FileIsReadUnderItsOwnName)
{
    const std::string Path = TestLevelPath("check_clean.json");
    const FLevelReadResult Result = ReadLevelFile(Path);
    EXPECT_EQ(Result.ExitCode, 0) << FormatAll(Result.Diagnostics);
    EXPECT_EQ(Result.Level.File, Path);
    EXPECT_EQ(Result.Level.Actors.size(), 4u);
}

// Builds the diagnostic by hand, so the layout is checked without the reader. Path and actor share
// one pair of brackets, and either can be left out without a stray comma.
TEST(LevelReaderTest, DiagnosticNamesItsActor)
{
    FLevelDiagnostic Fault;
    Fault.File = "a.json";
    Fault.Where = {FSourcePos{3, 5, 40}, "/actors/3/properties/Goal"};
    Fault.Actor = "P1";
    Fault.Message = "found \"X\", expected Y";
    EXPECT_EQ(Fault.Format(),
              "a.json:3:5: error: found \"X\", expected Y (/actors/3/properties/Goal, actor P1)");
    Fault.Severity = FLevelDiagnostic::ESeverity::Warning;
    // Without a path the brackets hold the actor alone. The severity was changed just before, so
    // the second expectation covers the word "warning" as well.
    Fault.Where.Pointer.clear();
    EXPECT_EQ(Fault.Format(), "a.json:3:5: warning: found \"X\", expected Y (actor P1)");
}

} // namespace
