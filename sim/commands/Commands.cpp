/*
 * Takes the program from argv to an exit code. The subcommands are registered with CLI11, the
 * first argument and the long options are checked against what was registered so that a typo gets
 * a suggestion, and only then does CLI11 parse and the chosen command run. The overload without
 * streams wraps the other one and turns a failed write to standard output into an exit code of its
 * own. Option values live in local structs that the parser fills and the commands read afterwards.
 */
#include "sim/commands/Commands.h"

#include "engine/runtime/EngineLoop.h"
#include "sim/commands/BuildInfo.h"
#include "sim/commands/CheckCommand.h"
#include "sim/commands/ClassCatalog.h"
#include "sim/commands/LevelSchema.h"
#include "sim/commands/PlayCommand.h"
#include "sim/commands/ReplayCommand.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/io/DescriptorStreamBuf.h"
#include "sim/level/Diagnostics.h"
#include "sim/spawn/LevelClasses.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace
{
// Used both for the version flag and for the handler that prints it, so the two cannot differ.
std::string VersionText()
{
    return std::string("skarnet ") + Skarnet::GetBuildVersion() + " (commit " + Skarnet::GetBuildCommit() +
           ")";
}

// The empty filter asks CLI11 for all registered subcommands; the overload without an argument
// would return only those already parsed, which is none at this point.
std::vector<std::string> CommandNames(const CLI::App& App)
{
    std::vector<std::string> Names;
    for (const CLI::App* Command : App.get_subcommands({}))
    {
        Names.push_back(Command->get_name());
    }
    return Names;
}

/// "play, check or classes"
std::string ListOfNames(const std::vector<std::string>& Names)
{
    std::string List;
    for (size_t Index = 0; Index < Names.size(); ++Index)
    {
        // The last name gets " or ", the ones between get ", ", and the first gets nothing, so two
        // names read "a or b" and one stands alone.
        List += (Index == 0 ? "" : Index + 1 == Names.size() ? " or " : ", ") + Names[Index];
    }
    return List;
}

/// The message for a first argument that names no command; "" when it names one (or is an option).
std::string FindUnknownCommand(const CLI::App& App, const std::string& First)
{
    const std::vector<std::string> Names = CommandNames(App);
    // An empty argument is let through, so that CLI11 itself reports the missing command.
    if (First.empty() || First[0] == '-' || std::find(Names.begin(), Names.end(), First) != Names.end())
    {
        return "";
    }
    const std::string Near = NearestName(First, Names);
    if (!Near.empty())
    {
        return "unknown command '" + First + "'; did you mean '" + Near + "'? (see skarnet " + Near +
               " --help)";
    }
    return "unknown command '" + First + "', expected " + ListOfNames(Names) + " (see skarnet --help)";
}

/// The long options Command takes, with the program's own (--help, --version), as "--name".
std::vector<std::string> LongOptions(const CLI::App& App, const CLI::App& Command)
{
    // Names may appear twice, since a command has a --help of its own as well; the list is only
    // searched, so that does not matter. CLI11 keeps long names without their dashes, which are
    // put back to match what is typed.
    std::vector<std::string> Names;
    for (const CLI::App* Owner : {&Command, &App})
    {
        for (const CLI::Option* Option : Owner->get_options())
        {
            for (const std::string& Name : Option->get_lnames())
            {
                Names.push_back("--" + Name);
            }
        }
    }
    return Names;
}

/// The message for the first "--name" after the command that it does not take; "" when there is none.
/// CLI11 would only say that the argument was not expected.
std::string FindUnknownOption(const CLI::App& App, const CLI::App& Command, int argc, char** argv)
{
    const std::vector<std::string> Known = LongOptions(App, Command);
    // Starts behind the program name and the command.
    for (int Index = 2; Index < argc; ++Index)
    {
        const std::string Arg = argv[Index];
        // Everything after a bare "--" is positional, so nothing there can be an unknown option.
        if (Arg == "--")
        {
            return "";
        }
        // Positional arguments and single-dash options are left for CLI11 to judge.
        if (Arg.size() < 3 || Arg.compare(0, 2, "--") != 0)
        {
            continue;
        }
        // Cuts off an attached value: "--json=x" is looked up as "--json". Without '=' the find
        // returns npos and substr keeps the whole argument.
        const std::string Name = Arg.substr(0, Arg.find('='));
        if (std::find(Known.begin(), Known.end(), Name) != Known.end())
        {
            continue;
        }
        const std::string Near = NearestName(Name, Known);
        return "unknown option " + Name + " for " + Command.get_name() +
               (Near.empty() ? "" : "; did you mean " + Near + "?") + " (see skarnet " + Command.get_name() +
               " --help)";
    }
    return "";
}

int RunClasses(bool bJson, std::ostream& Out)
{
    // The game mode's class defaults look the pawn Blueprint up: the content must be there first.
    Content::RegisterBuiltInContent();
    FEngineLoop::Start();
    const nlohmann::json Package = Catalog::DescribePackage("/Script/Skarnet");
    if (bJson)
    {
        Out << Package.dump(2) << '\n';
    }
    else
    {
        Out << Catalog::FormatPackageText(Package);
    }
    return Skarnet::ExitOk;
}

// The schema lists the registered content paths and the engine's classes, so both must be in place
// before it is made. The engine is started only if nothing in this process has done so yet.
int RunSchema(std::ostream& Out)
{
    Content::RegisterBuiltInContent();
    if (!FEngineLoop::IsStarted())
    {
        FEngineLoop::Start();
    }
    Out << Skarnet::MakeLevelSchema().dump(2) << '\n';
    return Skarnet::ExitOk;
}
} // namespace

int Skarnet::RunCommandLine(int argc, char** argv)
{
    // A closed pipe is a write error to report, not a signal that ends the process unheard.
    std::signal(SIGPIPE, SIG_IGN);
    FDescriptorStreamBuf StandardOutput(STDOUT_FILENO);
    std::streambuf* const Previous = std::cout.rdbuf(&StandardOutput);
    // Passes std::cout itself and not a stream of its own, because RunCheckCommand follows the
    // terminal only when Out is std::cout.
    const int Code = RunCommandLine(argc, argv, std::cout, std::cerr);
    // The order matters: the flush must go through StandardOutput so that a late write error is
    // recorded, and the old buffer must be back before StandardOutput is destroyed, as std::cout
    // outlives it.
    std::cout.flush();
    std::cout.rdbuf(Previous);
    // A write error outranks the command's own result, even a success, since the reader did not
    // get the whole output.
    if (StandardOutput.GetError() == 0)
    {
        return Code;
    }
    std::cerr << "skarnet: cannot write to standard output: " << std::strerror(StandardOutput.GetError())
              << '\n';
    return ExitIoError;
}

int Skarnet::RunCommandLine(int argc, char** argv, std::ostream& Out, std::ostream& Err)
{
    CLI::App App{"Plays Skarnet levels headless, traces and draws them, and checks level files.", "skarnet"};
    App.set_version_flag("--version", VersionText());
    // Exactly one subcommand, no fewer and no more.
    App.require_subcommand(1);

    bool bClassesJson = false;
    CLI::App* Classes = App.add_subcommand("classes", "Print what reflection knows of the game's classes");
    Classes->add_flag("--json", bClassesJson, "Print one JSON document");

    FCheckCommandLine CheckLine;
    CLI::App* Check = AddCheckCommand(App, CheckLine);

    FPlayCommandLine PlayLine;
    CLI::App* Play = AddPlayCommand(App, PlayLine);

    FReplayCommandLine ReplayLine;
    CLI::App* Replay = AddReplayCommand(App, ReplayLine);

    App.add_subcommand("schema", "Print the JSON Schema (2020-12) of level files, for editors")
        ->footer("\nA level may name it in \"$schema\"; `skarnet check` still has the last word (names of "
                 "actors and content classes, links, patrols).\n");

    // CLI11 would only say that a command is required, or that an argument was not expected.
    const std::string First = argc > 1 ? argv[1] : "";
    // Must come after the last subcommand is added, as the known names are read from App.
    if (const std::string Unknown = FindUnknownCommand(App, First); !Unknown.empty())
    {
        Err << "skarnet: " << Unknown << '\n';
        return ExitUsage;
    }
    // A First that gets here without a dash is a registered name, so get_subcommand, which throws
    // for an unknown one, finds it. Command stays null for a bare call or a leading option such as
    // --version.
    const CLI::App* Command = First.empty() || First[0] == '-' ? nullptr : App.get_subcommand(First);
    if (const std::string Unknown = Command ? FindUnknownOption(App, *Command, argc, argv) : "";
        !Unknown.empty())
    {
        Err << "skarnet: " << Unknown << '\n';
        return ExitUsage;
    }
    try
    {
        // CLI11 reports help and version requests by exceptions that derive from ParseError, so
        // their handlers must stand before the general one; otherwise --help would end as a usage
        // error.
        App.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        Out << App.help();
        return ExitOk;
    }
    catch (const CLI::CallForAllHelp&)
    {
        Out << App.help("", CLI::AppFormatMode::All);
        return ExitOk;
    }
    catch (const CLI::CallForVersion&)
    {
        Out << VersionText() << '\n';
        return ExitOk;
    }
    catch (const CLI::ParseError& Error)
    {
        // Points to the help of the command if one was named, else to that of the program.
        Err << "skarnet: " << Error.what() << " (see skarnet " << (Command ? Command->get_name() + " " : "")
            << "--help)\n";
        return ExitUsage;
    }

    // The parse let exactly one subcommand through, so the order of these tests does not matter.
    if (Classes->parsed())
    {
        return RunClasses(bClassesJson, Out);
    }
    if (Check->parsed())
    {
        return RunCheckCommand(CheckLine, Out);
    }
    if (App.got_subcommand("schema"))
    {
        return RunSchema(Out);
    }
    if (Play->parsed())
    {
        return RunPlayCommand(*Play, PlayLine, Out, Err);
    }
    if (Replay->parsed())
    {
        return RunReplayCommand(ReplayLine, Err);
    }
    // Reached only by a subcommand that was registered but has no branch above; a new command
    // needs both.
    return ExitUsage;
}
