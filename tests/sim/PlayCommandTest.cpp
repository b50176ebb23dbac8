// `skarnet play` as a player runs it: exit codes, colour, output files that cannot be written.

#include "tests/sim/LevelTestSupport.h"
#include "tests/sim/SkarnetProcess.h"
#include "tests/sim/TraceEvents.h"

#include "sim/commands/PlayCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Start of the terminal's control sequences. Coloured output holds it somewhere, so its absence
// from a run's output shows that no colour of this form was written, whatever the message.
constexpr const char* Escape = "\x1b[";
// The sequence sets a 24-bit foreground colour of red 255, green 0, blue 255, each padded to three
// digits. The text follows the colour directly, so a search for the whole string fails if the
// message is printed plain or in another colour.
constexpr const char* MagentaModeMessage = "\x1b[38;2;255;000;255mUsing TibbetGameMode";

// One command line that must be refused, with the exit code and the words that explain the
// refusal. A new case needs only a row in the table below, because the test body handles the level
// file and the path substitution.
struct FExitCase
{
    const char* Name;
    // An argument is replaced only when it equals "LEVEL" as a whole; the word inside a longer
    // argument would be passed on as it stands.
    std::vector<std::string> Args;
    /// Written to level.json in the case's directory, when not null; "LEVEL" in Args stands for it.
    const char* Level;
    // The codes follow the sysexits convention: 64 for a bad command line, 65 for a level whose
    // contents are refused, 66 for a level file that is not there, 73 for an output that cannot be
    // written.
    int ExitCode;
    /// Expected on standard error; "LEVEL" stands for the level's path.
    const char* Says;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in its
// reports instead of the raw bytes of the struct.
void PrintTo(const FExitCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class PlayExitCodes : public testing::TestWithParam<FExitCase>
{
};

// Runs the program once per row in a fresh directory, then compares the exit code and searches
// standard error for the expected words. The search is for a part of the text, so a row may give
// just the piece that matters.
TEST_P(PlayExitCodes, RefusesWhatItCannotPlay)
{
    const FExitCase& Case = GetParam();
    FTempDir Dir;
    // The path is made up even when the case has no level text. MissingLevel relies on that: it
    // passes a well-formed path at which nothing was written and expects 66.
    const std::string LevelPath = Dir.File("level.json");
    if (Case.Level)
    {
        WriteText(LevelPath, Case.Level);
    }
    std::vector<std::string> Args;
    for (const std::string& Arg : Case.Args)
    {
        // Substituted at run time because the directory differs from run to run, so the table can
        // hold only the placeholder.
        Args.push_back(Arg == "LEVEL" ? LevelPath : Arg);
    }
    const FSkarnetRun Run = RunSkarnet(Args);
    // An expectation rather than an assertion, so a wrong exit code does not hide whether the
    // message was right too.
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Err;
    std::string Says = Case.Says;
    if (const size_t At = Says.find("LEVEL"); At != std::string::npos)
    {
        // Replaces the first "LEVEL" only; 5 is the length of that word. "LEVEL:1:13: error:"
        // becomes the level's path followed by ":1:13: error:", which checks the file, line and
        // column together.
        Says.replace(At, 5, LevelPath);
    }
    EXPECT_NE(Run.Err.find(Says), std::string::npos) << Run.Err;
}

// The class name's opening quote is the 36th character of this single line, and the case expects
// the error at 1:36. Any edit before it moves the column and must be matched in the table.
const char* const UnknownClassLevel =
    R"({"actors": [{"name": "X", "class": "NoSuchClass", "location": [0, 0, 0]}]})";
// A content class with two settings, of which "Colour" is the one the case expects to see named.
// The case looks for no position, so this text may be reflowed freely.
const char* const BadSettingLevel = R"({"content": [{"path": "/Game/T/BP_Wide.BP_Wide_C",
  "parent": "/Game/Blueprints/BP_Principal.BP_Principal_C", "behavior": "PrincipalSight",
  "settings": {"SightRange": -5, "Colour": 1}}], "actors": []})";
// "Jump" is given as an axis, and the case expects the message to quote it as found.
const char* const BadAxisLevel =
    R"({"actors": [], "script": [{"at": 0, "until": 1, "axis": "Jump", "value": 1}]})";

// The number 1e30 starts at column 52, where the case expects the error. The message prints it as
// 1e+30, so the table spells it that way rather than as it is written here.
const char* const FarScriptLevel = R"({"actors": [], "script": [{"press": "Throw", "at": 1e30}]})";

// The limits are tested close to their edge or by their arithmetic: 2147483649 frames is one more
// than the 2^31 allowed, and 40 s at a step of 1e-9 s make 4e10 frames, so a step that is fine by
// itself is refused for the length of the play. Misspellings near a known name expect a
// suggestion, while "bogus" and "--zzzzzzzz" expect wording without one. Case names become part of
// the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayExitCodes,
    testing::Values(
        FExitCase{"MissingLevel", {"play", "LEVEL"}, nullptr, 66, "LEVEL"},
        FExitCase{"NotJson", {"play", "LEVEL"}, "{\"actors\": [}", 65, "LEVEL:1:13: error:"},
        FExitCase{"UnknownClass", {"play", "LEVEL"}, UnknownClassLevel, 65, "LEVEL:1:36: error:"},
        FExitCase{"BadGraphSetting", {"play", "LEVEL"}, BadSettingLevel, 65, "has no setting \"Colour\""},
        FExitCase{"UnknownAxis", {"play", "LEVEL"}, BadAxisLevel, 65, "found axis \"Jump\""},
        FExitCase{"SecondsAndFrames", {"play", "--seconds", "1", "--frames", "2"}, nullptr, 64, "excludes"},
        FExitCase{"UnknownColor", {"play", "--color", "purple"}, nullptr, 64, "purple"},
        FExitCase{"ZeroStep", {"play", "--dt", "0"}, nullptr, 64, "--dt"},
        FExitCase{"StepLongerThanALevelsStep",
                  {"play", "--dt", "1e9"},
                  nullptr,
                  64,
                  "skarnet: --dt: found \"1e9\", expected seconds per frame greater than 0 and at most 1"},
        FExitCase{"BillionsOfFrames",
                  {"play", "--dt", "1e-9"},
                  nullptr,
                  64,
                  "skarnet: 40 s at a step of 1e-09 s take 40000000000 frames, expected at most 2147483648"},
        FExitCase{"SecondsBeyondTheWorld",
                  {"play", "--seconds", "1e30"},
                  nullptr,
                  64,
                  "skarnet: --seconds: found \"1e30\", expected game seconds from 0 to 1e7"},
        FExitCase{"FramesBeyondAPlay",
                  {"play", "--frames", "2147483649"},
                  nullptr,
                  64,
                  "not in range 0 to 2147483648"},
        FExitCase{
            "ScriptBeyondTheWorld", {"play", "LEVEL"}, FarScriptLevel, 65, "LEVEL:1:52: error: found 1e+30"},
        FExitCase{"InfiniteSeconds", {"play", "--seconds", "inf"}, nullptr, 64, "--seconds"},
        FExitCase{"NegativeFrames",
                  {"play", "--frames", "-3"},
                  nullptr,
                  64,
                  "--frames: Value -3 not in range 0 to"},
        FExitCase{"UnknownCommand",
                  {"bogus"},
                  nullptr,
                  64,
                  "skarnet: unknown command 'bogus', expected classes, check, play, replay or schema (see "
                  "skarnet --help)"},
        FExitCase{"MisspelledCommand",
                  {"plya", "--frames", "1"},
                  nullptr,
                  64,
                  "skarnet: unknown command 'plya'; did you mean 'play'? (see skarnet play --help)"},
        FExitCase{
            "MisspelledOption",
            {"play", "--sconds", "3"},
            nullptr,
            64,
            "skarnet: unknown option --sconds for play; did you mean --seconds? (see skarnet play --help)"},
        FExitCase{"MisspelledOptionWithValue",
                  {"play", "--trcae=t.jsonl"},
                  nullptr,
                  64,
                  "unknown option --trcae for play; did you mean --trace?"},
        FExitCase{"MisspelledCheckOption",
                  {"check", "LEVEL", "--jsno"},
                  "{}",
                  64,
                  "unknown option --jsno for check; did you mean --json? (see skarnet check --help)"},
        FExitCase{"UnlikeAnyOption",
                  {"play", "--zzzzzzzz"},
                  nullptr,
                  64,
                  "skarnet: unknown option --zzzzzzzz for play (see skarnet play --help)"},
        FExitCase{"BadValuePointsToTheCommandsHelp",
                  {"play", "--frames", "x"},
                  nullptr,
                  64,
                  "(see skarnet play --help)"},
        FExitCase{"BothOnStandardOutput",
                  {"play", "--frames", "1", "--trace", "-", "--svg", "-"},
                  nullptr,
                  64,
                  "--trace - and --svg - would both write to standard output"},
        FExitCase{"SummaryAndTraceOnStandardOutput",
                  {"play", "--frames", "1", "--trace", "-", "--summary-json", "-"},
                  nullptr,
                  64,
                  "--trace - and --summary-json - would both write to standard output"},
        FExitCase{"UnknownMessageFilter",
                  {"play", "--frames", "1", "--trace-messages", "some"},
                  nullptr,
                  64,
                  "--trace-messages"},
        FExitCase{"WatchMisspelledClass",
                  {"play", "--frames", "1", "--watch", "PrincipalCharactr.SeesPlayer"},
                  nullptr,
                  64,
                  "no class \"PrincipalCharactr\" (did you mean \"PrincipalCharacter\"?)"},
        FExitCase{"WatchMisspelledContentClass",
                  {"play", "--frames", "1", "--watch", "BP_Principl_C.SeesPlayer"},
                  nullptr,
                  64,
                  "no class \"BP_Principl_C\" (did you mean \"BP_Principal_C\"?)"},
        FExitCase{"WatchMisspelledProperty",
                  {"play", "--frames", "1", "--watch", "PrincipalCharacter.SeesPlayr"},
                  nullptr,
                  64,
                  "has no property \"SeesPlayr\" (did you mean \"SeesPlayer\"?)"},
        FExitCase{"WatchContentClassPropertyMisspelled",
                  {"play", "--frames", "1", "--watch", "BP_Principal_C.MaxSpeeed"},
                  nullptr,
                  64,
                  "has no property \"MaxSpeeed\" (did you mean \"MaxSpeed\"?)"},
        FExitCase{"WatchUnknownClass",
                  {"play", "--frames", "1", "--watch", "Janitor.Mop"},
                  nullptr,
                  64,
                  "no class \"Janitor\""},
        FExitCase{"WatchUnknownProperty",
                  {"play", "--frames", "1", "--watch", "PrincipalCharacter.Mood"},
                  nullptr,
                  64,
                  "has no property \"Mood\""},
        FExitCase{"TraceInMissingDirectory",
                  {"play", "--frames", "1", "--trace", "/nonexistent-dir/t.jsonl"},
                  nullptr,
                  73,
                  "skarnet: cannot write /nonexistent-dir/t.jsonl: "}),
    [](const testing::TestParamInfo<FExitCase>& Info) { return std::string(Info.param.Name); });

// Checks the sampling interval the trace states, in frames. A step of 0.05 s gives 0.25 / 0.05 =
// 5. A step of 1e-30 s would give 2.5e29, far more than a 64-bit integer holds, so the expected
// value is the cap of 2^31 instead.
TEST(PlayOutputFiles, AStepFarShorterThanTheSamplingSamplesOncePerPlay)
{
    struct FCase
    {
        // Kept as text so that the program parses exactly this spelling.
        const char* Step;
        // The closing comma is part of the search: without it, an interval of 50 would also match
        // the 5.
        const char* SampleEvery;
    };
    // Samples every 0.25 s; frames counted as a 64-bit integer, at most 2^31 in a play.
    const FCase Cases[] = {{"0.05", "\"sampleEvery\":5,"}, {"1e-30", "\"sampleEvery\":2147483648,"}};
    for (const FCase& Case : Cases)
    {
        // The length is given in frames because a length in seconds would be refused at the tiny
        // step: even 1 s would take 1e30 frames. The trace goes to standard output, so no file is
        // needed.
        const FSkarnetRun Run =
            RunSkarnet({"play", "--dt", Case.Step, "--frames", "3", "--quiet", "--trace", "-"});
        ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
        // Prints only the first 300 characters on failure, to keep a whole trace out of the
        // report.
        EXPECT_NE(Run.Out.find(Case.SampleEvery), std::string::npos) << Run.Out.substr(0, 300);
    }
}

// A failed write must cost the player nothing: the earlier trace keeps its contents, and no
// partial file stays beside it.
TEST(PlayOutputFiles, ATraceThatCannotBeWrittenLeavesTheGoodOneInPlace)
{
    FTempDir Dir;
    const std::string Trace = Dir.File("trace.jsonl");
    // Recognisable contents that no play would produce, so the comparison at the end can tell an
    // untouched file from one that was rewritten.
    WriteText(Trace, "a good trace\n");
    // Root may write anywhere: a file size limit makes the writes themselves fail.
    FSkarnetRunOptions Limited;
    Limited.FileSizeLimit = 4096;
    // The play has to be long enough for its trace to outgrow the limit. If traces became much
    // smaller, the run would succeed and the expected 73 would not come.
    const FSkarnetRun Run = RunSkarnet({"play", "--seconds", "5", "--quiet", "--trace", Trace}, Limited);
    EXPECT_EQ(Run.ExitCode, 73) << Run.Err;
    EXPECT_NE(Run.Err.find("skarnet: cannot write " + Trace + ": "), std::string::npos) << Run.Err;
    EXPECT_EQ(ReadText(Trace), "a good trace\n");
    // The listing must hold this one name, so a leftover temporary file fails the test even when
    // the old trace is intact.
    EXPECT_EQ(Dir.List(), std::vector<std::string>{"trace.jsonl"});
}

// Names a directory as the drawing's file. That cannot be opened for writing even by root, so this
// failure needs no file size limit.
TEST(PlayOutputFiles, ADrawingThatCannotBeWrittenSaysSo)
{
    FTempDir Dir;
    const FSkarnetRun Run = RunSkarnet({"play", "--frames", "10", "--quiet", "--svg", Dir.Path()});
    EXPECT_EQ(Run.ExitCode, 73);
    EXPECT_NE(Run.Err.find("skarnet: cannot write " + Dir.Path() + ": "), std::string::npos) << Run.Err;
    // The target directory is also where a stray partial drawing would show up, so it must still
    // be empty afterwards.
    EXPECT_TRUE(Dir.List().empty());
}

// Plays the same 40 frames three times: once with both outputs in files, then with the trace and
// the drawing in turn on standard output. The first run is the yardstick for the other two, which
// works only because equal plays give identical bytes.
TEST(PlayOutputFiles, ADashWritesTheTraceOrTheDrawingToStandardOutputAndTheRestToStandardError)
{
    FTempDir Dir;
    const std::vector<std::string> Play = {"play", "--frames", "40"};
    // Takes its arguments by value, since it puts the common ones in front of them before running;
    // "play" has to come first on the command line.
    auto With = [&Play](std::vector<std::string> More)
    {
        More.insert(More.begin(), Play.begin(), Play.end());
        return RunSkarnet(More);
    };
    const FSkarnetRun ToFiles = With({"--trace", Dir.File("t.jsonl"), "--svg", Dir.File("d.svg")});
    ASSERT_EQ(ToFiles.ExitCode, 0) << ToFiles.Err;
    // Asserted because the later comparisons use this output as their standard: they would prove
    // little if the messages or the summary were missing from it.
    ASSERT_NE(ToFiles.Out.find("Using TibbetGameMode"), std::string::npos);
    ASSERT_NE(ToFiles.Out.find("Played "), std::string::npos);

    const FSkarnetRun TraceOut = With({"--trace", "-"});
    EXPECT_EQ(TraceOut.ExitCode, 0) << TraceOut.Err;
    // Compared whole, so a single message or summary line mixed into the trace fails here.
    EXPECT_EQ(TraceOut.Out, ReadText(Dir.File("t.jsonl")));
    EXPECT_EQ(TraceOut.Err, ToFiles.Out) << "the messages and the summary, as they would have been printed";

    // Uses both kinds of output at once: the drawing takes standard output while the trace still
    // goes to its file, and neither may change the other.
    const FSkarnetRun SvgOut = With({"--svg", "-", "--trace", Dir.File("t2.jsonl")});
    EXPECT_EQ(SvgOut.ExitCode, 0) << SvgOut.Err;
    EXPECT_EQ(SvgOut.Out, ReadText(Dir.File("d.svg")));
    EXPECT_EQ(SvgOut.Err, ToFiles.Out);
    EXPECT_EQ(ReadText(Dir.File("t2.jsonl")), ReadText(Dir.File("t.jsonl")));
    // A dash handled as an ordinary path would leave such a file in the working directory.
    EXPECT_FALSE(std::filesystem::exists("-")) << "no file named '-' is made";
}

// One combination of flags, environment and kind of output, with the answer to whether messages
// are coloured.
struct FColorCase
{
    const char* Name;
    std::vector<std::string> Flags;
    // The cases give NO_COLOR in three forms: bare, with an empty value and with the value 1. On a
    // terminal with TERM=xterm-256color, only the last takes the colour away.
    std::vector<std::string> Environment;
    bool bTerminal;
    bool bColored;
};

// Serves the same purpose as the overload for FExitCase: failures show the case's name.
void PrintTo(const FColorCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class PlayColor : public testing::TestWithParam<FColorCase>
{
};

// Runs the real program, so the whole way from flag, environment and terminal to the printed bytes
// is covered; the table of direct calls further down covers the decision alone.
TEST_P(PlayColor, ColoursMessagesOnlyWhereItShould)
{
    const FColorCase& Case = GetParam();
    std::vector<std::string> Args = {"play", "--frames", "1"};
    Args.insert(Args.end(), Case.Flags.begin(), Case.Flags.end());
    FSkarnetRunOptions Options;
    Options.Environment = Case.Environment;
    Options.bTerminalOut = Case.bTerminal;
    const FSkarnetRun Run = RunSkarnet(Args, Options);
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    // Without this, an empty output would pass every case that expects no colour.
    ASSERT_NE(Run.Out.find("Using TibbetGameMode"), std::string::npos) << Run.Out;
    // The two sides are compared as booleans, so the check works in both directions: colour that
    // is missing and colour that is not wanted both fail.
    EXPECT_EQ(Run.Out.find(MagentaModeMessage) != std::string::npos, Case.bColored) << Run.Out;
    // Looks for any sequence at all, so an uncoloured run may not colour some other message
    // either.
    EXPECT_EQ(Run.Out.find(Escape) != std::string::npos, Case.bColored) << Run.Out;
}

// "always" wins over both a pipe and NO_COLOR=1, and "never" wins over a capable terminal. The
// other rows pass no flag and leave the choice to the terminal, NO_COLOR and TERM.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayColor,
    testing::Values(FColorCase{"PipeAuto", {}, {"NO_COLOR", "TERM=xterm-256color"}, false, false},
                    FColorCase{"PipeAlways", {"--color", "always"}, {"NO_COLOR=1"}, false, true},
                    FColorCase{"TerminalAuto", {}, {"NO_COLOR", "TERM=xterm-256color"}, true, true},
                    FColorCase{"TerminalNoColor", {}, {"NO_COLOR=1", "TERM=xterm-256color"}, true, false},
                    FColorCase{"TerminalEmptyNoColor", {}, {"NO_COLOR=", "TERM=xterm-256color"}, true, true},
                    FColorCase{"TerminalDumb", {}, {"NO_COLOR", "TERM=dumb"}, true, false},
                    FColorCase{
                        "TerminalNever", {"--color", "never"}, {"NO_COLOR", "TERM=xterm"}, true, false}),
    [](const testing::TestParamInfo<FColorCase>& Info) { return std::string(Info.param.Name); });

// The rows are matched with their padding, so a change of column width in the help fails here as
// well as a changed key. MoveForward appears twice because W and S drive the same axis with
// opposite signs.
TEST(PlayHelp, ShowsTheInputNamesAndTheirKeys)
{
    const FSkarnetRun Run = RunSkarnet({"play", "--help"});
    EXPECT_EQ(Run.ExitCode, 0);
    for (const char* Line :
         {"MoveForward  axis    W                +1.0", "MoveForward  axis    S                -1.0",
          "Throw        action  LeftMouseButton  released", "DisAction    action  E                released"})
    {
        EXPECT_NE(Run.Out.find(Line), std::string::npos) << Line << "\n" << Run.Out;
    }
}

// Watches one property of an engine class and one of a content class in the same play; --watch
// takes both names after a single flag. Both principals must report both properties, which shows
// that a watch covers each actor of the class and not just the first.
TEST(PlayWatch, AddsTheWatchedPropertyOfEveryActorOfTheClass)
{
    FTempDir Dir;
    const std::string Trace = Dir.File("t.jsonl");
    const FSkarnetRun Run = RunSkarnet({"play", "--frames", "30", "--quiet", "--trace", Trace, "--watch",
                                        "PrincipalCharacter.TargetLocation", "BP_Principal_C.MaxSpeed"});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    const FTrace Parsed = ParseTrace(ReadText(Trace));
    ASSERT_EQ(Parsed.ParseError, "");
    for (const char* Principal : {"Corridor", "Hall"})
    {
        const auto Targets = Parsed.Select("property", Principal, "TargetLocation");
        // Asserted before front() is called, which is undefined on an empty vector.
        ASSERT_FALSE(Targets.empty()) << Principal;
        EXPECT_EQ((*Targets.front())["frame"], 0);
        // A location is written as an array of three numbers.
        EXPECT_EQ((*Targets.front())["value"].size(), 3u);
        const auto Speeds = Parsed.Select("property", Principal, "MaxSpeed");
        ASSERT_EQ(Speeds.size(), 1u) << "a value that never changes is reported once, at frame 0";
        EXPECT_EQ((*Speeds.front())["value"], 300);
    }
}

// Inputs for a direct call of the decision, without starting a process.
struct FUseColorCase
{
    const char* Mode;
    bool bTerminal;
    // Null stands for a variable that is not set, which differs from one that is set to nothing.
    const char* NoColor;
    const char* Term;
    bool bExpected;
};

// Covers a combination the process cases lack: a terminal with no TERM at all, which still gets
// colour.
TEST(PlayColor, AutoFollowsTheTerminalNoColorAndTerm)
{
    const FUseColorCase Cases[] = {
        {"auto", true, nullptr, "xterm", true}, {"auto", false, nullptr, "xterm", false},
        {"auto", true, "1", "xterm", false},    {"auto", true, "", "xterm", true},
        {"auto", true, nullptr, "dumb", false}, {"auto", true, nullptr, nullptr, true},
        {"always", false, "1", "dumb", true},   {"never", true, nullptr, "xterm", false},
    };
    for (const FUseColorCase& Case : Cases)
    {
        // The failure text spells out the inputs and writes "(unset)" for null, so that it can be
        // told from an empty value.
        EXPECT_EQ(Skarnet::ShouldUseColor(Case.Mode, Case.bTerminal, Case.NoColor, Case.Term), Case.bExpected)
            << Case.Mode << " terminal " << Case.bTerminal << " NO_COLOR "
            << (Case.NoColor ? Case.NoColor : "(unset)") << " TERM " << (Case.Term ? Case.Term : "(unset)");
    }
}

// A half-built level is played to show what the game does with it; what the engine could not even
// load is refused whatever the options.
struct FLoadCase
{
    // A file name only; TestLevelPath turns it into the path that the messages are expected to
    // quote.
    const char* File;
    /// Played without --strict (the checker's findings as warnings), or refused with 65.
    bool bPlays;
    /// Refused with --strict: the checker finds an error besides.
    bool bStrictRefuses;
    /// On standard error without --strict; "LEVEL" stands for the level's path.
    const char* Says;
};

// The rows form three groups: levels that play either way, levels that play but are refused under
// --strict, and levels refused in both runs. A warning alone does not decide the group:
// check_empty_link.json warns and still plays under --strict, while check_no_way_back.json does
// not. Positions are line and column in the level files, so editing those files means updating
// them here.
const FLoadCase LoadCases[] = {
    {"check_clean.json", true, false, ""},
    {"check_unlinked_waypoint.json", true, false, "LEVEL:5:14: warning: "},
    {"check_no_player.json", true, false, "LEVEL:6:20: warning: "},
    {"check_no_way_back.json", true, true, "LEVEL:6:30: warning: "},
    {"check_unreachable_goal.json", true, true, "LEVEL:7:43: warning: "},
    {"check_start_is_goal.json", true, true, "LEVEL:7:43: warning: "},
    {"check_placed_at_goal.json", true, false, ""},
    {"check_empty_link.json", true, false, "LEVEL:3:103: warning: "},
    {"check_start_is_goal_round.json", true, true, "LEVEL:6:43: warning: P1 stands at its goal"},
    {"check_twin_met_after.json", true, false, "LEVEL:7:30: warning: "},
    {"check_arrival_square.json", true, true, "LEVEL:6:43: warning: "},
    {"check_twin_at_goal.json", true, true, "LEVEL:8:43: warning: "},
    {"check_unset_ends.json", true, true, "LEVEL:6:29: warning: "},
    {"check_dangling_link.json", false, true, "LEVEL:4:42: error: "},
    {"check_not_finite.json", false, true, "LEVEL:3:60: error: "},
    {"check_script_and_content.json", false, true, "LEVEL:13:39: error: "},
};

// Plays each level twice, without and with --strict, and holds the exit code, the summary and the
// messages against the row.
TEST(PlayLevels, PlaysWhatLoadsWithTheChecksFindingsAsWarningsAndStrictRefusesTheirErrors)
{
    for (const FLoadCase& Case : LoadCases)
    {
        // Adds the level's name to any failure in this round of the loop, since all levels share
        // the same checks.
        SCOPED_TRACE(Case.File);
        const std::string Level = TestLevelPath(Case.File);
        const FSkarnetRun Run = RunSkarnet({"play", Level, "--quiet", "--seconds", "1"});
        EXPECT_EQ(Run.ExitCode, Case.bPlays ? 0 : 65) << Run.Err;
        // The summary is printed despite --quiet, so its presence shows whether the level was
        // really played for the second asked for.
        EXPECT_EQ(Run.Out.find("Played 1.000 s") != std::string::npos, Case.bPlays) << Run.Out;
        std::string Says = Case.Says;
        if (const size_t At = Says.find("LEVEL"); At != std::string::npos)
        {
            Says.replace(At, 5, Level);
        }
        EXPECT_NE(Run.Err.find(Says), std::string::npos) << Run.Err;
        if (Case.bPlays)
        {
            // In a level that plays, the checker's findings must all read as warnings; an error
            // beside an exit code of 0 would contradict it.
            EXPECT_EQ(Run.Err.find(": error: "), std::string::npos) << Run.Err;
        }

        const FSkarnetRun Strict = RunSkarnet({"play", Level, "--quiet", "--seconds", "1", "--strict"});
        EXPECT_EQ(Strict.ExitCode, Case.bStrictRefuses ? 65 : 0) << Strict.Err;
        // Tied to the refusal in both directions: a refused level must show an error, and a level
        // that plays under --strict must show none.
        EXPECT_EQ(Strict.Err.find(": error: ") != std::string::npos, Case.bStrictRefuses) << Strict.Err;
        EXPECT_EQ(Strict.Out.find("Played") != std::string::npos, !Case.bStrictRefuses) << Strict.Out;
    }
}
} // namespace
