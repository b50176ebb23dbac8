#include "sim/commands/Commands.h"

#include "engine/runtime/EngineLoop.h"
#include "sim/commands/CheckCommand.h"
#include "sim/commands/ClassCatalog.h"
#include "sim/commands/PlayCommand.h"
#include "sim/content/ContentBehaviors.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace
{
constexpr const char* Version = "skarnet 0.1.0";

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
} // namespace

int Skarnet::RunCommandLine(int argc, char** argv)
{
    return RunCommandLine(argc, argv, std::cout, std::cerr);
}

int Skarnet::RunCommandLine(int argc, char** argv, std::ostream& Out, std::ostream& Err)
{
    CLI::App App{"Plays Skarnet levels headless, traces and draws them, and checks level files.", "skarnet"};
    App.set_version_flag("--version", Version);
    App.require_subcommand(1);

    bool bClassesJson = false;
    CLI::App* Classes = App.add_subcommand("classes", "Print what reflection knows of the game's classes");
    Classes->add_flag("--json", bClassesJson, "Print one JSON document");

    FCheckCommandLine CheckLine;
    CLI::App* Check = AddCheckCommand(App, CheckLine);

    FPlayCommandLine PlayLine;
    CLI::App* Play = AddPlayCommand(App, PlayLine);

    // CLI11 would only say that a command is required: name what it did not know.
    const std::string First = argc > 1 ? argv[1] : "";
    if (!First.empty() && First[0] != '-' && First != Classes->get_name() && First != Check->get_name() &&
        First != Play->get_name())
    {
        Err << "skarnet: unknown command '" << argv[1]
            << "', expected play, check or classes (see skarnet --help)\n";
        return ExitUsage;
    }
    try
    {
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
        Out << Version << '\n';
        return ExitOk;
    }
    catch (const CLI::ParseError& Error)
    {
        Err << "skarnet: " << Error.what() << " (see skarnet --help)\n";
        return ExitUsage;
    }

    if (Classes->parsed())
    {
        return RunClasses(bClassesJson, Out);
    }
    if (Check->parsed())
    {
        return RunCheckCommand(CheckLine, Out);
    }
    if (Play->parsed())
    {
        return RunPlayCommand(*Play, PlayLine, Out, Err);
    }
    return ExitUsage;
}
