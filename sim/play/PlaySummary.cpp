/*
 * Turns the tracks of a play's record into two reports, aligned text and a JSON document. Both
 * walk the tracks in record order, setting the bombs apart from the pawns, and both take their
 * wording of bomb ends and their counts from the same helpers. Positions and distances come from
 * the record, but states and flags are read from the actors themselves, so the reports must be
 * made while the actors still in play exist. A flag lookup lives for one report and saves
 * repeating the property search for actors of one class.
 */
#include "sim/play/PlaySummary.h"

#include "sim/play/GameQueries.h"
#include "sim/play/PlayObserver.h"

#include "sim/spawn/LevelSpawn.h"

#include "engine/core/String.h"

#include <nlohmann/json.hpp>

#include <fmt/compile.h>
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

/// Appends Text left-aligned in Width columns, as fmt's "{:<{}}" does.
void AppendPadded(std::string& Out, const std::string& Text, size_t Width)
{
    // In pure ASCII one byte is one column, so the byte count can serve as the width and fmt is
    // not needed. "Bob" in 6 columns gets 3 spaces.
    const bool bPlain = std::all_of(Text.begin(), Text.end(), [](char C) { return (C & 0x80) == 0; });
    if (!bPlain)
    {
        // fmt counts the columns of other characters by their Unicode width.
        fmt::format_to(std::back_inserter(Out), "{:<{}}", Text, Width);
        return;
    }
    Out += Text;
    // The test also guards the unsigned subtraction: text longer than Width would wrap round to a
    // huge count. Such text is written whole, not cut.
    if (Text.size() < Width)
    {
        Out.append(Width - Text.size(), ' ');
    }
}

/// The summary flags of one class, in order, as the properties it has of them.
struct FClassFlags
{
    const UClass* Class;
    bool bPrincipal;
    std::vector<std::pair<const char*, const FProperty*>> Flags;
};

/// The summary flags of each class met: looked up once a class, as a crowd's principals share theirs.
class FFlagLookup
{
public:
    /// The actor's summary flags that its class has, in order, with their values.
    std::vector<std::pair<const char*, bool>> FlagValues(const AActor& Actor, bool bPrincipal)
    {
        std::vector<std::pair<const char*, bool>> Values;
        for (const auto& [Name, Property] : FlagsOf(Actor, bPrincipal))
        {
            Values.push_back({Name, ValueOf(*Property, Actor)});
        }
        return Values;
    }

    /// Appends "NAME yes, NAME no, ..." of the actor's flags to Out.
    void AppendFlags(std::string& Out, const AActor& Actor, bool bPrincipal)
    {
        bool bFirst = true;
        for (const auto& [Name, Property] : FlagsOf(Actor, bPrincipal))
        {
            Out += bFirst ? "" : ", ";
            Out += Name;
            Out += ValueOf(*Property, Actor) ? " yes" : " no";
            bFirst = false;
        }
    }

private:
    static bool ValueOf(const FProperty& Property, const AActor& Actor)
    {
        // Reading a bool here is right only because FlagsOf keeps no property of another kind. The
        // const_cast serves to get the pointer; the actor is only read.
        return *Property.ContainerPtrToValuePtr<bool>(const_cast<AActor*>(&Actor));
    }

    // Finds or builds the entry for the class. The result refers into Classes, and a later call
    // that adds a class may move the entries, so finish with one result before asking for the
    // next, as both callers do.
    const std::vector<std::pair<const char*, const FProperty*>>& FlagsOf(const AActor& Actor, bool bPrincipal)
    {
        const UClass* Class = Actor.GetClass();
        for (const FClassFlags& Known : Classes)
        {
            // The kind is part of the key because it picks the list of names: one class asked for
            // both ways needs two entries.
            if (Known.Class == Class && Known.bPrincipal == bPrincipal)
            {
                return Known.Flags;
            }
        }
        // The entry is added before its flags are known, so a class with none of them is
        // remembered too, with an empty list, and not searched again. Added stays valid because
        // nothing else is added to Classes before the return.
        FClassFlags& Added = Classes.emplace_back(FClassFlags{Class, bPrincipal, {}});
        const auto Add = [&](const char* const* Names, size_t Count)
        {
            for (size_t Index = 0; Index < Count; ++Index)
            {
                const FProperty* Property = Class->FindPropertyByName(Names[Index]);
                // A name the class lacks, or has with another type, is left out of the report
                // instead of being shown as "no".
                if (Property && Property->Kind == EPropertyKind::Bool)
                {
                    Added.Flags.push_back({Names[Index], Property});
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
        return Added.Flags;
    }

    std::vector<FClassFlags> Classes;
};

/// How a bomb ended, as the summary counts it: "hit a principal", "hit the floor", "timed out", ...
std::string BombEnd(const FPlayTrack& Bomb)
{
    // Tested first, since a bomb still alive has no end to put into words, whatever the other
    // fields hold.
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
        // Reasons other than a lifespan or a hit have no wording here and appear in both reports
        // just as the record holds them.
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
        // Grouping goes by the finished wording, so unlisted hit kinds all fall together under
        // "hit something else".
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
    // The sort must be stable to keep ties in the order the ends were first met. Ends met as
    // "timed out", "hit the floor", "hit the floor" come out as 2 "hit the floor", then 1 "timed
    // out".
    std::stable_sort(Ends.begin(), Ends.end(),
                     [](const auto& A, const auto& B) { return A.second > B.second; });
    return Ends;
}

// The words for the JSON "kind". The switch has no default, so compilers that check enum switches
// can point out a kind added later; until it is given a word it reads "pawn".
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

// A component that is not finite stays so through the rounding, and nlohmann writes it as null.
nlohmann::json VectorJson(const FVector& Value)
{
    return nlohmann::json::array({Tenths(Value.X), Tenths(Value.Y), Tenths(Value.Z)});
}
} // namespace

void AppendTenths(std::string& Out, float Value)
{
    // A float's significand (24 bits) times 10 (4 bits) is exact in a double, and so is the rounding
    // of its tenths to a whole number (to nearest, ties to even), as fmt rounds the exact value.
    const bool bNegative = std::signbit(Value);
    // Infinity and NaN fail here.
    uint64 Rounded = 0;
    if (!RoundHalfToEven(std::fabs(static_cast<double>(Value)) * 10.0, Rounded))
    {
        fmt::format_to(std::back_inserter(Out), FMT_COMPILE("{:.1f}"), Value);
        return;
    }
    // Filled from the back, as the digits come out lowest first. The longest case is 20 digits of
    // a uint64, a point and a sign: 22 characters, so 24 suffice. For -12.5, Rounded is 125 and
    // the writes are 5, point, 2, 1, minus.
    char Digits[24];
    char* const End = Digits + sizeof(Digits);
    char* First = End;
    *--First = static_cast<char>('0' + Rounded % 10);
    *--First = '.';
    uint64 Whole = Rounded / 10;
    // A do loop, so that a whole part of zero still writes its digit: 0.25 gives 2.5, rounds to 2
    // and becomes "0.2".
    do
    {
        *--First = static_cast<char>('0' + Whole % 10);
        Whole /= 10;
    } while (Whole != 0);
    if (bNegative)
    {
        *--First = '-';
    }
    Out.append(First, static_cast<size_t>(End - First));
}

std::string FormatPlaySummary(const FPlayObserver& Observer, const FSpawnedLevel&, int64 Frames, float Step)
{
    const FPlayRecord& Record = Observer.GetRecord();
    std::string Text = fmt::format("\nPlayed {:.3f} s: {} frames of {:.6f} s.\n",
                                   static_cast<double>(Frames) * static_cast<double>(Step), Frames, Step);
    // The widths need a pass of their own before the first line is written. Bombs are left out
    // because they get no line, and their names would only widen the columns.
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
    FFlagLookup FlagLookup;
    fmt::memory_buffer Line;
    for (const FPlayTrack& Track : Record.Tracks)
    {
        if (Track.Kind == FPlayTrack::EKind::Bomb)
        {
            ++Bombs;
            continue;
        }
        const FVector& At = Track.LastLocation;
        // "  NAME  CLASS  at (X, Y, Z)  walked D cm", written in place: a crowd has thousands of lines.
        Text += "  ";
        AppendPadded(Text, Track.Name, NameWidth);
        Text += "  ";
        AppendPadded(Text, Track.ClassName, ClassWidth);
        Text += "  at (";
        AppendTenths(Text, At.X);
        Text += ", ";
        AppendTenths(Text, At.Y);
        Text += ", ";
        AppendTenths(Text, At.Z);
        Text += ")  walked ";
        Line.clear();
        fmt::format_to(fmt::appender(Line), FMT_COMPILE("{:.1f}"), Track.Distance);
        Text.append(Line.data(), Line.size());
        Text += " cm";
        // State and flags need the actor itself, so a track without one ends its line here with
        // the reason.
        if (!Track.bAlive || !Track.Actor)
        {
            Text += "  gone (" + Track.EndReason + ")\n";
            continue;
        }
        const bool bPrincipal = Track.Kind == FPlayTrack::EKind::Principal;
        if (bPrincipal)
        {
            const char* State = PlayQueries::GetPrincipalStateName(*Track.Actor);
            Text += "  state ";
            // An empty state name is shown as "none"; the JSON has null in its place.
            Text += State[0] ? State : "none";
        }
        Text += "  ";
        FlagLookup.AppendFlags(Text, *Track.Actor, bPrincipal);
        Text += '\n';
    }
    Text += fmt::format("  bombs thrown: {}", Bombs);
    std::string Ends;
    for (const auto& [Reason, Count] : CountBombEnds(Record))
    {
        Ends += fmt::format("{}{} {}", Ends.empty() ? "" : ", ", Count, Reason);
    }
    // Without bombs the line ends at "bombs thrown: 0"; otherwise it goes on like " (2 hit the
    // floor, 1 timed out)".
    Text += Ends.empty() ? "\n" : " (" + Ends + ")\n";
    return Text;
}

std::string FormatPlaySummaryJson(const FPlayObserver& Observer, const FLevelDesc& Level, int64 Frames,
                                  float Step)
{
    const FPlayRecord& Record = Observer.GetRecord();
    nlohmann::json Actors = nlohmann::json::array();
    nlohmann::json Bombs = nlohmann::json::array();
    FFlagLookup FlagLookup;
    for (const FPlayTrack& Track : Record.Tracks)
    {
        nlohmann::json Entry = {{"name", Track.Name},
                                {"class", Track.ClassName},
                                {"kind", TrackKindName(Track.Kind)},
                                {"location", VectorJson(Track.LastLocation)}};
        if (Track.Kind == FPlayTrack::EKind::Bomb)
        {
            Entry["end"] = BombEnd(Track);
            // Null tells a bomb that hit nothing from one whose hit has a recorded kind.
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
        for (const auto& [Name, bValue] : FlagLookup.FlagValues(*Track.Actor, bPrincipal))
        {
            Flags[Name] = bValue;
        }
        Entry["flags"] = std::move(Flags);
        Actors.push_back(std::move(Entry));
    }
    // nlohmann's default object sorts its keys, so the order by count is lost here, and readers
    // must compare the numbers themselves.
    nlohmann::json Ends = nlohmann::json::object();
    for (const auto& [End, Count] : CountBombEnds(Record))
    {
        Ends[End] = Count;
    }
    // Braced lists are evaluated left to right, so Bombs.size() is read before Bombs is moved
    // away. Putting "each" ahead of "thrown" would count an emptied array.
    const nlohmann::json Summary = {
        {"level", Level.Name},
        {"file", Level.File},
        {"frames", Frames},
        {"step", Step},
        {"seconds", static_cast<double>(Frames) * static_cast<double>(Step)},
        {"actors", std::move(Actors)},
        {"bombs", {{"thrown", Bombs.size()}, {"ends", std::move(Ends)}, {"each", std::move(Bombs)}}},
    };
    // dump throws if a string is not valid UTF-8.
    return Summary.dump(2) + "\n";
}
