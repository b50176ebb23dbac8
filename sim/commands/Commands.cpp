#include "commands/Commands.h"

#include "commands/ClassCatalog.h"
#include "runtime/EngineLoop.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace
{
constexpr const char* Version = "skarnet 0.1.0";

int RunClasses(bool bJson, std::ostream& Out)
{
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
    return ExitUsage;
}
