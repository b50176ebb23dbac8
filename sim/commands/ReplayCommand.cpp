/*
 * Declares the `replay` subcommand and hands its two paths to WriteReplayPage, whose code is
 * returned unchanged as the exit code. AddReplayCommand binds the options to fields of Line, so
 * Line must outlive parsing and then be given to RunReplayCommand.
 */
#include "sim/commands/ReplayCommand.h"

#include "sim/level/ExitCodes.h"
#include "sim/replay/ReplayPage.h"

#include <CLI/CLI.hpp>

#include <ostream>

CLI::App* Skarnet::AddReplayCommand(CLI::App& App, FReplayCommandLine& Line)
{
    CLI::App* Replay =
        App.add_subcommand("replay", "Write the replay page of a trace written by `skarnet play --trace`");
    Replay->add_option("trace", Line.TracePath, "Trace file (JSON Lines)")
        ->type_name("TRACE.jsonl")
        ->required();
    Replay->add_option("--html", Line.HtmlPath, "Write the replay page (one HTML file) to FILE")
        ->type_name("FILE")
        ->required();
    Replay->footer("Exit codes: 0 written; 64 wrong command line; 65 not a trace the page can be made from "
                   "(one\nwithout a header: play the level again); 66 the trace cannot be read; 73 the page "
                   "cannot\nbe written.\n");
    return Replay;
}

int Skarnet::RunReplayCommand(const FReplayCommandLine& Line, std::ostream& Err)
{
    std::string Error;
    const int Code = WriteReplayPage(Line.TracePath, Line.HtmlPath, Error);
    // Only for this code is the page's path put before the error; for other failures Error is
    // printed as WriteReplayPage worded it.
    if (Code == ExitCantCreate)
    {
        Err << "skarnet: cannot write " << Line.HtmlPath << ": " << Error << '\n';
    }
    else if (Code != ExitOk)
    {
        Err << "skarnet: " << Error << '\n';
    }
    return Code;
}
