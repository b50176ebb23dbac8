#include "sim/play/PlaySummary.h"

#include "sim/play/GameQueries.h"
#include "sim/play/PlayObserver.h"

#include "sim/spawn/LevelSpawn.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace
{
const char* const PrincipalFlags[] = {"SeesPlayer", "ShouldStun", "Idle"};
const char* const PlayerFlags[] = {"ShouldThrow", "IsActionHeld"};

/// The actor's summary flags that its class has, in order, with their values.
std::vector<std::pair<const char*, bool>> FlagValues(const AActor& Actor, bool bPrincipal)
{
    std::vector<std::pair<const char*, bool>> Values;
    const auto Add = [&](const char* const* Names, size_t Count)
    {
        for (size_t Index = 0; Index < Count; ++Index)
        {
            const FProperty* Property = Actor.GetClass()->FindPropertyByName(Names[Index]);
            if (Property && Property->Kind == EPropertyKind::Bool)
            {
                Values.push_back(
                    {Names[Index], *Property->ContainerPtrToValuePtr<bool>(const_cast<AActor*>(&Actor))});
            }
        }
    };
    if (bPrincipal)
    {
        Add(PrincipalFlags, std::size(PrincipalFlags));
    }
    else
    {
        Add(PlayerFlags, std::size(PlayerFlags));
    }
    return Values;
}

std::string Flags(const AActor& Actor, bool bPrincipal)
{
    std::string Text;
    for (const auto& [Name, bValue] : FlagValues(Actor, bPrincipal))
    {
        Text += fmt::format("{}{} {}", Text.empty() ? "" : ", ", Name, bValue ? "yes" : "no");
    }
    return Text;
}

/// How a bomb ended, as the summary counts it: "hit a principal", "hit the floor", "timed out", ...
std::string BombEnd(const FPlayTrack& Bomb)
{
    if (Bomb.bAlive)
    {
        return "still in flight";
    }
    if (Bomb.EndReason == "lifespan")
    {
        return "timed out";
    }
    if (Bomb.EndReason != "hit")
    {
        return Bomb.EndReason;
    }
    static const std::map<std::string, std::string> HitWords = {
        {"principal", "hit a principal"}, {"player", "hit the player"}, {"floor", "hit the floor"},
        {"wall", "hit a wall"},           {"balloon", "hit a balloon"},
    };
    const auto It = HitWords.find(Bomb.HitKind);
    return It != HitWords.end() ? It->second : "hit something else";
}

/// Each way the bombs ended with how many did, the most first (ties in the order the first of each ended).
std::vector<std::pair<std::string, int32>> CountBombEnds(const FPlayRecord& Record)
{
    std::vector<std::pair<std::string, int32>> Ends;
    for (const FPlayTrack& Track : Record.Tracks)
    {
        if (Track.Kind != FPlayTrack::EKind::Bomb)
        {
            continue;
        }
        const std::string End = BombEnd(Track);
        const auto It =
            std::find_if(Ends.begin(), Ends.end(), [&End](const auto& Entry) { return Entry.first == End; });
        if (It == Ends.end())
        {
            Ends.push_back({End, 1});
        }
        else
        {
            ++It->second;
        }
    }
    std::stable_sort(Ends.begin(), Ends.end(),
                     [](const auto& A, const auto& B) { return A.second > B.second; });
    return Ends;
}

const char* TrackKindName(FPlayTrack::EKind Kind)
{
    switch (Kind)
    {
    case FPlayTrack::EKind::Principal:
        return "principal";
    case FPlayTrack::EKind::Player:
        return "player";
    case FPlayTrack::EKind::Bomb:
        return "bomb";
    case FPlayTrack::EKind::Pawn:
        break;
    }
    return "pawn";
}

/// cm to a tenth, as the text summary gives them.
double Tenths(double Value)
{
    return std::round(Value * 10.0) / 10.0;
}

nlohmann::json VectorJson(const FVector& Value)
{
    return nlohmann::json::array({Tenths(Value.X), Tenths(Value.Y), Tenths(Value.Z)});
}
} // namespace

std::string FormatPlaySummary(const FPlayObserver& Observer, const FSpawnedLevel&, int64 Frames, float Step)
{
    const FPlayRecord& Record = Observer.GetRecord();
    std::string Text = fmt::format("\nPlayed {:.3f} s: {} frames of {:.6f} s.\n",
                                   static_cast<double>(Frames) * static_cast<double>(Step), Frames, Step);
    size_t NameWidth = 0, ClassWidth = 0;
    for (const FPlayTrack& Track : Record.Tracks)
    {
        if (Track.Kind != FPlayTrack::EKind::Bomb)
        {
            NameWidth = std::max(NameWidth, Track.Name.size());
            ClassWidth = std::max(ClassWidth, Track.ClassName.size());
        }
    }
    int32 Bombs = 0;
    for (const FPlayTrack& Track : Record.Tracks)
    {
        if (Track.Kind == FPlayTrack::EKind::Bomb)
        {
            ++Bombs;
            continue;
        }
        const FVector& At = Track.LastLocation;
        Text += fmt::format("  {:<{}}  {:<{}}  at ({:.1f}, {:.1f}, {:.1f})  walked {:.1f} cm", Track.Name,
                            NameWidth, Track.ClassName, ClassWidth, At.X, At.Y, At.Z, Track.Distance);
        if (!Track.bAlive || !Track.Actor)
        {
            Text += fmt::format("  gone ({})\n", Track.EndReason);
            continue;
        }
        if (Track.Kind == FPlayTrack::EKind::Principal)
        {
            const char* State = PlayQueries::GetPrincipalStateName(*Track.Actor);
            Text += fmt::format("  state {}  {}\n", State[0] ? State : "none", Flags(*Track.Actor, true));
        }
        else
        {
            Text += fmt::format("  {}\n", Flags(*Track.Actor, false));
        }
    }
    Text += fmt::format("  bombs thrown: {}", Bombs);
    std::string Ends;
    for (const auto& [Reason, Count] : CountBombEnds(Record))
    {
        Ends += fmt::format("{}{} {}", Ends.empty() ? "" : ", ", Count, Reason);
    }
    Text += Ends.empty() ? "\n" : " (" + Ends + ")\n";
    return Text;
}

std::string FormatPlaySummaryJson(const FPlayObserver& Observer, const FLevelDesc& Level, int64 Frames,
                                  float Step)
{
    const FPlayRecord& Record = Observer.GetRecord();
    nlohmann::json Actors = nlohmann::json::array();
    nlohmann::json Bombs = nlohmann::json::array();
    for (const FPlayTrack& Track : Record.Tracks)
    {
        nlohmann::json Entry = {{"name", Track.Name},
                                {"class", Track.ClassName},
                                {"kind", TrackKindName(Track.Kind)},
                                {"location", VectorJson(Track.LastLocation)}};
        if (Track.Kind == FPlayTrack::EKind::Bomb)
        {
            Entry["end"] = BombEnd(Track);
            Entry["hit"] = Track.HitKind.empty() ? nlohmann::json() : nlohmann::json(Track.HitActor);
            Bombs.push_back(std::move(Entry));
            continue;
        }
        Entry["walked"] = Tenths(Track.Distance);
        Entry["alive"] = Track.bAlive && Track.Actor;
        if (!Track.bAlive || !Track.Actor)
        {
            Entry["end"] = Track.EndReason;
            Actors.push_back(std::move(Entry));
            continue;
        }
        const bool bPrincipal = Track.Kind == FPlayTrack::EKind::Principal;
        if (bPrincipal)
        {
            const char* State = PlayQueries::GetPrincipalStateName(*Track.Actor);
            Entry["state"] = State[0] ? nlohmann::json(State) : nlohmann::json();
        }
        nlohmann::json Flags = nlohmann::json::object();
        for (const auto& [Name, bValue] : FlagValues(*Track.Actor, bPrincipal))
        {
            Flags[Name] = bValue;
        }
        Entry["flags"] = std::move(Flags);
        Actors.push_back(std::move(Entry));
    }
    nlohmann::json Ends = nlohmann::json::object();
    for (const auto& [End, Count] : CountBombEnds(Record))
    {
        Ends[End] = Count;
    }
    const nlohmann::json Summary = {
        {"level", Level.Name},
        {"file", Level.File},
        {"frames", Frames},
        {"step", Step},
        {"seconds", static_cast<double>(Frames) * static_cast<double>(Step)},
        {"actors", std::move(Actors)},
        {"bombs", {{"thrown", Bombs.size()}, {"ends", std::move(Ends)}, {"each", std::move(Bombs)}}},
    };
    return Summary.dump(2) + "\n";
}
