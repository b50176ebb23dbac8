// The checker says what the game will do: for every test level that plays, what its findings say of
// each principal's patrol is what the play's trace shows the principal doing.

#include "tests/sim/LevelTestSupport.h"
#include "tests/sim/SkarnetProcess.h"
#include "tests/sim/TraceEvents.h"

#include "sim/check/LevelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace
{
enum class EPatrol
{
    /// Still walks between its ends in the second half of the play.
    GoesBackAndForth,
    /// Never reaches its goal, and stands still.
    NeverStarts,
    /// Reaches its goal, and stands still there.
    Stops,
};

const char* Name(EPatrol Patrol)
{
    constexpr const char* Names[] = {"goes back and forth", "never starts", "stops"};
    return Names[static_cast<int>(Patrol)];
}

/// What the errors about Principal say its patrol does.
EPatrol Foretold(const std::vector<FLevelDiagnostic>& Findings, const std::string& Principal)
{
    for (const FLevelDiagnostic& Finding : Findings)
    {
        if (Finding.Severity != FLevelDiagnostic::ESeverity::Error || Finding.Actor != Principal)
        {
            continue;
        }
        const std::string& Text = Finding.Message;
        if (Text.find(" does not patrol: ") != std::string::npos ||
            Text.find(" stands at its goal: ") != std::string::npos)
        {
            return EPatrol::NeverStarts;
        }
        if (Text.find("the patrol of " + Principal + " stops at ") != std::string::npos)
        {
            return EPatrol::Stops;
        }
    }
    return EPatrol::GoesBackAndForth;
}

/// What the trace shows Principal doing: whether it turned at its goal, and how far it walked in the
/// second half of the play.
EPatrol Observed(const FTrace& Trace, const std::string& Principal, long Frames)
{
    // Frame 0 gives the first Goal; each later event is a turn at the goal.
    const size_t Turns = Trace.Select("property", Principal, "Goal").size() - 1;
    double Walked = 0.0;
    const nlohmann::json* Last = nullptr;
    for (const nlohmann::json* Sample : Trace.Select("sample", Principal))
    {
        if (FrameOf(Sample) < Frames / 2)
        {
            continue;
        }
        if (Last)
        {
            const double DX = (*Sample)["location"][0].get<double>() - (*Last)["location"][0].get<double>();
            const double DY = (*Sample)["location"][1].get<double>() - (*Last)["location"][1].get<double>();
            Walked += std::sqrt(DX * DX + DY * DY);
        }
        Last = Sample;
    }
    if (Walked > 100.0 && Turns >= 2)
    {
        return EPatrol::GoesBackAndForth;
    }
    return Turns == 0 ? EPatrol::NeverStarts : EPatrol::Stops;
}

/// The level as the outcome is watched: on a floor, with the player's pawn started far away, where it
/// stands in no principal's way.
std::string OnAFloor(const std::string& Path)
{
    nlohmann::json Level = nlohmann::json::parse(ReadText(Path));
    Level["actors"].push_back({{"name", "OutcomeFloor"},
                               {"class", "StaticBox"},
                               {"location", {0, 0, -10}},
                               {"properties", {{"BoxExtent", {5000, 5000, 10}}}}});
    Level["actors"].push_back(
        {{"name", "OutcomeStart"}, {"class", "PlayerStart"}, {"location", {-4000, -4000, 100}}});
    return Level.dump();
}

TEST(CheckerOutcome, WhatTheFindingsSayOfEachPatrolIsWhatThePlayShows)
{
    constexpr long Frames = 2400; // 40 seconds at the default step
    size_t Principals = 0;
    std::map<EPatrol, size_t> Seen;
    for (const auto& Entry : std::filesystem::directory_iterator(TestLevelPath("")))
    {
        if (Entry.path().extension() != ".json")
        {
            continue;
        }
        const std::string Path = Entry.path().string();
        FLevelReadResult Read = ReadLevelFile(Path);
        if (Read.ExitCode != 0)
        {
            continue;
        }
        FTempDir Dir;
        WriteText(Dir.File("level.json"), OnAFloor(Path));
        const FSkarnetRun Run = RunSkarnet({"play", Dir.File("level.json"), "--quiet", "--frames",
                                            std::to_string(Frames), "--trace", Dir.File("t.jsonl")});
        if (Run.ExitCode != 0)
        {
            continue; // refused before play: not a level the game sees
        }
        const std::vector<FLevelDiagnostic> Findings = CheckLevel(Read.Level);
        const FTrace Trace = ParseTrace(ReadText(Dir.File("t.jsonl")));
        ASSERT_EQ(Trace.ParseError, "") << Path;
        std::vector<std::string> Patrolling;
        for (const FActorDesc& Actor : Read.Level.Actors)
        {
            // A principal that starts a chase leaves its patrol, as the level means it to.
            const auto States = Trace.Select("state", Actor.Name);
            const bool bChases =
                std::any_of(States.begin(), States.end(),
                            [](const nlohmann::json* State) { return (*State)["to"] == "Chase"; });
            if (!Trace.Select("property", Actor.Name, "Goal").empty() && !bChases)
            {
                Patrolling.push_back(Actor.Name);
            }
        }
        // Two principals may stand in each other's way, which no finding is about.
        if (Patrolling.size() != 1)
        {
            continue;
        }
        for (const FActorDesc& Actor : Read.Level.Actors)
        {
            if (Actor.Name != Patrolling[0])
            {
                continue;
            }
            ++Principals;
            const EPatrol Expected = Foretold(Findings, Actor.Name);
            const EPatrol Actual = Observed(Trace, Actor.Name, Frames);
            ++Seen[Actual];
            EXPECT_EQ(Name(Actual), std::string(Name(Expected)))
                << Path << ", principal " << Actor.Name << ":\n"
                << FormatAll(Findings);
        }
    }
    // The table of levels holds every outcome the checker foretells.
    EXPECT_GE(Principals, 9u);
    EXPECT_EQ(Seen.size(), 3u);
}
} // namespace
