#include "sim/commands/CheckCommand.h"

#include "engine/runtime/EngineLoop.h"
#include "sim/check/LevelCheck.h"
#include "sim/commands/Commands.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/level/LevelReader.h"
#include "sim/spawn/LevelSpawn.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace
{
using ESeverity = FLevelDiagnostic::ESeverity;

std::string Counted(size_t Count, const char* One, const char* Many)
{
    return std::to_string(Count) + ' ' + (Count == 1 ? One : Many);
}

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

void Report(const std::string& File, const std::vector<FLevelDiagnostic>& Diagnostics, bool bJson,
            std::ostream& Out)
{
    const size_t Errors = CountDiagnostics(Diagnostics, ESeverity::Error);
    const size_t Warnings = CountDiagnostics(Diagnostics, ESeverity::Warning);
    if (bJson)
    {
        nlohmann::ordered_json Document = {{"file", File},
                                           {"errors", Errors},
                                           {"warnings", Warnings},
                                           {"diagnostics", nlohmann::ordered_json::array()}};
        for (const FLevelDiagnostic& Diagnostic : Diagnostics)
        {
            Document["diagnostics"].push_back(ToJson(Diagnostic));
        }
        // Messages quote the level's own text, which the reader took as valid UTF-8.
        Out << Document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        return;
    }
    for (const FLevelDiagnostic& Diagnostic : Diagnostics)
    {
        Out << Diagnostic.Format() << '\n';
    }
    Out << Counted(Errors, "error", "errors") << ", " << Counted(Warnings, "warning", "warnings") << '\n';
}
} // namespace

CLI::App* Skarnet::AddCheckCommand(CLI::App& App, FCheckCommandLine& Line)
{
    CLI::App* Check =
        App.add_subcommand("check", "Report every fault of a level file that the game would trip on");
    Check->add_option("level", Line.LevelPath, "Level file (JSON)")->required();
    Check->add_flag("--json", Line.bJson, "Print one JSON document");
    return Check;
}

int Skarnet::RunCheckCommand(const FCheckCommandLine& Line, std::ostream& Out)
{
    FLevelReadResult Read = ReadLevelFile(Line.LevelPath);
    if (Read.ExitCode != 0)
    {
        Report(Line.LevelPath, Read.Diagnostics, Line.bJson, Out);
        return Read.ExitCode;
    }
    // Content first: class defaults look it up while the engine starts.
    Content::RegisterBuiltInContent();
    RegisterLevelContent(Read.Level);
    FEngineLoop::Start();
    const std::vector<FLevelDiagnostic> Diagnostics = CheckLevel(Read.Level);
    Report(Line.LevelPath, Diagnostics, Line.bJson, Out);
    return CountDiagnostics(Diagnostics, ESeverity::Error) == 0 ? ExitOk : ExitFault;
}
