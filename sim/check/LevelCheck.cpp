/*
 * Examines a level description without playing it and reports what it finds to a diagnostic sink,
 * as errors and warnings tied to a place in the level's source. One pass covers what loading
 * needs: the general validation, the behaviour settings and the input names. The other builds the
 * waypoint graph first, then checks links, runs each principal's patrol search there and back, and
 * looks for oversized numbers. The gameplay pass stays silent about faults that the loading pass
 * reports, so a full check runs both, loading first.
 */
#include "sim/check/LevelCheck.h"

#include "engine/runtime/ContentRegistry.h"
#include "game/principal/PrincipalCharacter.h"
#include "sim/check/WaypointGraph.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/content/InputSettings.h"
#include "sim/spawn/ContentGraph.h"
#include "sim/spawn/LevelSpawn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>

namespace
{
using ESeverity = FLevelDiagnostic::ESeverity;

/// sqrt(FLT_MAX), rounded down: a number of this size or more squares to infinity in a float.
constexpr double LargestSquarable = 1.8446743e19;

/// What a principal without a route does: its target is still the zero vector it starts with.
constexpr const char* StandsAtOrigin = "it walks to the world's origin and stands there";

// Six significant digits at most, in the shorter of plain and exponent form: 100 gives "100" and
// 2e19 gives "2e+19". The longest results, such as "-1.17549e-38", fit the buffer with room to
// spare.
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
    // Serves twice: as the property name to look up and as the word for this end in the messages.
    const char* Property;
    // Points to the value found for the property, not owned. Stays null when nothing sets it, so
    // it may be read without a test only after ReadEnd returned true.
    const FPropertyValueDesc* Value = nullptr;
    // Index into the graph's waypoints, or -1 while no waypoint is known.
    int Waypoint = -1;
};

// The state of one check of one level. The free functions at the end each make their own checker,
// so the graph and the memory of warnings already given are not carried from one check to the
// next.
class FLevelChecker
{
public:
    // Keeps references to the level and the sink, so both must outlive the checker. The graph is
    // left empty here and made in RunGameplay.
    FLevelChecker(const FLevelDesc& InLevel, FDiagnosticSink& InSink)
        : Level(InLevel), Classes(InLevel), WaypointClass(FindNativeClass("PathWaypoint")),
          PrincipalClass(FindNativeClass("PrincipalCharacter")), Sink(InSink)
    {
    }

    /// What must hold for the level to be played at all: names, kinds, settings, input names.
    void RunLoads()
    {
        // Reports the faults that later checks pass over without a word, such as an unknown graph
        // name in CheckSettings or a patrol end that names no waypoint in ReadEnd.
        ValidateLevel(Level, Sink);
        CheckSettingsAndInput();
    }

    /// What the game would do with the level that the designer likely did not mean.
    void RunGameplay()
    {
        // Has to come before CheckLinks and CheckPrincipal: they and their helpers dereference
        // Graph without testing it.
        Graph.emplace(Level, Classes, WaypointClass);
        // Collected before the principals are looked at, because CheckPlayer must know which of
        // them get a Player from the script.
        for (const FPropertyScript& Change : Level.PropertyChanges)
        {
            // A scripted null gives the principal no one to chase, so it does not count.
            if (Change.Property.Name == "Player" && !Change.Property.Value.is_null())
            {
                ScriptedPlayers.insert(Change.Actor);
            }
        }
        CheckLinks();
        for (const FActorDesc& Actor : Level.Actors)
        {
            // Classes derived from the principal's are checked too. Without a principal class
            // there is nothing to compare with, and no actor is checked.
            if (PrincipalClass && Classes.Resolve(Actor.Class).IsChildOf(PrincipalClass))
            {
                CheckPrincipal(Actor);
            }
        }
        CheckLargeNumbers();
    }

private:
    /// Every number the level gives an actor, a class's defaults or a scripted change.
    void CheckLargeNumbers()
    {
        for (const FActorDesc& Actor : Level.Actors)
        {
            const float Location[] = {Actor.Location.X, Actor.Location.Y, Actor.Location.Z};
            for (size_t Index = 0; Index < 3; ++Index)
            {
                // The loop index doubles as the element's position in the location array, so an
                // oversized Y is reported at element 1.
                if (IsLarge(Location[Index]))
                {
                    WarnLarge(Location[Index],
                              Level.PlaceOf(JsonPointerAppend(Actor.LocationWhere.Pointer, Index)),
                              Actor.Name);
                }
            }
            for (const FPropertyValueDesc& Property : Actor.Properties)
            {
                CheckLargeNumbers(Property.Value, Property.Where.Pointer, Actor.Name);
            }
        }
        for (const FContentDesc& Content : Level.Content)
        {
            for (const FPropertyValueDesc& Default : Content.Defaults)
            {
                // A default belongs to a class, so there is no actor to name.
                CheckLargeNumbers(Default.Value, Default.Where.Pointer, "");
            }
        }
        for (const FPropertyScript& Change : Level.PropertyChanges)
        {
            CheckLargeNumbers(Change.Property.Value, Change.Property.Where.Pointer, Change.Actor);
        }
    }

    // Walks nested arrays down to their numbers and ignores other kinds of value. For [[1, 2e19],
    // 3] the outer call enters the inner array, which calls again for 2e19 alone; that call warns
    // with the pointer of exactly that element.
    void CheckLargeNumbers(const nlohmann::json& Value, const std::string& Pointer, const std::string& Actor)
    {
        if (Value.is_number())
        {
            if (IsLarge(Value.get<double>()))
            {
                WarnLarge(Value.get<double>(), Level.PlaceOf(Pointer), Actor);
            }
            return;
        }
        if (!Value.is_array())
        {
            return;
        }
        for (size_t Index = 0; Index < Value.size(); ++Index)
        {
            // The element's pointer is made only where there may be something to report.
            const nlohmann::json& Element = Value[Index];
            if (Element.is_array() || (Element.is_number() && IsLarge(Element.get<double>())))
            {
                CheckLargeNumbers(Element, JsonPointerAppend(Pointer, Index), Actor);
            }
        }
    }

    // The magnitude counts, so negative numbers are caught as well. 1e19 passes, as its square
    // 1e38 lies below the float limit of about 3.4e38; 2e19 does not, as its square would be 4e38.
    static bool IsLarge(double Value)
    {
        // Not finite is the reader's error; finite but this large, its square is no float.
        return std::isfinite(Value) && std::fabs(Value) >= LargestSquarable;
    }

    void WarnLarge(double Value, const FLevelSourceRef& Where, const std::string& Actor)
    {
        Sink.Add(ESeverity::Warning, Where, Actor,
                 "found " + Number(static_cast<float>(Value)) +
                     ", a number whose square a 32-bit float cannot hold (at most about 1.8e19): lengths "
                     "and distances made from it overflow to infinity");
    }

    // Needs the graph built and a valid index. A -1 would turn into a huge size_t, so patrol ends
    // may be passed only after ReadEnd accepted them.
    const std::string& NameOf(int Waypoint) const
    {
        return Graph->GetWaypoints()[static_cast<size_t>(Waypoint)].Actor->Name;
    }

    const FVector& LocationOf(int Waypoint) const
    {
        return Graph->GetWaypoints()[static_cast<size_t>(Waypoint)].Location;
    }

    void CheckSettingsAndInput()
    {
        for (const FContentDesc& Content : Level.Content)
        {
            CheckSettings(Content);
        }
        // Axes and actions are kept apart, so that the expected names and the suggestion in a
        // message are of the kind the script needs. The lists serve the messages; IsAxisName and
        // IsActionName decide what is valid.
        const std::vector<std::string> AxisNames = InputNames(true);
        const std::vector<std::string> ActionNames = InputNames(false);
        for (const FAxisScript& Axis : Level.Axes)
        {
            if (!Content::IsAxisName(Axis.Axis))
            {
                Sink.Add(ESeverity::Error, Level.PlaceOf(JsonPointerAppend(Axis.Where.Pointer, "axis")), "",
                         "found axis " + QuoteName(Axis.Axis) + ", expected an input axis of the project (" +
                             Joined(AxisNames) + ")",
                         DidYouMean(NearestName(Axis.Axis, AxisNames)));
            }
        }
        for (const FActionScript& Action : Level.Actions)
        {
            if (!Content::IsActionName(Action.Action))
            {
                // The place is the key under which the script gave the action, "press" or
                // "release", as bPress tells.
                Sink.Add(ESeverity::Error,
                         Level.PlaceOf(
                             JsonPointerAppend(Action.Where.Pointer, Action.bPress ? "press" : "release")),
                         "",
                         "found action " + QuoteName(Action.Action) +
                             ", expected an input action of the project (" + Joined(ActionNames) + ")",
                         DidYouMean(NearestName(Action.Action, ActionNames)));
            }
        }
    }

    // The names of one kind, in the order of their first mapping. Several mappings may share a
    // name, which is listed once so that messages do not repeat it.
    static std::vector<std::string> InputNames(bool bAxes)
    {
        std::vector<std::string> Names;
        for (const Content::FInputMapping& Mapping : Content::GetInputMappings())
        {
            if (Mapping.bAxis == bAxes && std::find(Names.begin(), Names.end(), Mapping.Name) == Names.end())
            {
                Names.push_back(Mapping.Name);
            }
        }
        return Names;
    }

    // The separator goes in front of every name but the first: "A" and "B" give "A, B", and an
    // empty list gives empty text.
    static std::string Joined(const std::vector<std::string>& Names)
    {
        std::string Text;
        for (const std::string& Name : Names)
        {
            Text += (Text.empty() ? "" : ", ") + Name;
        }
        return Text;
    }

    /// A class's own settings, against the graph it runs, its own or a parent's.
    void CheckSettings(const FContentDesc& Content)
    {
        // A class with no settings to apply needs no graph, so the error below must not reach it.
        if (!Content.Settings.is_object() || Content.Settings.empty())
        {
            return;
        }
        const std::string Pointer = JsonPointerAppend(Content.Where.Pointer, "settings");
        const FContentGraph ContentGraph = ResolveContentGraph(Level, Content);
        // An empty name and a missing behaviour are different cases. Here neither the class nor a
        // parent names a graph, so the settings have nothing to act on; a name that is given but
        // unknown is handled below.
        if (ContentGraph.Name.empty())
        {
            std::string Known;
            for (const std::string& Name : Content::GetBehaviorNames())
            {
                Known += (Known.empty() ? "" : ", ") + QuoteName(Name);
            }
            Sink.Add(ESeverity::Error, Level.PlaceOf(Pointer), "",
                     "found settings for " + Content.Path +
                         ", which runs no graph: neither it nor a parent names a \"behavior\", expected one "
                         "(" +
                         Known + ") for the settings to tune");
            return;
        }
        if (!ContentGraph.Behavior)
        {
            return; // An unknown graph name: ValidateLevel says so.
        }
        std::vector<std::string> SettingNames;
        for (const Content::FBehaviorSetting& Setting : ContentGraph.Behavior->Settings)
        {
            SettingNames.push_back(Setting.Name);
        }
        for (const Content::FSettingFault& Fault :
             Content::CheckBehaviorSettings(*ContentGraph.Behavior, Content.Settings))
        {
            // A fault without a key concerns the settings as a whole and is placed at the settings
            // object instead of at an entry.
            const std::string Where = Fault.Key.empty() ? Pointer : JsonPointerAppend(Pointer, Fault.Key);
            // A suggestion helps only when the key itself is unknown; for a known key with a bad
            // value the nearest name would be the key again.
            Sink.Add(ESeverity::Error, Level.PlaceOf(Where), "", Fault.Message,
                     Fault.bUnknownKey ? DidYouMean(NearestName(Fault.Key, SettingNames)) : "");
        }
    }

    // Walks the waypoints and the list of empty links side by side, so that the findings about one
    // waypoint come out together.
    void CheckLinks()
    {
        const auto& Waypoints = Graph->GetWaypoints();
        const auto& EmptyLinks = Graph->GetEmptyLinks();
        // Carries on from one waypoint to the next, which relies on the empty links being in
        // waypoint order. With empty links at waypoints 0, 0 and 2, index 0 reports two, index 1
        // none and index 2 the third. An entry out of order would hold up the ones behind it.
        size_t NextEmpty = 0;
        for (size_t Index = 0; Index < Waypoints.size(); ++Index)
        {
            const FWaypoint& Waypoint = Waypoints[Index];
            for (; NextEmpty < EmptyLinks.size() && EmptyLinks[NextEmpty].Waypoint == static_cast<int>(Index);
                 ++NextEmpty)
            {
                Sink.Add(ESeverity::Warning, Level.PlaceOf(EmptyLinks[NextEmpty].Pointer),
                         Waypoint.Actor->Name,
                         "found an empty link (null), expected the name of a PathWaypoint: it leads "
                         "nowhere, the search passes over it");
            }
            if (!Graph->IsLinkedTo(static_cast<int>(Index)))
            {
                Sink.Add(
                    ESeverity::Warning, Waypoint.Actor->NameWhere, Waypoint.Actor->Name,
                    "found no link to waypoint " + QuoteName(Waypoint.Actor->Name) +
                        " in any other waypoint's NearbyNodes, expected at least one: no route can lead to "
                        "it");
            }
        }
    }

    // Fills End and tells whether it names a waypoint of the graph. A value that is missing or
    // null is reported here; another unusable value yields false without a message.
    bool ReadEnd(const FActorDesc& Principal, FPatrolEnd& End)
    {
        End.Value = FindLevelValue(Principal, End.Property, Classes);
        if (!End.Value || End.Value->Value.is_null())
        {
            // A property that is not set has no place of its own, so the pointer is made for where
            // it would stand among the principal's properties.
            const FLevelSourceRef Where =
                End.Value ? End.Value->Where
                          : Level.PlaceOf(JsonPointerAppend(Principal.PropertiesWhere.Pointer, End.Property));
            Sink.Add(ESeverity::Error, Where, Principal.Name,
                     Principal.Name + " does not patrol: its " + End.Property +
                         (End.Value ? " is null" : " is not set") +
                         ", expected the name of a PathWaypoint (" + StandsAtOrigin + ")");
            return false;
        }
        // Anything but a waypoint's name is a fault ValidateLevel reported.
        End.Waypoint = End.Value->Value.is_string() ? Graph->Find(End.Value->Value.get<std::string>()) : -1;
        // Find's negative result also means failure, which keeps a bad index away from NameOf and
        // LocationOf.
        return End.Waypoint >= 0;
    }

    // Satisfied by a Player in the level's values or by one from the script at any time. A null in
    // the level is therefore no finding when the script fills it in.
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
                 Principal.Name + " chases no one: its Player is " + (Player ? "null" : "not set") +
                     ", expected the character to chase (\"player\" for the player's pawn); once it sees the "
                     "player it walks on to the waypoint it was heading for and stands there");
    }

    void CheckPrincipal(const FActorDesc& Principal)
    {
        CheckPlayer(Principal);
        FPatrolEnd Start{"Start"};
        FPatrolEnd Goal{"Goal"};
        // Start's result is kept and Goal is read before it is tested, so a principal with both
        // ends missing gets both messages in one run.
        const bool bStart = ReadEnd(Principal, Start);
        if (!ReadEnd(Principal, Goal) || !bStart)
        {
            return;
        }
        // The warning about second waypoints says that the patrol works as linked now, so it may
        // be given only after CheckPatrol found that it does.
        if (CheckPatrol(Principal, Start, Goal))
        {
            CheckSecondWaypoints(Principal, Goal);
            if (Start.Waypoint != Goal.Waypoint)
            {
                CheckSecondWaypoints(Principal, Start);
            }
        }
        // Checked even when the patrol has failed, since a waypoint without links out is often the
        // cause and deserves its own place in the report.
        CheckWayOut(Principal, Start);
        if (Start.Waypoint != Goal.Waypoint)
        {
            CheckWayOut(Principal, Goal);
        }
    }

    /// Reports what keeps the patrol from going back and forth; whether it does.
    bool CheckPatrol(const FActorDesc& Principal, const FPatrolEnd& Start, const FPatrolEnd& Goal)
    {
        // The tests run from the most specific to the most general and stop at the first fault, so
        // a principal gets at most one patrol error. The order matters: two ends at the same
        // waypoint would otherwise be reported as lying too close together.
        const std::string& Name = Principal.Name;
        const FVector StartLocation = LocationOf(Start.Waypoint);
        const FVector GoalLocation = LocationOf(Goal.Waypoint);
        const std::string HalfSide = Number(APrincipalCharacter::ArrivalHalfSide);
        if (Start.Waypoint == Goal.Waypoint)
        {
            // The route is the goal alone: the principal walks there, and with no waypoint taken it never
            // turns back.
            const FSearchOutcome Round = Graph->Search(Start.Waypoint, Goal.Waypoint);
            // When links lead from the waypoint round to itself, the principal gets there and
            // stays; when none do, its target remains the zero vector. The two outcomes need
            // different messages.
            Sink.Add(ESeverity::Error, Goal.Value->Where, Name,
                     Round.bEnds ? Name + " stands at its goal: Start and Goal are the same waypoint " +
                                       QuoteName(NameOf(Start.Waypoint)) + ", expected two waypoints"
                                 : Name + " does not patrol: Start and Goal are the same waypoint " +
                                       QuoteName(NameOf(Start.Waypoint)) +
                                       " and no way over NearbyNodes leads from it back to it, expected two "
                                       "waypoints (" +
                                       StandsAtOrigin + ")");
            return false;
        }
        // The same test with which FWanderState::Execute decides to turn back, so this check and
        // the game agree on when an end counts as reached.
        if (APrincipalCharacter::IsInArrivalSquare(StartLocation, GoalLocation))
        {
            Sink.Add(ESeverity::Error, Goal.Value->Where, Name,
                     "the patrol of " + Name + " stops at " + QuoteName(NameOf(Goal.Waypoint)) +
                         " at once: Goal " + QuoteName(NameOf(Goal.Waypoint)) + " at " +
                         Describe(GoalLocation) + " lies within the " + HalfSide +
                         "-unit arrival square of Start " + QuoteName(NameOf(Start.Waypoint)) + " at " +
                         Describe(StartLocation) +
                         ", so reaching one end is reaching both, expected them more than " + HalfSide +
                         " units apart on X or Y");
            return false;
        }
        const FSearchOutcome There = Graph->Search(Start.Waypoint, Goal.Waypoint);
        // Both conditions are needed. A search also ends at another waypoint standing at the
        // goal's exact location, and then the goal itself has not been discovered.
        if (!There.bEnds || !There.bGoalDiscovered)
        {
            Sink.Add(ESeverity::Error, Goal.Value->Where, Name,
                     Name + " does not patrol: " + WhyNoRoute(There, "from Start", Start, Goal) + " (" +
                         StandsAtOrigin + ")");
            return false;
        }
        // Links run one way, so a route there proves nothing about the way back. If A lists B and
        // B lists nothing, the first search succeeds and this one fails: the principal reaches B
        // and stops, which is why the message differs from the one above. Start is the target now,
        // so its value marks the place.
        const FSearchOutcome Back = Graph->Search(Goal.Waypoint, Start.Waypoint);
        if (!Back.bEnds || !Back.bGoalDiscovered)
        {
            Sink.Add(ESeverity::Error, Start.Value->Where, Name,
                     "the patrol of " + Name + " stops at " + QuoteName(NameOf(Goal.Waypoint)) + ": " +
                         WhyNoRoute(Back, "back from Goal", Goal, Start));
            return false;
        }
        return true;
    }

    /// Why the search from From finds no route to To.
    std::string WhyNoRoute(const FSearchOutcome& Outcome, const char* Way, const FPatrolEnd& From,
                           const FPatrolEnd& To) const
    {
        // Called for failed searches only. If the search ended all the same, it stopped at a
        // waypoint other than To, and StoppedAt holds that one.
        if (!Outcome.bEnds)
        {
            return "no way " + std::string(Way) + " " + QuoteName(NameOf(From.Waypoint)) + " to " +
                   To.Property + " " + QuoteName(NameOf(To.Waypoint)) + " over NearbyNodes, expected one";
        }
        return "the search " + std::string(Way) + " " + QuoteName(NameOf(From.Waypoint)) +
               " stops at waypoint " + QuoteName(NameOf(Outcome.StoppedAt)) + ", at the exact location " +
               Describe(LocationOf(To.Waypoint)) + " of " + To.Property + " " +
               QuoteName(NameOf(To.Waypoint)) + ", before it meets " + QuoteName(NameOf(To.Waypoint)) +
               ", expected no other waypoint there";
    }

    /// A second waypoint at an end that the searches of this patrol happen to meet after the end.
    void CheckSecondWaypoints(const FActorDesc& Principal, const FPatrolEnd& End)
    {
        const FVector Location = LocationOf(End.Waypoint);
        // The end itself is skipped, and IsAtLocation decides for the others. These are warnings
        // because both searches met the right waypoint first; a change to the links could alter
        // that order.
        for (const int Other : Graph->GetPlaceMates(End.Waypoint))
        {
            if (Other != End.Waypoint && Graph->IsAtLocation(Other, Location))
            {
                Sink.Add(ESeverity::Warning, End.Value->Where, Principal.Name,
                         "waypoint " + QuoteName(NameOf(Other)) + " stands at the exact location " +
                             Describe(Location) + " of " + End.Property + " " +
                             QuoteName(NameOf(End.Waypoint)) +
                             ", expected no other waypoint there: the patrol of " + Principal.Name +
                             " works as linked now, but a search that meets " + QuoteName(NameOf(Other)) +
                             " first stops there and finds no route");
            }
        }
    }

    void CheckWayOut(const FActorDesc& Principal, const FPatrolEnd& End)
    {
        // The order of the two tests matters: the waypoint is entered in WarnedDeadEnds only once
        // it is known to have no links. A failed insert means that an earlier principal or end has
        // already brought up the warning, so a shared dead end is reported once, with the first
        // principal that uses it.
        if (Graph->CountLinks(End.Waypoint) != 0 || !WarnedDeadEnds.insert(End.Waypoint).second)
        {
            return;
        }
        const FWaypoint& Waypoint = Graph->GetWaypoints()[static_cast<size_t>(End.Waypoint)];
        // A list that is present is itself the place to mend; without one, the waypoint's name is
        // the nearest place to point at.
        const FLevelSourceRef Where =
            Waypoint.LinksValue ? Waypoint.LinksValue->Where : Waypoint.Actor->NameWhere;
        Sink.Add(ESeverity::Warning, Where, Waypoint.Actor->Name,
                 "found no links out of waypoint " + QuoteName(Waypoint.Actor->Name) +
                     ", expected at least one: principal " + QuoteName(Principal.Name) +
                     " must leave it (it is its " + End.Property + ")");
    }

    const FLevelDesc& Level;
    FLevelClassResolver Classes;
    // Tells the graph which actors are waypoints.
    const UClass* WaypointClass;
    // May be null, which RunGameplay tests before using it.
    const UClass* PrincipalClass;
    /// Built for the gameplay checks only: the checks that decide whether a level loads need no graph.
    std::optional<FWaypointGraph> Graph;
    FDiagnosticSink& Sink;
    // Indices into Graph of the waypoints CheckWayOut has already warned about.
    std::set<int> WarnedDeadEnds;
    /// Actors to which the script gives a Player; the views point into the level's script.
    std::unordered_set<std::string_view> ScriptedPlayers;
};
} // namespace

// Builds no waypoint graph, so this check does not depend on the level's links.
void CheckLevelLoads(const FLevelDesc& Level, FDiagnosticSink& Sink)
{
    FLevelChecker(Level, Sink).RunLoads();
}

// Does not validate the level first. A patrol end naming something that is not a waypoint is
// dropped silently here, so the loading check is needed beside it for a complete report.
void CheckLevelGameplay(const FLevelDesc& Level, FDiagnosticSink& Sink)
{
    FLevelChecker(Level, Sink).RunGameplay();
}

// Errors from the first pass do not stop the second: a broken level still gets its gameplay
// findings, after the loading ones.
void CheckLevel(const FLevelDesc& Level, FDiagnosticSink& Sink)
{
    FLevelChecker Checker(Level, Sink);
    Checker.RunLoads();
    Checker.RunGameplay();
}

// Gathers the findings into a list for callers without a sink of their own. The second argument
// inside the lambda selects the overload above, so this does not call itself.
std::vector<FLevelDiagnostic> CheckLevel(const FLevelDesc& Level)
{
    return CollectDiagnostics(Level.File, [&Level](FDiagnosticSink& Sink) { CheckLevel(Level, Sink); });
}
