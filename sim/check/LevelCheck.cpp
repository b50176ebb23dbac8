#include "sim/check/LevelCheck.h"

#include "engine/runtime/ContentRegistry.h"
#include "game/principal/PrincipalCharacter.h"
#include "sim/check/WaypointGraph.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/content/InputSettings.h"
#include "sim/spawn/LevelSpawn.h"

#include <cstdio>
#include <set>
#include <string_view>
#include <unordered_set>

namespace
{
using ESeverity = FLevelDiagnostic::ESeverity;

std::string Quoted(const std::string& Text)
{
    return '"' + Text + '"';
}

std::string Number(float Value)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "%g", static_cast<double>(Value));
    return Buffer;
}

std::string Describe(const FVector& Location)
{
    return "(" + Number(Location.X) + ", " + Number(Location.Y) + ", " + Number(Location.Z) + ")";
}

/// One end of a principal's patrol as the level sets it.
struct FPatrolEnd
{
    const char* Property;
    const FPropertyValueDesc* Value = nullptr;
    int Waypoint = -1;
};

class FLevelChecker
{
public:
    FLevelChecker(const FLevelDesc& InLevel, FDiagnosticSink& InSink)
        : Level(InLevel), Classes(InLevel), WaypointClass(FindNativeClass("PathWaypoint")),
          PrincipalClass(FindNativeClass("PrincipalCharacter")), Graph(InLevel, Classes, WaypointClass),
          Sink(InSink)
    {
    }

    /// What must hold for the level to be played at all: names, kinds, settings, input names.
    void RunLoads()
    {
        ValidateLevel(Level, Sink);
        CheckSettingsAndInput();
    }

    /// What the game would do with the level that the designer likely did not mean.
    void RunGameplay()
    {
        for (const FPropertyScript& Change : Level.PropertyChanges)
        {
            if (Change.Property.Name == "Player" && !Change.Property.Value.is_null())
            {
                ScriptedPlayers.insert(Change.Actor);
            }
        }
        CheckLinks();
        for (const FActorDesc& Actor : Level.Actors)
        {
            if (PrincipalClass && Classes.Resolve(Actor.Class).IsChildOf(PrincipalClass))
            {
                CheckPrincipal(Actor);
            }
        }
    }

private:
    const std::string& NameOf(int Waypoint) const
    {
        return Graph.GetWaypoints()[static_cast<size_t>(Waypoint)].Actor->Name;
    }

    void CheckSettingsAndInput()
    {
        for (const FContentDesc& Content : Level.Content)
        {
            const Content::FBehaviorInfo* Behavior =
                Content.Behavior.empty() ? nullptr : Content::FindBehavior(Content.Behavior);
            for (const Content::FSettingFault& Fault :
                 Behavior ? Content::CheckBehaviorSettings(*Behavior, Content.Settings)
                          : std::vector<Content::FSettingFault>())
            {
                std::string Pointer = JsonPointerAppend(Content.Where.Pointer, "settings");
                Pointer = Fault.Key.empty() ? Pointer : JsonPointerAppend(Pointer, Fault.Key);
                Sink.Add(ESeverity::Error, Level.PlaceOf(Pointer), "", Fault.Message);
            }
        }
        for (const FAxisScript& Axis : Level.Axes)
        {
            if (!Content::IsAxisName(Axis.Axis))
            {
                Sink.Add(ESeverity::Error, Level.PlaceOf(JsonPointerAppend(Axis.Where.Pointer, "axis")), "",
                         "found axis " + Quoted(Axis.Axis) +
                             ", expected an input axis of the project (MoveForward, "
                             "MoveRight, Turn, LookUp)");
            }
        }
        for (const FActionScript& Action : Level.Actions)
        {
            if (!Content::IsActionName(Action.Action))
            {
                Sink.Add(ESeverity::Error,
                         Level.PlaceOf(
                             JsonPointerAppend(Action.Where.Pointer, Action.bPress ? "press" : "release")),
                         "",
                         "found action " + Quoted(Action.Action) +
                             ", expected an input action of the project (Throw, "
                             "Action, DisAction)");
            }
        }
    }

    void CheckLinks()
    {
        const auto& Waypoints = Graph.GetWaypoints();
        for (size_t Index = 0; Index < Waypoints.size(); ++Index)
        {
            const FWaypoint& Waypoint = Waypoints[Index];
            for (const FWaypointLink& Link : Waypoint.Links)
            {
                if (Link.bEmpty)
                {
                    Sink.Add(ESeverity::Error, Level.PlaceOf(Link.Pointer), Waypoint.Actor->Name,
                             "found an empty link (null), expected the name of a PathWaypoint: a search that "
                             "meets "
                             "this waypoint reads every one of its links");
                }
            }
            if (!Graph.IsLinkedTo(static_cast<int>(Index)))
            {
                Sink.Add(
                    ESeverity::Warning, Waypoint.Actor->NameWhere, Waypoint.Actor->Name,
                    "found no link to waypoint " + Quoted(Waypoint.Actor->Name) +
                        " in any other waypoint's NearbyNodes, expected at least one: no route can lead to "
                        "it");
            }
        }
    }

    bool ReadEnd(const FActorDesc& Principal, FPatrolEnd& End)
    {
        End.Value = FindLevelValue(Principal, End.Property, Classes);
        const std::string Expected =
            std::string(", expected the name of a PathWaypoint: the principal's route ") +
            (std::string_view(End.Property) == "Start" ? "starts" : "ends") + " there";
        if (!End.Value || End.Value->Value.is_null())
        {
            const FLevelSourceRef Where =
                End.Value ? End.Value->Where
                          : Level.PlaceOf(JsonPointerAppend(Principal.PropertiesWhere.Pointer, End.Property));
            Sink.Add(ESeverity::Error, Where, Principal.Name,
                     (End.Value ? std::string("found null") : "found no " + std::string(End.Property)) +
                         Expected);
            return false;
        }
        // Anything but a waypoint's name is a fault ValidateLevel reported.
        End.Waypoint = End.Value->Value.is_string() ? Graph.Find(End.Value->Value.get<std::string>()) : -1;
        return End.Waypoint >= 0;
    }

    void CheckPlayer(const FActorDesc& Principal)
    {
        const FPropertyValueDesc* Player = FindLevelValue(Principal, "Player", Classes);
        if (Player && !Player->Value.is_null())
        {
            return;
        }
        if (ScriptedPlayers.contains(Principal.Name))
        {
            return;
        }
        const FLevelSourceRef Where =
            Player ? Player->Where
                   : Level.PlaceOf(JsonPointerAppend(Principal.PropertiesWhere.Pointer, "Player"));
        Sink.Add(ESeverity::Warning, Where, Principal.Name,
                 std::string(Player ? "found null" : "found no Player") +
                     ", expected the character to chase (\"player\" for the player's pawn): once it sees the "
                     "player, "
                     "the principal would chase no one");
    }

    void CheckPrincipal(const FActorDesc& Principal)
    {
        CheckPlayer(Principal);
        FPatrolEnd Start{"Start"};
        FPatrolEnd Goal{"Goal"};
        const bool bStart = ReadEnd(Principal, Start);
        if (!ReadEnd(Principal, Goal) || !bStart)
        {
            return;
        }
        CheckSecondWaypoints(Principal, Goal);
        if (Start.Waypoint != Goal.Waypoint)
        {
            CheckSecondWaypoints(Principal, Start);
        }
        CheckArrivalSquares(Principal, Start, Goal);
        CheckRoutes(Principal, Start, Goal);
        CheckWayOut(Principal, Start);
        if (Start.Waypoint != Goal.Waypoint)
        {
            CheckWayOut(Principal, Goal);
        }
    }

    void CheckSecondWaypoints(const FActorDesc& Principal, const FPatrolEnd& End)
    {
        const FVector Location = Graph.GetWaypoints()[static_cast<size_t>(End.Waypoint)].Location;
        for (const int Other : Graph.GetPlaceMates(End.Waypoint))
        {
            if (Other != End.Waypoint && Graph.IsAtLocation(Other, Location))
            {
                Sink.Add(
                    ESeverity::Error, End.Value->Where, Principal.Name,
                    "found waypoint " + Quoted(NameOf(Other)) + " at the exact location " +
                        Describe(Location) + " of " + std::string(End.Property) + " " +
                        Quoted(NameOf(End.Waypoint)) +
                        ", expected no other waypoint there: a search towards it would stop at the first one "
                        "it "
                        "meets");
            }
        }
    }

    void CheckArrivalSquares(const FActorDesc& Principal, const FPatrolEnd& Start, const FPatrolEnd& Goal)
    {
        const FVector StartLocation = Graph.GetWaypoints()[static_cast<size_t>(Start.Waypoint)].Location;
        const FVector GoalLocation = Graph.GetWaypoints()[static_cast<size_t>(Goal.Waypoint)].Location;
        const std::string HalfSide = Number(APrincipalCharacter::ArrivalHalfSide);
        if (Start.Waypoint == Goal.Waypoint)
        {
            Sink.Add(ESeverity::Error, Goal.Value->Where, Principal.Name,
                     "found Goal equal to Start " + Quoted(NameOf(Start.Waypoint)) +
                         ", expected two waypoints more than " + HalfSide +
                         " units apart on X or Y: at the goal the principal "
                         "would "
                         "swap the ends and search again every frame");
            return;
        }
        if (APrincipalCharacter::IsInArrivalSquare(StartLocation, GoalLocation))
        {
            Sink.Add(ESeverity::Error, Goal.Value->Where, Principal.Name,
                     "found Goal " + Quoted(NameOf(Goal.Waypoint)) + " at " + Describe(GoalLocation) +
                         " within the " + HalfSide + "-unit arrival square of Start " +
                         Quoted(NameOf(Start.Waypoint)) + " at " + Describe(StartLocation) +
                         ", expected them more than " + HalfSide +
                         " units apart on X or Y: the ends would swap every frame");
            return;
        }
        if (APrincipalCharacter::IsInArrivalSquare(Principal.Location, GoalLocation))
        {
            Sink.Add(ESeverity::Error, Principal.LocationWhere, Principal.Name,
                     "found the principal at " + Describe(Principal.Location) + ", within the " + HalfSide +
                         "-unit arrival square of its Goal " + Quoted(NameOf(Goal.Waypoint)) +
                         ", expected it placed away from its Goal: it would reach the Goal before taking any "
                         "waypoint, "
                         "and the swap of the ends would leave Start empty");
        }
    }

    void CheckRoutes(const FActorDesc& Principal, const FPatrolEnd& Start, const FPatrolEnd& Goal)
    {
        if (!Graph.Search(Start.Waypoint, Goal.Waypoint).bEnds)
        {
            const std::string Message =
                Start.Waypoint == Goal.Waypoint
                    ? "found no waypoint reachable from " + Quoted(NameOf(Start.Waypoint)) +
                          " that links back to it, expected one: with Start equal to Goal, the search needs "
                          "a way "
                          "back and finds no route"
                    : "found no way from Start " + Quoted(NameOf(Start.Waypoint)) + " to Goal " +
                          Quoted(NameOf(Goal.Waypoint)) +
                          " over NearbyNodes, expected one: the search finds no route";
            Sink.Add(ESeverity::Error, Goal.Value->Where, Principal.Name, Message);
        }
        if (Start.Waypoint != Goal.Waypoint && !Graph.Search(Goal.Waypoint, Start.Waypoint).bEnds)
        {
            Sink.Add(
                ESeverity::Error, Start.Value->Where, Principal.Name,
                "found no way back from Goal " + Quoted(NameOf(Goal.Waypoint)) + " to Start " +
                    Quoted(NameOf(Start.Waypoint)) +
                    " over NearbyNodes, expected one: at the goal the principal searches back to its start, "
                    "and "
                    "the patrol would stop there");
        }
    }

    void CheckWayOut(const FActorDesc& Principal, const FPatrolEnd& End)
    {
        if (Graph.CountLinks(End.Waypoint) != 0 || !WarnedDeadEnds.insert(End.Waypoint).second)
        {
            return;
        }
        const FWaypoint& Waypoint = Graph.GetWaypoints()[static_cast<size_t>(End.Waypoint)];
        const FLevelSourceRef Where =
            Waypoint.LinksValue ? Waypoint.LinksValue->Where : Waypoint.Actor->NameWhere;
        Sink.Add(ESeverity::Warning, Where, Waypoint.Actor->Name,
                 "found no links out of waypoint " + Quoted(Waypoint.Actor->Name) +
                     ", expected at least one: principal " + Quoted(Principal.Name) +
                     " must leave it (it is its " + End.Property + ")");
    }

    const FLevelDesc& Level;
    FLevelClassResolver Classes;
    const UClass* WaypointClass;
    const UClass* PrincipalClass;
    FWaypointGraph Graph;
    FDiagnosticSink& Sink;
    std::set<int> WarnedDeadEnds;
    /// Actors to which the script gives a Player; the views point into the level's script.
    std::unordered_set<std::string_view> ScriptedPlayers;
};
} // namespace

void CheckLevelLoads(const FLevelDesc& Level, FDiagnosticSink& Sink)
{
    FLevelChecker(Level, Sink).RunLoads();
}

void CheckLevelGameplay(const FLevelDesc& Level, FDiagnosticSink& Sink)
{
    FLevelChecker(Level, Sink).RunGameplay();
}

void CheckLevel(const FLevelDesc& Level, FDiagnosticSink& Sink)
{
    FLevelChecker Checker(Level, Sink);
    Checker.RunLoads();
    Checker.RunGameplay();
}

std::vector<FLevelDiagnostic> CheckLevel(const FLevelDesc& Level)
{
    return CollectDiagnostics(Level.File, [&Level](FDiagnosticSink& Sink) { CheckLevel(Level, Sink); });
}
