/*
 * Implements the check subcommand, from its options to its printed findings and exit code. Each
 * path goes through CheckFile, which reads the level, registers its content, starts the engine if
 * needed and merges the reader's findings with those of CheckLevel. The reports are collected
 * first and printed afterwards, as JSON or as text, so output starts only when every file has been
 * checked. The engine and the registered content are shared by all files of one run.
 */
#include "sim/commands/CheckCommand.h"

#include "engine/runtime/EngineLoop.h"
#include "sim/check/LevelCheck.h"
#include "sim/commands/Commands.h"
#include "sim/commands/PlayCommand.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/io/Terminal.h"
#include "sim/level/LevelReader.h"
#include "sim/spawn/LevelSpawn.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include <unistd.h>

namespace
{
using ESeverity = FLevelDiagnostic::ESeverity;

// One is used for exactly 1, so zero takes the plural: "0 errors", "1 error", "2 errors".
std::string Counted(size_t Count, const char* One, const char* Many)
{
    return std::to_string(Count) + ' ' + (Count == 1 ? One : Many);
}

// The keys are present in every finding, with null for what is unknown: line and column when the
// position's line is not above 0, actor when its name is empty.
nlohmann::ordered_json ToJson(const FLevelDiagnostic& Diagnostic)
{
    const bool bPlaced = Diagnostic.Where.Pos.Line > 0;
    return {
        {"severity", SeverityName(Diagnostic.Severity)},
        {"line", bPlaced ? nlohmann::ordered_json(Diagnostic.Where.Pos.Line) : nlohmann::ordered_json()},
        {"column", bPlaced ? nlohmann::ordered_json(Diagnostic.Where.Pos.Column) : nlohmann::ordered_json()},
        {"path", Diagnostic.Where.Pointer},
        {"actor",
         Diagnostic.Actor.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(Diagnostic.Actor)},
        {"message", Diagnostic.Text()}};
}

nlohmann::ordered_json ToJson(const std::string& File, const std::vector<FLevelDiagnostic>& Diagnostics)
{
    nlohmann::ordered_json Document = {{"file", File},
                                       {"errors", CountDiagnostics(Diagnostics, ESeverity::Error)},
                                       {"warnings", CountDiagnostics(Diagnostics, ESeverity::Warning)},
                                       {"diagnostics", nlohmann::ordered_json::array()}};
    for (const FLevelDiagnostic& Diagnostic : Diagnostics)
    {
        Document["diagnostics"].push_back(ToJson(Diagnostic));
    }
    return Document;
}

/// What one level file gives: its findings and the exit code they call for.
struct FFileReport
{
    std::string File;
    std::vector<FLevelDiagnostic> Diagnostics;
    // The level's source, kept so that PrintText can quote the lines the findings point at.
    std::string Text;
    int ExitCode = Skarnet::ExitOk;
};

// Stops after reading when the level could not be read whole, and then reports the reader's
// findings as they came. Otherwise the level is checked as well.
FFileReport CheckFile(const std::string& Path)
{
    FLevelReadResult Read = ReadLevelFile(Path);
    FFileReport Report{Path, std::move(Read.Diagnostics), std::move(Read.Text), Read.ExitCode};
    // Keys the reader does not know leave the rest of the level whole: its faults are reported too.
    if (Read.ExitCode != 0 && !Read.bOnlyUnknownKeys)
    {
        return Report;
    }
    // The level's content goes in before the engine's first start, as the class defaults look
    // content up then. For later files the engine is already running and only the registration is
    // repeated.
    RegisterLevelContent(Read.Level);
    if (!FEngineLoop::IsStarted())
    {
        FEngineLoop::Start();
    }
    FDiagnosticSink Sink(Path);
    // The reader's findings are put into the same sink, so that sorting and capping apply to both
    // sets together.
    for (const FLevelDiagnostic& Diagnostic : Report.Diagnostics)
    {
        Sink.Add(Diagnostic.Severity, Diagnostic.Where, Diagnostic.Actor, Diagnostic.Message,
                 Diagnostic.Hint);
    }
    CheckLevel(Read.Level, Sink);
    Report.Diagnostics = Sink.Sorted();
    // A failing code from the reader is kept, so a level with unknown keys does not turn into a
    // success when CheckLevel finds nothing. Warnings alone leave the code at ExitOk.
    if (Report.ExitCode == 0)
    {
        Report.ExitCode = CountDiagnostics(Report.Diagnostics, ESeverity::Error) == 0 ? Skarnet::ExitOk
                                                                                      : Skarnet::ExitFault;
    }
    return Report;
}

// Prints the findings and then a closing count, such as "a.json: 2 errors, 1 warning" when bNamed
// is set. The count is printed even when there are no findings.
void PrintText(const FFileReport& Report, bool bNamed, bool bSourceLines, bool bColor, std::ostream& Out)
{
    for (const FLevelDiagnostic& Diagnostic : Report.Diagnostics)
    {
        Out << (bSourceLines || bColor ? FormatWithSource(Diagnostic, bSourceLines ? Report.Text : "", bColor)
                                       : Diagnostic.Format())
            << '\n';
    }
    Out << (bNamed ? Report.File + ": " : "")
        << Counted(CountDiagnostics(Report.Diagnostics, ESeverity::Error), "error", "errors") << ", "
        << Counted(CountDiagnostics(Report.Diagnostics, ESeverity::Warning), "warning", "warnings") << '\n';
}
} // namespace

// The options write into Line while the command line is parsed, so Line must outlive App's
// parsing. The colour shown as default in the help is the value Line.Color holds at this call.
CLI::App* Skarnet::AddCheckCommand(CLI::App& App, FCheckCommandLine& Line)
{
    CLI::App* Check =
        App.add_subcommand("check", "Report every fault of level files that the game would trip on");
    Check->add_option("level", Line.LevelPaths, "Level files (JSON)")->required();
    Check->add_flag("--json", Line.bJson,
                    "Print one JSON document (with several files, an array of one document per file)");
    Check
        ->add_option("--color", Line.Color,
                     "Colour the findings: auto, always or never (on a terminal each also shows its line)")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->capture_default_str();
    return Check;
}

// A file that fails does not stop the run: the remaining files are still checked and printed, and
// the highest exit code is returned.
int Skarnet::RunCheckCommand(const FCheckCommandLine& Line, std::ostream& Out)
{
    // Content first: class defaults look it up while the engine starts.
    Content::RegisterBuiltInContent();
    std::vector<FFileReport> Reports;
    int ExitCode = ExitOk;
    for (const std::string& Path : Line.LevelPaths)
    {
        Reports.push_back(CheckFile(Path));
        // 66 over 65 over 1 over 0: the worst a file gave.
        ExitCode = std::max(ExitCode, Reports.back().ExitCode);
    }
    if (Line.bJson)
    {
        // The array is built for a single file too, and its only element is then printed without
        // the brackets.
        nlohmann::ordered_json Document = nlohmann::ordered_json::array();
        for (const FFileReport& Report : Reports)
        {
            Document.push_back(ToJson(Report.File, Report.Diagnostics));
        }
        // Messages quote the level's own text, which the reader took as valid UTF-8.
        Out << (Reports.size() == 1 ? Document[0] : Document)
                   .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << '\n';
        return ExitCode;
    }
    // The descriptor only tells about standard output, so a different stream, such as a string
    // stream, counts as no terminal.
    const bool bTerminal = &Out == &std::cout && IsTerminal(STDOUT_FILENO);
    const bool bColor = ShouldUseColor(Line.Color, bTerminal, std::getenv("NO_COLOR"), std::getenv("TERM"));
    for (const FFileReport& Report : Reports)
    {
        PrintText(Report, Reports.size() > 1, bTerminal, bColor, Out);
    }
    return ExitCode;
}
