/*
 * Declares the `play` subcommand and turns its parsed command line into the FPlayOptions that
 * RunPlay takes. AddPlayCommand binds options to fields of an FPlayCommandLine, so that object
 * must outlive parsing and be the one passed to RunPlayCommand afterwards. Values whose absence
 * means something (seconds, frames, step) wait in Line and are copied only when their option was
 * given. RunPlayCommand then settles which stream shows the messages and which colours apply, and
 * refuses clashing outputs with ExitUsage before RunPlay is called.
 */
#include "sim/commands/PlayCommand.h"

#include "sim/commands/Commands.h"
#include "sim/content/InputSettings.h"
#include "sim/io/FileIdentity.h"
#include "sim/io/Terminal.h"
#include "sim/play/PlaySession.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
const char* const PlayFooter =
    R"text(Messages: each on-screen message is printed as it is shown, after the game
time of its frame, in its colour on a terminal (black ones faint). Messages
shown for 0 seconds are redrawn every frame ("In Wander State", "... seconds
left to idle", the principals' directions): a frame whose messages differ from
the last printed one's only in their numbers is counted, not printed, and each
run of such frames ends in one "(xN frames alike ...)" line. --quiet leaves
those per-frame messages out.

Levels: every level that reads and validates is played (names, kinds,
references, finite numbers); what `skarnet check` finds in it besides is
printed first, on standard error, as warnings of the play. --strict refuses a
level with a check error instead.

Exit codes: 0 played; 1 the trace would hold a number that is not finite (play
stops, nothing is written); 64 wrong command line; 65 the level is not valid
(or, with --strict, `skarnet check` finds an error); 66 the level file cannot
be read; 73 the trace or the drawing cannot be written; 74 standard output
cannot be written. --trace and --svg must name files other than the level and
each other; a device, FIFO or terminal is written in place.

)text";

// Path borrows a string inside the caller's FPlayOptions, so an entry must not outlive those
// options.
struct FOutputOption
{
    const char* Option;
    const std::string* Path;
};

/// "" when every output can be written without losing anything: none is given empty, none is the level
/// being played, no two would replace one file (compared as files, not as spellings). Else the fault.
std::string FindOutputFault(CLI::App& Play, const FPlayOptions& Options)
{
    const FOutputOption Outputs[] = {{"--trace", &Options.TracePath}, {"--svg", &Options.SvgPath}};
    FFileIdentity Level;
    // Without a LEVEL, or when the file does not exist or cannot be identified, there is nothing
    // to protect and the comparison with the level is skipped.
    const bool bLevel = !Options.LevelPath.empty() && IdentifyFile(Options.LevelPath, Level) && Level.bExists;
    std::vector<std::pair<const FOutputOption*, FFileIdentity>> Seen;
    for (const FOutputOption& Output : Outputs)
    {
        // An empty path alone is ambiguous: it is both the default and what `--trace ""` gives.
        // The count tells them apart, and only the second is a fault.
        if (Play.count(Output.Option) == 0)
        {
            continue;
        }
        if (Output.Path->empty())
        {
            return std::string(Output.Option) + " needs a file name, found \"\"";
        }
        FFileIdentity Target;
        if (*Output.Path == StandardOutputPath || !IdentifyFile(*Output.Path, Target))
        {
            // Standard output is checked above; a file that cannot be looked at, opening it explains.
            continue;
        }
        if (bLevel && IsSameFile(Target, Level))
        {
            return std::string(Output.Option) + " " + *Output.Path + " is the level being played (" +
                   Options.LevelPath + "): writing it would replace the level; nothing played";
        }
        for (const auto& [Earlier, Identity] : Seen)
        {
            // Two writes into one device or FIFO lose nothing; two replacements of one file do.
            if (Target.bRegular && IsSameFile(Target, Identity))
            {
                return std::string(Earlier->Option) + " " + *Earlier->Path + " and " + Output.Option + " " +
                       *Output.Path + " are one file: one would replace the other; nothing played";
            }
        }
        // Only outputs that name an identified file get here, so a later one is compared with
        // those alone. The stored pointer stays good because Outputs lives as long as Seen.
        Seen.push_back({&Output, Target});
    }
    return std::string();
}

/// "" when Text is a number in [Min, Max] ((Min, Max] when bMinExcluded), else what was expected.
std::string NumberWithin(const std::string& Text, double Min, bool bMinExcluded, double Max,
                         const char* Bounds)
{
    // strtod leaves End at the first character it could not use: for "1.5x" that is the "x", for
    // "" it is the start of the text, and both are refused. The finite test turns away "nan",
    // "inf" and overflowing input such as "1e999". With Min 0 excluded and Max 1, "0" fails while
    // "1" passes.
    char* End = nullptr;
    const double Value = std::strtod(Text.c_str(), &End);
    const bool bNumber = End != Text.c_str() && *End == '\0' && std::isfinite(Value);
    const bool bOk = bNumber && (bMinExcluded ? Value > Min : Value >= Min) && Value <= Max;
    return bOk ? std::string() : "found \"" + Text + "\", expected " + Bounds;
}
} // namespace

bool Skarnet::ShouldUseColor(const std::string& Mode, bool bOutIsTerminal, const char* NoColor,
                             const char* Term)
{
    // An explicit mode wins over the terminal, NO_COLOR and TERM; any other value is decided by
    // those three.
    if (Mode == "always")
    {
        return true;
    }
    if (Mode == "never")
    {
        return false;
    }
    // Both strings may be null, as getenv returns for an unset variable, so each is tested before
    // its characters are read.
    const bool bNoColor = NoColor && NoColor[0] != '\0';
    const bool bDumb = Term && std::strcmp(Term, "dumb") == 0;
    return bOutIsTerminal && !bNoColor && !bDumb;
}

CLI::App* Skarnet::AddPlayCommand(CLI::App& App, FPlayCommandLine& Line)
{
    CLI::App* Play = App.add_subcommand("play", "Play a level headless (the built-in demo without LEVEL)");
    Play->add_option("level", Line.Options.LevelPath, "Level file (JSON)")->type_name("LEVEL.json");
    // The validator sees the raw text before conversion, and a non-empty string from NumberWithin
    // becomes the parse error. Zero is allowed here, so Line.Seconds being 0.0 cannot mean "not
    // given"; RunPlayCommand asks for the count instead.
    CLI::Option* Seconds =
        Play->add_option("--seconds", Line.Seconds, "Game seconds to play (the level's own by default)")
            ->check(CLI::Validator(
                [](std::string& T)
                { return NumberWithin(T, 0.0, false, LevelMaxSeconds, "game seconds from 0 to 1e7"); },
                "0<=S<=1e7"));
    CLI::Option* Frames = Play->add_option("--frames", Line.Frames, "Frames to play")
                              ->check(CLI::Range(int64{0}, LevelMaxFrames).description("0<=FRAMES<=2^31"));
    // Both set the length of the play, so giving the two together is a parse error, whichever
    // comes first.
    Seconds->excludes(Frames);
    // Unlike --seconds, zero is excluded: frames of no length would never advance the game time.
    Play->add_option("--dt", Line.Step, "Seconds per frame (the level's step by default)")
        ->check(CLI::Validator(
            [](std::string& T)
            {
                return NumberWithin(T, 0.0, true, LevelMaxStep,
                                    "seconds per frame greater than 0 and at most 1, as a level's \"step\"");
            },
            "0<SECONDS<=1"));
    // Because this option takes several values, a level file written straight after them is read
    // as one more watch; LEVEL has to come before it or after another option.
    Play->add_option("--watch", Line.Options.Watches,
                     "Also trace CLASS.PROPERTY on every actor of that class (registered class name); takes "
                     "every value up to the next option")
        ->type_name("CLASS.PROPERTY");
    Play->add_option("--trace", Line.Options.TracePath,
                     "Write the trace (JSON Lines) to FILE; - for standard output (the messages and the "
                     "summary then go to standard error)")
        ->type_name("FILE|-");
    Play->add_option("--svg", Line.Options.SvgPath,
                     "Write a top-down drawing (SVG) to FILE; - for standard output (as for --trace)")
        ->type_name("FILE|-");
    Play->add_option("--html", Line.Options.HtmlPath,
                     "Write the replay page (one HTML file that plays the run back; open it in a browser)")
        ->type_name("FILE");
    // IsMember limits the text to these three, which lets RunPlayCommand treat whatever is neither
    // "none" nor "changes" as "all".
    Play->add_option("--trace-messages", Line.TraceMessages,
                     "Messages in the trace: all, changes (only when the text differs from the one the same "
                     "actor posted the frame before) or none")
        ->check(CLI::IsMember({"all", "changes", "none"}))
        ->capture_default_str();
    Play->add_option("--summary-json", Line.Options.SummaryJsonPath,
                     "Write the summary as one JSON document to FILE; - for standard output (as for --trace)")
        ->type_name("FILE|-");
    Play->add_flag("--quiet", Line.Options.bQuiet, "Leave out the messages redrawn every frame");
    Play->add_flag(
        "--strict", Line.Options.bStrict,
        "Refuse a level that `skarnet check` finds an error in (exit 65), instead of playing it with "
        "the findings as warnings");
    Play->add_option("--color", Line.Color, "Colour the messages: auto, always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->capture_default_str();
    // The input mappings are formatted at this call, so the help shows them as they stand when the
    // subcommand is added.
    Play->footer(std::string(PlayFooter) + Content::FormatInputMappings());
    return Play;
}

int Skarnet::RunPlayCommand(CLI::App& Play, FPlayCommandLine& Line, std::ostream& Out, std::ostream& Err)
{
    // Works on a copy, so Line keeps what was parsed.
    FPlayOptions Options = Line.Options;
    // The count, not the value, decides: `--seconds 0` is passed on as a real zero, while an
    // absent option leaves the field of Options untouched so that the level's own length applies.
    // Frames and step follow the same rule.
    if (Play.count("--seconds"))
    {
        Options.Seconds = Line.Seconds;
    }
    if (Play.count("--frames"))
    {
        Options.Frames = Line.Frames;
    }
    if (Play.count("--dt"))
    {
        Options.Step = Line.Step;
    }
    Options.TraceMessages = Line.TraceMessages == "none"      ? EMessageFilter::None
                            : Line.TraceMessages == "changes" ? EMessageFilter::Changes
                                                              : EMessageFilter::All;
    // Collects the options whose path is the standard output mark, in the spelling the error below
    // quotes.
    std::vector<std::string> ToStandardOutput;
    for (const auto& [Name, Path] : {std::pair<const char*, const std::string&>{"--trace", Options.TracePath},
                                     {"--svg", Options.SvgPath},
                                     {"--summary-json", Options.SummaryJsonPath}})
    {
        if (Path == StandardOutputPath)
        {
            ToStandardOutput.push_back(std::string(Name) + " -");
        }
    }
    // Tested apart from the count below, since `--trace - --html page.html` has a single output on
    // standard output and would pass that test.
    if (Options.TracePath == StandardOutputPath && !Options.HtmlPath.empty())
    {
        Err << "skarnet: --html is made from the trace: give --trace a file, or leave it out\n";
        return ExitUsage;
    }
    if (ToStandardOutput.size() > 1)
    {
        // `--trace - --svg -` gives "--trace - and --svg - would both write to standard output";
        // with the summary as well, the three names are joined and "both" becomes "all".
        Err << "skarnet: " << fmt::format("{}", fmt::join(ToStandardOutput, " and "))
            << (ToStandardOutput.size() == 2 ? " would both" : " would all")
            << " write to standard output; give one a file\n";
        return ExitUsage;
    }
    // With the trace, the drawing or the summary's document on standard output, the messages go to
    // standard error.
    const bool bShownOnErr = !ToStandardOutput.empty();
    // IsTerminal asks about the process's descriptor, which says something about the stream only
    // if that stream is std::cerr or std::cout. For another stream, such as a string stream, the
    // address test fails and "auto" gives no colour.
    const bool bShownOnTerminal = bShownOnErr ? &Err == &std::cerr && IsTerminal(STDERR_FILENO)
                                              : &Out == &std::cout && IsTerminal(STDOUT_FILENO);
    Options.bColor =
        ShouldUseColor(Line.Color, bShownOnTerminal, std::getenv("NO_COLOR"), std::getenv("TERM"));
    // Progress and diagnostics follow standard error wherever the messages go. With standard
    // output piped and standard error on a terminal, "auto" therefore leaves the messages plain
    // and still colours the diagnostics.
    Options.bProgress = &Err == &std::cerr && IsTerminal(STDERR_FILENO);
    Options.bDiagnosticSource = Options.bProgress;
    Options.bDiagnosticColor =
        ShouldUseColor(Line.Color, Options.bProgress, std::getenv("NO_COLOR"), std::getenv("TERM"));
    // Has to come before RunPlay: once an output has replaced the level or another output,
    // refusing would be too late.
    if (const std::string Fault = FindOutputFault(Play, Options); !Fault.empty())
    {
        Err << "skarnet: " << Fault << '\n';
        return ExitUsage;
    }
    return RunPlay(Options, Out, Err);
}
