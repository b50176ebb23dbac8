/*
 * Checks what the level checker reports for faulty and clean levels, once through the library and
 * once through the command line. File cases go through ReadLevelFile and, if that succeeds,
 * CheckLevel; the inline JSON levels go through ReadCleanLevel and then CheckLevel. The command
 * tests call Skarnet::RunCommandLine in this process with string streams, then compare the exit
 * code and the text or JSON it wrote. The tests share nothing but constant tables and small
 * helpers, so they can run in any order. Most expected messages are fragments, so wording outside
 * a fragment can change without breaking its case.
 */
#include "tests/sim/LevelTestSupport.h"
#include "tests/sim/SkarnetProcess.h"

#include "sim/check/LevelCheck.h"
#include "sim/commands/Commands.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

using ESeverity = FLevelDiagnostic::ESeverity;

// One diagnostic a level file must produce. Message needs to occur somewhere in the reported
// message; the other fields must be equal to the reported ones.
struct FExpectedFault
{
    ESeverity Severity;
    int Line;
    int Column;
    // A JSON pointer into the level file, with array indices counted from 0: "/actors/2/name" is
    // the name of the third actor.
    const char* Pointer;
    const char* Actor;
    const char* Message;
};

// One level file and its complete list of findings. An empty list demands that the file yields no
// diagnostic at all, not even a warning.
struct FCheckCase
{
    // Serves both as the file to load and, cut at the first dot, as the name of the test.
    // GoogleTest needs those names unique and made of letters, digits and underscores, so no two
    // cases may share the part before the dot.
    const char* File;
    /// Every fault of the file, in the order of the file.
    std::vector<FExpectedFault> Faults;
};

// GoogleTest finds this overload through the argument's type and uses it to print the parameter.
// Without it, a failing case would be shown as the raw bytes of the struct.
void PrintTo(const FCheckCase& Case, std::ostream* Out)
{
    *Out << Case.File;
}

// Faults are compared by index, so a new one has to go where the checker reports it, not at the
// end of its list. The arrival square case sits on the limit: B at (50, -50, 300) differs from A
// by exactly 50 in X and in Y and still counts as inside, and the 300 units of height do not keep
// it out.
const FCheckCase CheckCases[] = {
    {"check_clean.json", {}},
    {"check_unreachable_goal.json",
     {{ESeverity::Warning, 5, 14, "/actors/2/name", "C",
       "found no link to waypoint \"C\" in any other waypoint's NearbyNodes, expected at least one"},
      {ESeverity::Error, 7, 43, "/actors/3/properties/Goal", "P1",
       "P1 does not patrol: no way from Start \"A\" to Goal \"C\" over NearbyNodes, expected one (it walks "
       "to "
       "the world's origin and stands there)"}}},
    {"check_no_way_back.json",
     {{ESeverity::Warning, 3, 14, "/actors/0/name", "A", "found no link to waypoint \"A\""},
      {ESeverity::Warning, 4, 99, "/actors/1/properties/NearbyNodes", "B",
       "found no links out of waypoint \"B\", expected at least one: principal \"P1\" must leave it (it is "
       "its Goal)"},
      {ESeverity::Error, 6, 30, "/actors/2/properties/Start", "P1",
       "the patrol of P1 stops at \"B\": no way back from Goal \"B\" to Start \"A\" over NearbyNodes"}}},
    {"check_start_is_goal.json",
     {{ESeverity::Warning, 3, 14, "/actors/0/name", "A", "found no link to waypoint \"A\""},
      {ESeverity::Error, 7, 43, "/actors/3/properties/Goal", "P1",
       "P1 does not patrol: Start and Goal are the same waypoint \"A\" and no way over NearbyNodes leads "
       "from it "
       "back to it"}}},
    {"check_start_is_goal_round.json",
     {{ESeverity::Error, 6, 43, "/actors/2/properties/Goal", "P1",
       "P1 stands at its goal: Start and Goal are the same waypoint \"A\""}}},
    {"check_twin_at_goal.json",
     {{ESeverity::Error, 8, 43, "/actors/4/properties/Goal", "P1",
       "P1 does not patrol: the search from Start \"A\" stops at waypoint \"G2\", at the exact location "
       "(400, "
       "400, 0) of Goal \"G\", before it meets \"G\""}}},
    {"check_twin_met_after.json",
     {{ESeverity::Warning, 7, 30, "/actors/3/properties/Start", "P1",
       "waypoint \"A2\" stands at the exact location (0, 0, 0) of Start \"A\", expected no other waypoint "
       "there: "
       "the patrol of P1 works as linked now"}}},
    {"check_arrival_square.json",
     {{ESeverity::Error, 6, 43, "/actors/2/properties/Goal", "P1",
       "the patrol of P1 stops at \"B\" at once: Goal \"B\" at (50, -50, 300) lies within the 50-unit "
       "arrival square of Start \"A\" at (0, 0, 0), so reaching one end is reaching both"}}},
    // Placed at its goal, the principal walks to its start first and patrols from there.
    {"check_placed_at_goal.json", {}},
    {"check_empty_link.json",
     {{ESeverity::Warning, 3, 103, "/actors/0/properties/NearbyNodes/1", "A",
       "found an empty link (null), expected the name of a PathWaypoint: it leads nowhere"}}},
    {"check_dangling_link.json",
     {{ESeverity::Error, 4, 42, "/actors/0/properties/NearbyNodes/1", "A", "(no actor is named \"Nowhere\")"},
      {ESeverity::Error, 4, 53, "/actors/0/properties/NearbyNodes/2", "A",
       "found \"Box\", a StaticBox, expected the name of a PathWaypoint actor"}}},
    {"check_unset_ends.json",
     {{ESeverity::Error, 6, 20, "/actors/2/properties/Start", "P1",
       "P1 does not patrol: its Start is not set, expected the name of a PathWaypoint"},
      {ESeverity::Error, 6, 29, "/actors/2/properties/Goal", "P1",
       "P1 does not patrol: its Goal is null, expected the name of a PathWaypoint"}}},
    {"check_no_player.json",
     {{ESeverity::Warning, 6, 20, "/actors/2/properties/Player", "P1",
       "P1 chases no one: its Player is not set, expected the character to chase"}}},
    {"check_unlinked_waypoint.json",
     {{ESeverity::Warning, 5, 14, "/actors/2/name", "Lonely", "found no link to waypoint \"Lonely\""}}},
    {"check_not_finite.json",
     {{ESeverity::Error, 3, 60, "/actors/0/location/1", "A", "found '1e999', expected a finite number"},
      {ESeverity::Error, 6, 80, "/actors/2/properties/MaxSpeed", "P1",
       "found '1e39', expected a finite number"}}},
    {"check_script_and_content.json",
     {{ESeverity::Error, 4, 63, "/content/0/settings/SightRange", "",
       "found -5, expected a finite number >= 0"},
      {ESeverity::Error, 13, 39, "/script/0/axis", "", "found axis \"MoveSideways\", expected an input axis"},
      {ESeverity::Error, 14, 26, "/script/1/press", "", "found action \"Jump\", expected an input action"}}},
};

/// What `skarnet check` reports: the reader's faults, or, for a level, the checker's.
std::vector<FLevelDiagnostic> CheckFile(const std::string& Path)
{
    // The two lists are never joined here. A nonzero exit code returns the reader's diagnostics
    // without running CheckLevel, and a zero one returns the checker's findings without looking at
    // the reader's list. The command can report both kinds in one run; the test with the misspelt
    // keys covers that.
    FLevelReadResult Read = ReadLevelFile(Path);
    return Read.ExitCode != 0 ? Read.Diagnostics : CheckLevel(Read.Level);
}

// Carries no state of its own; it exists so that TEST_P can hand each entry of CheckCases to the
// test body through GetParam().
class LevelCheckFileTest : public testing::TestWithParam<FCheckCase>
{
};

TEST_P(LevelCheckFileTest, FindsEveryFaultWithItsPlace)
{
    const FCheckCase& Case = GetParam();
    // The same string is given to the reader and compared with Fault.File below, so a diagnostic
    // has to carry the path as it was passed in, not a shortened or resolved form.
    const std::string Path = TestLevelPath(Case.File);
    const std::vector<FLevelDiagnostic> Found = CheckFile(Path);
    // This has to be an ASSERT: the loop indexes both lists with one counter, and a shorter list
    // of expected faults would be read past its end. On a mismatch the whole report is printed,
    // which shows the fault that is missing or extra.
    ASSERT_EQ(Found.size(), Case.Faults.size()) << FormatAll(Found);
    for (size_t Index = 0; Index < Found.size(); ++Index)
    {
        const FLevelDiagnostic& Fault = Found[Index];
        const FExpectedFault& Expected = Case.Faults[Index];
        // Adds the formatted diagnostic to any failure in this pass of the loop, since the
        // comparisons below name neither the fault nor its index.
        SCOPED_TRACE(Fault.Format());
        EXPECT_EQ(Fault.File, Path);
        EXPECT_EQ(Fault.Severity, Expected.Severity);
        EXPECT_EQ(Fault.Where.Pos.Line, Expected.Line);
        EXPECT_EQ(Fault.Where.Pos.Column, Expected.Column);
        EXPECT_EQ(Fault.Where.Pointer, Expected.Pointer);
        EXPECT_EQ(Fault.Actor, Expected.Actor);
        EXPECT_NE(Fault.Message.find(Expected.Message), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Level, LevelCheckFileTest, testing::ValuesIn(CheckCases),
                         [](const testing::TestParamInfo<FCheckCase>& Info)
                         {
                             // The extension has to go because a dot is not allowed in a
                             // GoogleTest name: "check_clean.json" becomes "check_clean".
                             std::string Name = Info.param.File;
                             return Name.substr(0, Name.find('.'));
                         });

// A second waypoint at the start's place: the way back from B ends at the first waypoint there that it
// examines. Met in the same pass as the start, it changes nothing; met a pass earlier, the way back
// finds no route and the patrol stops at B.
struct FTwinCase
{
    // JSON text of an array, pasted unquoted into the level as the value of B's NearbyNodes. Its
    // order matters, as it is the order in which B's neighbours are listed for the search.
    const char* LinksOfB;
    ESeverity Severity;
    const char* Message;
};

// The first two rows hold the same links in both orders: A and A2 are both one step from B, so
// either order gives just the warning. In the third, B links to A2 and C, and A can be reached
// only through C, one step later. The search meets A2 first, at A's location, and ends there.
const FTwinCase TwinCases[] = {
    {R"(["A2", "A"])", ESeverity::Warning,
     "waypoint \"A2\" stands at the exact location (0, 0, 0) of Start \"A\", expected no other waypoint "
     "there: "
     "the patrol of P works as linked now"},
    {R"(["A", "A2"])", ESeverity::Warning, "waypoint \"A2\" stands at the exact location (0, 0, 0) of Start"},
    {R"(["A2", "C"])", ESeverity::Error,
     "the patrol of P stops at \"B\": the search back from Goal \"B\" stops at waypoint \"A2\", at the exact "
     "location (0, 0, 0) of Start \"A\", before it meets \"A\""},
};

TEST(LevelCheckTest, ASecondWaypointAtAnEndStopsThePatrolOnlyWhereASearchMeetsItFirst)
{
    for (const FTwinCase& Case : TwinCases)
    {
        SCOPED_TRACE(Case.LinksOfB);
        // Only B's links differ between the cases. C links to A in each of them, so A draws no
        // warning about a missing link even when B does not name it, and B links to A2 every time,
        // so A2 draws none either.
        const FLevelDesc Level = ReadCleanLevel(std::string(R"({"actors": [
        {"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["B"]}},
        {"name": "A2", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["B"]}},
        {"name": "B", "class": "PathWaypoint", "location": [400, 0, 0], "properties": {"NearbyNodes": )") +
                                                Case.LinksOfB + R"(}},
        {"name": "C", "class": "PathWaypoint", "location": [400, 400, 0], "properties": {"NearbyNodes": ["A", "B"]}},
        {"name": "P", "class": "PrincipalCharacter", "location": [0, 0, 0],
         "properties": {"Start": "A", "Goal": "B", "Player": "player"}}]})");
        std::vector<FLevelDiagnostic> Found = CheckLevel(Level);
        // C's only link in from B is there in the last case alone.
        std::erase_if(Found, [](const FLevelDiagnostic& Finding) { return Finding.Actor == "C"; });
        // With C's findings removed, the one about the twin must be alone. The ASSERT also
        // protects the uses of Found[0] below.
        ASSERT_EQ(Found.size(), 1u) << FormatAll(Found);
        EXPECT_EQ(Found[0].Severity, Case.Severity);
        // Actor 4 is P, the fifth in the list. The finding is placed at P's Start even when it is
        // the search back from the Goal that fails, because the twin shares the location of the
        // Start.
        EXPECT_EQ(Found[0].Where.Pointer, "/actors/4/properties/Start");
        EXPECT_NE(Found[0].Message.find(Case.Message), std::string::npos) << Found[0].Message;
    }
}

TEST(LevelCheckTest, ContentDefaultsCountAsTheActorsValues)
{
    // A waypoint class whose defaults hold an empty link: every instance that sets no links of its own
    // has it, and a principal of a class whose defaults leave Start unset has no start.
    const FLevelDesc Level = ReadCleanLevel(R"({
      "content": [{"path": "/Game/T/BP_Node.BP_Node_C", "parent": "PathWaypoint", "defaults": {"NearbyNodes": [null]}},
                  {"path": "/Game/T/BP_Guard.BP_Guard_C", "parent": "PrincipalCharacter", "defaults": {"Start": null}}],
      "actors": [
        {"name": "A", "class": "/Game/T/BP_Node.BP_Node_C", "location": [0, 0, 0]},
        {"name": "B", "class": "/Game/T/BP_Node.BP_Node_C", "location": [400, 0, 0], "properties": {"NearbyNodes": ["A"]}},
        {"name": "P", "class": "/Game/T/BP_Guard.BP_Guard_C", "location": [0, 0, 0],
         "properties": {"Goal": "B", "Player": "player"}}]})");
    const std::vector<FLevelDiagnostic> Found = CheckLevel(Level);
    // The fault is placed where the value is written, in the defaults of the class, while its
    // Actor names the instance that takes the value over. A sets no links and inherits the null; B
    // sets its own list, which replaces the default.
    const FLevelDiagnostic* EmptyLink = FindDiagnostic(Found, "/content/0/defaults/NearbyNodes/0");
    ASSERT_NE(EmptyLink, nullptr) << FormatAll(Found);
    EXPECT_EQ(EmptyLink->Actor, "A");
    const FLevelDiagnostic* NoStart = FindDiagnostic(Found, "/content/1/defaults/Start");
    ASSERT_NE(NoStart, nullptr) << FormatAll(Found);
    EXPECT_EQ(NoStart->Actor, "P");
    // The wording keeps a null that was written down apart from a value that is "not set", the
    // phrase expected for the Start in check_unset_ends.json.
    EXPECT_NE(NoStart->Message.find("its Start is null"), std::string::npos);
}

TEST(LevelCheckTest, WarnsOfNumbersWhoseSquareNoFloatHolds)
{
    // Each number fits a float by itself; it is the square that does not. The largest float is
    // about 3.4e38, so 1.9e19 is just too large, its square being 3.61e38. The sign makes no
    // difference: -2e19 squares to 4e38. The numbers are spread over class defaults, actor
    // properties, a location and a script value, so each of these places is covered.
    const FLevelDesc Level = ReadCleanLevel(R"({
      "content": [{"path": "/Game/T/BP_Guard.BP_Guard_C", "parent": "PrincipalCharacter", "defaults": {"MaxSpeed": -2e19}}],
      "actors": [
        {"name": "A", "class": "PathWaypoint", "location": [0, 1.8e19, 0], "properties": {"NearbyNodes": ["B"]}},
        {"name": "B", "class": "PathWaypoint", "location": [400, 0, -3e38], "properties": {"NearbyNodes": ["A"]}},
        {"name": "P", "class": "/Game/T/BP_Guard.BP_Guard_C", "location": [0, 0, 0],
         "properties": {"Start": "A", "Goal": "B", "Player": "player", "MaxForce": 1e20}}],
      "script": [{"at": 1, "actor": "P", "set": "Deceleration", "value": 1.9e19}]})");
    const std::vector<FLevelDiagnostic> Found = CheckLevel(Level);
    struct FCase
    {
        const char* Pointer;
        const char* Actor;
        // The number as the message prints it, which differs from its spelling in the level: 1e20
        // is reported as "1e+20".
        const char* Number;
    };
    // 1.8e19 is below sqrt(3.4e38) = 1.845e19: no warning for it.
    const FCase Cases[] = {
        {"/content/0/defaults/MaxSpeed", "", "-2e+19"},
        {"/actors/2/properties/MaxForce", "P", "1e+20"},
        {"/actors/1/location/2", "B", "-3e+38"},
        {"/script/0/value", "P", "1.9e+19"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Pointer);
        const FLevelDiagnostic* Large = FindDiagnostic(Found, Case.Pointer);
        ASSERT_NE(Large, nullptr) << FormatAll(Found);
        EXPECT_EQ(Large->Severity, ESeverity::Warning);
        EXPECT_EQ(Large->Actor, Case.Actor);
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the message begins with the number, not merely that it contains it.
        EXPECT_EQ(Large->Message.rfind(std::string("found ") + Case.Number + ", a number whose square", 0),
                  0u)
            << Large->Message;
    }
    // The count is what proves that 1.8e19 gets no warning. A and B link to each other and P has
    // all its ends set, so the patrol adds no finding of its own.
    EXPECT_EQ(Found.size(), std::size(Cases)) << FormatAll(Found);
}

// A misspelt input name gets the name of the project's input meant; a name unlike any gets none.
TEST(LevelCheckTest, InputNamesOfTheScriptGetADidYouMean)
{
    // The misspellings cover a dropped letter, wrong case and swapped letters. Axes and actions
    // are kept apart: MoveForward is a known axis, yet as a press it is refused and no action is
    // suggested for it.
    const struct
    {
        const char* Entry;
        const char* Message;
        const char* Hint;
    } Cases[] = {
        {R"({"at": 0, "until": 1, "axis": "MoveFoward", "value": 1})", "found axis \"MoveFoward\"",
         "did you mean \"MoveForward\"?"},
        {R"({"at": 0, "until": 1, "axis": "lookup", "value": 1})", "found axis \"lookup\"",
         "did you mean \"LookUp\"?"},
        {R"({"at": 0, "until": 1, "axis": "Jump", "value": 1})", "found axis \"Jump\"", ""},
        {R"({"at": 0, "press": "Thorw"})", "found action \"Thorw\"", "did you mean \"Throw\"?"},
        {R"({"at": 0, "release": "DisActoin"})", "found action \"DisActoin\"", "did you mean \"DisAction\"?"},
        {R"({"at": 0, "press": "MoveForward"})", "found action \"MoveForward\", expected an input action",
         ""},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Entry);
        // With no actors there are no waypoints or patrols to complain about, which leaves the
        // script entry as the one source of a diagnostic.
        const FLevelDesc Level =
            ReadCleanLevel(std::string(R"({"actors": [], "script": [)") + Case.Entry + "]}");
        const std::vector<FLevelDiagnostic> Found = CheckLevel(Level);
        ASSERT_EQ(Found.size(), 1u) << FormatAll(Found);
        EXPECT_NE(Found[0].Message.find(Case.Message), std::string::npos) << Found[0].Message;
        // The hint is compared whole, while the message above needs only to contain its fragment.
        EXPECT_EQ(Found[0].Hint, Case.Hint);
    }
}

struct FCommandRun
{
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs the command line in this process and collects what it writes. Args is taken by value
// because the program name is put in front, where argv[0] is expected; callers pass just the
// subcommand and its arguments.
FCommandRun RunCommand(std::vector<std::string> Args)
{
    Args.insert(Args.begin(), "skarnet");
    std::vector<char*> Argv;
    // The pointers are taken after the insert, which may move the strings, and through a
    // reference, so that they point into Args itself and not into a copy that ends with each pass.
    // Args must not change again before the call returns.
    for (std::string& Arg : Args)
    {
        Argv.push_back(Arg.data());
    }
    std::ostringstream Out, Err;
    FCommandRun Run;
    Run.ExitCode = Skarnet::RunCommandLine(static_cast<int>(Argv.size()), Argv.data(), Out, Err);
    Run.Out = Out.str();
    Run.Err = Err.str();
    return Run;
}

TEST(CheckCommandTest, PrintsEachFaultThenASummary)
{
    const std::string Path = TestLevelPath("check_no_way_back.json");
    const FCommandRun Run = RunCommand({"check", Path});
    EXPECT_EQ(Run.ExitCode, Skarnet::ExitFault);
    // The one place where the whole text output is compared, so any change to the wording, the
    // order or the layout shows up here. Each line is path:line:column, severity, message, then
    // the pointer and the actor in brackets; the summary uses the singular for a count of one.
    const std::string Expected =
        Path +
        ":3:14: warning: found no link to waypoint \"A\" in any other waypoint's NearbyNodes, expected at "
        "least one: no route can lead to it (/actors/0/name, actor A)\n" +
        Path +
        ":4:99: warning: found no links out of waypoint \"B\", expected at least one: principal \"P1\" must "
        "leave it (it is its Goal) (/actors/1/properties/NearbyNodes, actor B)\n" +
        Path +
        ":6:30: error: the patrol of P1 stops at \"B\": no way back from Goal \"B\" to Start \"A\" over "
        "NearbyNodes, expected one (/actors/2/properties/Start, actor P1)\n"
        "1 error, 2 warnings\n";
    EXPECT_EQ(Run.Out, Expected);
}

TEST(CheckCommandTest, WarningsAloneStillPass)
{
    const FCommandRun Run = RunCommand({"check", TestLevelPath("check_no_player.json")});
    EXPECT_EQ(Run.ExitCode, Skarnet::ExitOk);
    // The leading newline ties the summary to the start of its own line, after the warning. For a
    // single file it has no path in front of it.
    EXPECT_NE(Run.Out.find("\n0 errors, 1 warning\n"), std::string::npos) << Run.Out;
}

TEST(CheckCommandTest, JsonReportHasEveryField)
{
    const std::string Path = TestLevelPath("check_unset_ends.json");
    const FCommandRun Run = RunCommand({"check", Path, "--json"});
    EXPECT_EQ(Run.ExitCode, Skarnet::ExitFault);
    // parse throws on anything that is not one JSON document, so this also demands that nothing
    // else is written to the output along with the report. One file gives an object; several give
    // an array.
    const nlohmann::json Report = nlohmann::json::parse(Run.Out);
    EXPECT_EQ(Report["file"], Path);
    EXPECT_EQ(Report["errors"], 2);
    EXPECT_EQ(Report["warnings"], 0);
    ASSERT_EQ(Report["diagnostics"].size(), 2u);
    const nlohmann::json& First = Report["diagnostics"][0];
    EXPECT_EQ(First["severity"], "error");
    EXPECT_EQ(First["line"], 6);
    EXPECT_EQ(First["column"], 20);
    EXPECT_EQ(First["path"], "/actors/2/properties/Start");
    EXPECT_EQ(First["actor"], "P1");
    EXPECT_EQ(First["message"].get<std::string>().rfind("P1 does not patrol: its Start is not set", 0), 0u);
}

TEST(CheckCommandTest, ExitCodesSayWhatWentWrong)
{
    struct FCase
    {
        std::vector<std::string> Args;
        int ExitCode;
        const char* Output;
    };
    // The exit code tells the kinds of failure apart: a fault found in a readable level, a file
    // whose contents the reader refuses, a file that cannot be opened, and wrong arguments. A
    // missing file still counts as one error but has no position, so the text leaves out line and
    // column and the JSON holds null.
    const FCase Cases[] = {
        {{"check", TestLevelPath("check_clean.json")}, Skarnet::ExitOk, "0 errors, 0 warnings\n"},
        {{"check", TestLevelPath("check_twin_at_goal.json")}, Skarnet::ExitFault, "1 error, 0 warnings\n"},
        {{"check", TestLevelPath("check_not_finite.json")}, Skarnet::ExitDataError, "2 errors, 0 warnings\n"},
        {{"check", TestLevelPath("not_a_level.json")},
         Skarnet::ExitDataError,
         "not_a_level.json:1:7: error: found ']', expected a value"},
        {{"check", TestLevelPath("missing.json")},
         Skarnet::ExitNoInput,
         "missing.json: error: cannot open: No such file or directory\n1 error, 0 warnings\n"},
        {{"check", TestLevelPath("missing.json"), "--json"}, Skarnet::ExitNoInput, "\"line\": null"},
        {{"check"}, Skarnet::ExitUsage, ""},
        {{"check", TestLevelPath("check_clean.json"), "--verbose"}, Skarnet::ExitUsage, ""},
    };
    for (const FCase& Case : Cases)
    {
        const FCommandRun Run = RunCommand(Case.Args);
        // The usage case passes "check" alone and has no Args[1], hence the size test before
        // indexing.
        SCOPED_TRACE(Case.Args.size() > 1 ? Case.Args[1] : "no level");
        EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Out << Run.Err;
        EXPECT_NE(Run.Out.find(Case.Output), std::string::npos) << Run.Out;
    }
}

TEST(CheckCommandTest, TheDemoLevelHasNoErrors)
{
    // Only the exit code is checked, so the demo level may have warnings.
    const FCommandRun Run = RunCommand({"check", std::string(SKARNET_SOURCE_DIR) + "/levels/demo.json"});
    EXPECT_EQ(Run.ExitCode, Skarnet::ExitOk) << Run.Out;
}

// A misspelt key anywhere in a level is refused with the key meant; the rest of the file is still
// checked, so one run reports every fault.
TEST(CheckCommandTest, AnUnknownKeyGetsADidYouMeanAndDoesNotStopTheCheckOfTheRest)
{
    FTempDir Dir;
    const std::string Path = Dir.File("typos.json");
    // Besides the three misspelt keys, the level has a real patrol fault: B is P1's Goal and has
    // no links out. Finding it in the report shows that the checker ran although the reader had
    // complained.
    WriteText(Path, R"({
  "secnds": 5,
  "content": [{"path": "/Game/T/BP_G.BP_G_C", "parent": "PrincipalCharacter", "behaviour": "PrincipalSight"}],
  "actors": [
    {"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "rotaton": [0, 0, 0],
     "properties": {"NearbyNodes": ["B"]}},
    {"name": "B", "class": "PathWaypoint", "location": [400, 0, 0], "properties": {"NearbyNodes": []}},
    {"name": "P1", "class": "/Game/T/BP_G.BP_G_C", "location": [0, 0, 90],
     "properties": {"Start": "A", "Goal": "B", "Player": "player"}}
  ]
})");
    const FCommandRun Run = RunCommand({"check", Path, "--json"});
    // The code for bad data wins over the one for a checker fault, though this report contains
    // both kinds.
    EXPECT_EQ(Run.ExitCode, Skarnet::ExitDataError);
    const nlohmann::json Report = nlohmann::json::parse(Run.Out);
    const struct
    {
        const char* Path;
        const char* Says;
    } Expected[] = {
        {"/secnds", "found unknown key \"secnds\", expected one of \"$schema\", \"name\""},
        {"/content/0/behaviour", "(did you mean \"behavior\"?)"},
        {"/actors/0/rotaton", "(did you mean \"rotation\"?)"},
        {"/actors/2/properties/Start", "the patrol of P1 stops at \"B\""},
    };
    // Four expected errors and two warnings make six. As B's links are empty, nothing links to A,
    // and B has no way out although P1 must leave it.
    ASSERT_EQ(Report["diagnostics"].size(), std::size(Expected) + 2) << Run.Out << "(and two warnings)";
    for (const auto& Finding : Expected)
    {
        SCOPED_TRACE(Finding.Path);
        bool bFound = false;
        for (const nlohmann::json& Diagnostic : Report["diagnostics"])
        {
            // Path and text have to match in the same diagnostic, but its position in the list
            // does not matter. Keeping an earlier match stops later entries from clearing it.
            bFound =
                bFound || (Diagnostic["path"] == Finding.Path &&
                           Diagnostic["message"].get<std::string>().find(Finding.Says) != std::string::npos);
        }
        EXPECT_TRUE(bFound) << Run.Out;
    }

    // A misspelt key in place of a required one leaves the level without it: the reader's faults alone.
    nlohmann::json Level = nlohmann::json::parse(ReadText(Path));
    // Added to the level just written, whose other faults stay in place. "untill" is expected to
    // give two findings: an unknown key, and a missing "until".
    Level["script"] = nlohmann::json::parse(R"([{"at": 1, "untill": 2, "axis": "MoveForward", "value": 1}])");
    WriteText(Path, Level.dump(2));
    const FCommandRun Incomplete = RunCommand({"check", Path});
    EXPECT_EQ(Incomplete.ExitCode, Skarnet::ExitDataError);
    EXPECT_NE(Incomplete.Out.find("found unknown key \"untill\""), std::string::npos) << Incomplete.Out;
    EXPECT_NE(Incomplete.Out.find("(did you mean \"until\"?)"), std::string::npos) << Incomplete.Out;
    EXPECT_NE(Incomplete.Out.find("found no \"until\""), std::string::npos) << Incomplete.Out;
    // The patrol is as broken as before, so the absence of its message shows that the checker's
    // findings are left out once a required key is missing.
    EXPECT_EQ(Incomplete.Out.find("the patrol of P1"), std::string::npos) << Incomplete.Out;
}

TEST(CheckCommandTest, ChecksSeveralFilesAndGivesTheWorstExitCode)
{
    const std::string Clean = TestLevelPath("check_clean.json");
    const std::string Stops = TestLevelPath("check_no_way_back.json");
    const std::string Missing = TestLevelPath("missing.json");
    const struct
    {
        std::vector<std::string> Files;
        int ExitCode;
        // Fragments that must occur in the text output. With several files, each summary begins
        // with its path, unlike the bare summary of a single file.
        std::vector<std::string> Says;
    } Cases[] = {
        {{Clean, Stops},
         Skarnet::ExitFault,
         {Clean + ": 0 errors, 0 warnings\n", Stops + ": 1 error, 2 warnings\n"}},
        {{Stops, Clean}, Skarnet::ExitFault, {Stops + ":6:30: error: the patrol of P1 stops"}},
        {{Clean, Missing, Stops},
         Skarnet::ExitNoInput,
         {Missing + ": 1 error, 0 warnings\n", Stops + ": 1 error, 2 warnings\n"}},
        {{Clean, Clean},
         Skarnet::ExitOk,
         {Clean + ": 0 errors, 0 warnings\n" + Clean + ": 0 errors, 0 warnings\n"}},
    };
    // Stops comes both last and first, so the result cannot simply be the last file's code. The
    // missing file outranks a fault, and Stops, listed after it, is still checked. A file named
    // twice is reported twice.
    for (const auto& Case : Cases)
    {
        std::vector<std::string> Args = {"check"};
        Args.insert(Args.end(), Case.Files.begin(), Case.Files.end());
        const FCommandRun Run = RunCommand(Args);
        EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Out;
        for (const std::string& Says : Case.Says)
        {
            EXPECT_NE(Run.Out.find(Says), std::string::npos) << Run.Out;
        }
        // Repeats the same files as JSON: the format must not change the exit code, and the array
        // must hold one report per file, in the order of the command line.
        Args.push_back("--json");
        const FCommandRun Json = RunCommand(Args);
        EXPECT_EQ(Json.ExitCode, Case.ExitCode);
        const nlohmann::json Reports = nlohmann::json::parse(Json.Out);
        ASSERT_TRUE(Reports.is_array()) << Json.Out;
        ASSERT_EQ(Reports.size(), Case.Files.size());
        for (size_t Index = 0; Index < Case.Files.size(); ++Index)
        {
            EXPECT_EQ(Reports[Index]["file"], Case.Files[Index]);
        }
    }
}
} // namespace
