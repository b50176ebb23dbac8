/*
 * Turns the text of a level file into an FLevelDesc with a sorted list of faults and an exit code.
 * ReadLevelFile loads the text and hands it to ReadLevelText, which parses it, reports numbers too
 * large to hold, and then runs FLevelRootReader over the document: settings, content, actors,
 * script. One FLevelReadContext carries the level being filled, the sink and the current actor's
 * name through these steps. Reading goes on past a faulty value, so one run gathers many faults
 * and the level may end up partly filled. Property values are moved out of the parsed document, so
 * whatever needs them there must run earlier.
 */
#include "sim/level/LevelReader.h"

#include "sim/io/ReadFile.h"
#include "sim/level/LevelReadContext.h"
#include "sim/level/NameTable.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace
{
// FSpawnedLevel lists the player's pawn under this name beside the placed actors, so a placed
// actor may not take it.
constexpr const char* PlayerName = "player";

/// The pointer of the value at each offset (ascending, as findings come), in one pass over the places.
std::vector<std::string> PointersAtOffsets(const FJsonDocument& Document,
                                           const std::vector<FJsonParseError>& At)
{
    // Both lists ascend by offset, so a single cursor, Next, moves through the findings while the
    // places go by. With findings at 10 and 25 and values at 0, 10, 20 and 25, the place at 10
    // takes the first finding and the place at 25 the second.
    std::vector<std::string> Pointers(At.size());
    size_t Next = 0;
    for (size_t Index = 0; Index < Document.PlaceCount() && Next < At.size(); ++Index)
    {
        const FJsonPlace Place = Document.PlaceAt(Index);
        // A finding that lies before this place matched no value; it is passed over with an empty
        // pointer, so that it cannot hold up the findings after it.
        for (; Next < At.size() && At[Next].Pos.Offset <= Place.Place.Value.Offset; ++Next)
        {
            if (At[Next].Pos.Offset == Place.Place.Value.Offset)
            {
                Pointers[Next] = Place.Pointer;
            }
        }
    }
    return Pointers;
}

std::string LineColumn(const FSourcePos& Pos)
{
    return std::to_string(Pos.Line) + ':' + std::to_string(Pos.Column);
}

/// Takes the values out of Object (moving them, so that a large level's values are not copied), each with
/// its places.
void ReadProperties(FLevelReadContext& Context, nlohmann::json& Object, const std::string& Pointer,
                    std::vector<FPropertyValueDesc>& Out)
{
    Out.reserve(Object.size());
    // Only the values are moved. The keys are copied and stay in Object, where each moved value is
    // left null.
    for (auto& [Key, Value] : Object.get_ref<nlohmann::json::object_t&>())
    {
        std::string ValuePointer = JsonPointerAppend(Pointer, Key);
        FLevelSourceRef Where = Context.Ref(ValuePointer);
        Out.push_back({Key, std::move(Value), std::move(Where), Context.KeyRef(std::move(ValuePointer))});
    }
}

/// Object's member Key, which the reader found.
nlohmann::json& MemberOf(nlohmann::json& Object, const char* Key)
{
    // Context.Member gives a const pointer, but ReadProperties must move values out, hence this
    // second lookup. The key has to be present, because an end iterator must not be dereferenced.
    return *Object.find(Key);
}

/// "/Game/Folder/Asset.Asset_C": a package path and an object name; "/Script/" packages are native.
bool IsContentPath(const std::string& Path)
{
    // The last dot parts package from object, and there must be a character on both sides of it,
    // not counting the leading slash: "/A.B" has its dot at 2 and passes, "/.B" has it at 1 and
    // fails, "/A." has nothing after it and fails. The rfind from position 0 tests only the start
    // of the path.
    const size_t Dot = Path.rfind('.');
    return Path.size() > 1 && Path[0] == '/' && Dot != std::string::npos && Dot > 1 &&
           Dot + 1 < Path.size() && Path.rfind("/Script/", 0) != 0;
}

// Walks the root object once and fills the context's level. An instance serves one document: its
// tables of names and paths build up during the walk and hold views into that document, which must
// outlive them.
class FLevelRootReader
{
public:
    explicit FLevelRootReader(FLevelReadContext& InContext) : Context(InContext), Level(InContext.GetLevel())
    {
    }

    /// Takes the actors' and content's property values out of Root.
    void Read(nlohmann::json& Root)
    {
        if (!Context.ReadObject(Root, "", "an object holding the level (its \"actors\" and more)"))
        {
            return;
        }
        // "$schema" names the schema an editor checks the file against (`skarnet schema`).
        Context.CheckKeys(Root, "",
                          {"$schema", "name", "gameMode", "step", "seconds", "content", "actors", "script"});
        ReadSettings(Root);
        if (Context.Member(Root, "", "content", false, ""))
        {
            ReadContentList(MemberOf(Root, "content"));
            // Runs once ReadContentList has pushed its last entry; nothing later in the walk adds
            // to Level.Content.
            Level.IndexContent();
        }
        if (Context.Member(Root, "", "actors", true, "the level's actors (an array)"))
        {
            ReadActorList(MemberOf(Root, "actors"));
        }
        if (const auto* Script = Context.Member(Root, "", "script", false, ""))
        {
            ReadLevelScript(Context, *Script, "/script");
        }
    }

private:
    void ReadSettings(const nlohmann::json& Root)
    {
        if (const auto* Schema = Context.Member(Root, "", "$schema", false, ""))
        {
            // The read is made for its fault alone; the text is dropped.
            std::string Ignored;
            Context.ReadString(*Schema, "/$schema", "the address of the level schema (a string)", Ignored);
        }
        if (const auto* Name = Context.Member(Root, "", "name", false, ""))
        {
            Context.ReadString(*Name, "/name", "the level's name (a string)", Level.Name);
        }
        if (const auto* Mode = Context.Member(Root, "", "gameMode", false, ""))
        {
            Context.ReadName(*Mode, "/gameMode", "a game mode's class name or content path", Level.GameMode);
            Level.GameModeWhere = Context.Ref("/gameMode");
        }
        const auto* Step = Context.Member(Root, "", "step", false, "");
        // Without a "step" key, the default already in Level.Step stands and counts as good.
        bool bStep =
            !Step || Context.ReadFloat(*Step, "/step", "the frame step in seconds (a number)", Level.Step);
        // The range is written negated so that a NaN, which fails both comparisons, would be
        // rejected too.
        if (Step && bStep && !(Level.Step > 0.0f && Level.Step <= LevelMaxStep))
        {
            Context.Fault("/step", "found " + DescribeJsonValue(*Step) +
                                       ", expected a frame step in seconds greater than 0 and at most 1");
            bStep = false;
        }
        const auto* Seconds = Context.Member(Root, "", "seconds", false, "");
        // Without a play time from the file there are no frames to count, so the check at the end
        // is skipped.
        if (!Seconds ||
            !Context.ReadFloat(*Seconds, "/seconds", "the play time in seconds (a number)", Level.Seconds))
        {
            return;
        }
        if (!(Level.Seconds > 0.0f && Level.Seconds <= LevelMaxSeconds))
        {
            Context.Fault("/seconds", "found " + DescribeJsonValue(*Seconds) +
                                          ", expected a play time in seconds greater than 0 and at most 1e7 "
                                          "(the longest game time the world plays)");
            return;
        }
        // In the decimals written, as play counts them.
        const double WrittenStep = Step ? Step->get<double>() : static_cast<double>(Level.Step);
        // Doubles keep the count true to the file: 1 s at 0.01 gives 100 frames, while 0.01 as a
        // float is about 0.0099999998 and would round up to 101. A last partial frame counts as a
        // whole one, so 1 s at 0.3 gives 4.
        const double Frames = std::ceil(Seconds->get<double>() / WrittenStep);
        // A step rejected by its range gets no second fault here. As an example of too many
        // frames, 1e7 s at 0.001 s makes 1e10.
        if (bStep && Frames > static_cast<double>(LevelMaxFrames))
        {
            // Even a step near 1.4e-45, about the smallest float above 0, with 1e7 s gives a frame
            // count of 52 digits and a text of about 90 characters, which fits. A longer text
            // would be cut by snprintf.
            char Count[96];
            std::snprintf(Count, sizeof(Count), " s at a step of %g s: %.0f frames", WrittenStep, Frames);
            Context.Fault("/seconds", "found " + DescribeJsonValue(*Seconds) + Count +
                                          ", expected at most 2147483648 frames (2^31) in a play");
        }
    }

    void ReadContentList(nlohmann::json& List)
    {
        if (!Context.ReadArray(List, "/content", "the level's content classes (an array)"))
        {
            return;
        }
        for (size_t Index = 0; Index < List.size(); ++Index)
        {
            ReadContent(List[Index], JsonPointerAppend("/content", Index));
        }
    }

    void ReadContent(nlohmann::json& Entry, const std::string& Pointer)
    {
        if (!Context.ReadObject(Entry, Pointer, "a content class: an object with \"path\" and \"parent\""))
        {
            return;
        }
        Context.CheckKeys(Entry, Pointer, {"path", "parent", "behavior", "settings", "defaults"});
        FContentDesc Content;
        Content.Where = Context.Ref(Pointer);
        ReadContentPath(Entry, Pointer, Content);
        // Taken before the member is looked up, so that a missing "parent" still leaves a place to
        // point at, that of the enclosing entry.
        Content.ParentWhere = Context.Ref(JsonPointerAppend(Pointer, "parent"));
        if (const auto* Parent = Context.Member(Entry, Pointer, "parent", true,
                                                "the parent class (a class name or content path)"))
        {
            Context.ReadName(*Parent, Content.ParentWhere.Pointer,
                             "the parent class (a class name or content path)", Content.Parent);
        }
        Content.BehaviorWhere = Context.Ref(JsonPointerAppend(Pointer, "behavior"));
        if (const auto* Behavior = Context.Member(Entry, Pointer, "behavior", false, ""))
        {
            Context.ReadString(*Behavior, Content.BehaviorWhere.Pointer, "the name of a graph (a string)",
                               Content.Behavior);
        }
        const std::string SettingsPointer = JsonPointerAppend(Pointer, "settings");
        const auto* Settings = Context.Member(Entry, Pointer, "settings", false, "");
        if (Settings && Context.ReadObject(*Settings, SettingsPointer, "the graph's settings (an object)"))
        {
            // Copied, so the document keeps the settings, unlike the defaults below, whose values
            // are moved out.
            Content.Settings = *Settings;
        }
        const std::string DefaultsPointer = JsonPointerAppend(Pointer, "defaults");
        const auto* Defaults = Context.Member(Entry, Pointer, "defaults", false, "");
        if (Defaults && Context.ReadObject(*Defaults, DefaultsPointer, "class default values (an object)"))
        {
            ReadProperties(Context, MemberOf(Entry, "defaults"), DefaultsPointer, Content.Defaults);
        }
        // Added even when a member was faulty, with whatever could be read; only an entry that is
        // not an object is left out.
        Level.Content.push_back(std::move(Content));
    }

    void ReadContentPath(const nlohmann::json& Entry, const std::string& Pointer, FContentDesc& Content)
    {
        constexpr const char* Expected = "a content path \"/Game/Folder/Asset.Asset_C\"";
        Content.PathWhere = Context.Ref(JsonPointerAppend(Pointer, "path"));
        const auto* Path = Context.Member(Entry, Pointer, "path", true, Expected);
        if (!Path || !Context.ReadName(*Path, Content.PathWhere.Pointer, Expected, Content.Path))
        {
            return;
        }
        if (!IsContentPath(Content.Path))
        {
            Context.Fault(Content.PathWhere, "found " + DescribeJsonValue(*Path) + ", expected " + Expected);
            return;
        }
        // The key views the document's string and not Content.Path, because Content is moved into
        // Level.Content later and the characters of a short string move with it. Paths in the
        // document stay put, since only the values inside "defaults" and "properties" are moved.
        const auto [It, bNew] =
            ContentPaths.emplace(Path->get_ref<const std::string&>(), Content.PathWhere.Pos);
        if (!bNew)
        {
            // emplace leaves an existing entry as it is, so a third use of a path also names the
            // first place, not the second.
            Context.Fault(Content.PathWhere, "found " + DescribeJsonValue(*Path) +
                                                 " again, expected each content path once (the first is at " +
                                                 LineColumn(It->second) + ")");
        }
    }

    void ReadActorList(nlohmann::json& List)
    {
        if (!Context.ReadArray(List, "/actors", "the level's actors (an array)"))
        {
            return;
        }
        Level.Actors.reserve(List.size());
        ActorNames.Reserve(List.size());
        ActorNamePlaces.reserve(List.size());
        for (size_t Index = 0; Index < List.size(); ++Index)
        {
            ReadActor(List[Index], JsonPointerAppend("/actors", Index));
            // Faults in the next entry that come before its name is read must not carry this
            // actor's name.
            Context.SetActor("");
        }
    }

    void ReadActor(nlohmann::json& Entry, const std::string& Pointer)
    {
        if (!Context.ReadObject(Entry, Pointer,
                                "an actor: an object with \"name\", \"class\" and \"location\""))
        {
            return;
        }
        FActorDesc Actor;
        Actor.Where = Context.Ref(Pointer);
        // Comes before the other members so that SetActor has taken effect when unknown keys, the
        // class or the location are reported.
        ReadActorName(Entry, Pointer, Actor);
        Context.CheckKeys(Entry, Pointer, {"name", "class", "location", "rotation", "properties"});
        constexpr const char* ClassExpected = "the actor's class (a class name or content path)";
        Actor.ClassWhere = Context.Ref(JsonPointerAppend(Pointer, "class"));
        if (const auto* Class = Context.Member(Entry, Pointer, "class", true, ClassExpected))
        {
            Context.ReadName(*Class, Actor.ClassWhere.Pointer, ClassExpected, Actor.Class);
        }
        ReadActorPlace(Entry, Pointer, Actor);
        Actor.PropertiesWhere = Context.Ref(JsonPointerAppend(Pointer, "properties"));
        const auto* Properties = Context.Member(Entry, Pointer, "properties", false, "");
        if (Properties && Context.ReadObject(*Properties, Actor.PropertiesWhere.Pointer,
                                             "the actor's properties (an object of names and values)"))
        {
            ReadProperties(Context, MemberOf(Entry, "properties"), Actor.PropertiesWhere.Pointer,
                           Actor.Properties);
        }
        // An actor with a faulty or repeated name is added as well, so names in Level.Actors are
        // not unique when faults were reported.
        Level.Actors.push_back(std::move(Actor));
    }

    void ReadActorName(const nlohmann::json& Entry, const std::string& Pointer, FActorDesc& Actor)
    {
        constexpr const char* Expected = "the actor's name (a non-empty string)";
        Actor.NameWhere = Context.Ref(JsonPointerAppend(Pointer, "name"));
        const auto* Name = Context.Member(Entry, Pointer, "name", true, Expected);
        if (!Name || !Context.ReadName(*Name, Actor.NameWhere.Pointer, Expected, Actor.Name))
        {
            return;
        }
        // The reserved name stays in Actor.Name, but it is neither entered in the table nor made
        // the current actor.
        if (Actor.Name == PlayerName)
        {
            Context.Fault(Actor.NameWhere,
                          "found \"player\", expected another name (\"player\" is the player's "
                          "pawn, which the game mode spawns)");
            return;
        }
        Context.SetActor(Actor.Name);
        // Next is the number a new name would get. For "A", "B", "A" the first two get 0 and 1;
        // the third offers 2 but gets 0 back, which marks it as a repeat and finds the first place
        // in ActorNamePlaces[0].
        const auto Next = static_cast<uint32_t>(ActorNamePlaces.size());
        const uint32_t First = ActorNames.Add(Name->get_ref<const std::string&>(), Next);
        if (First == Next)
        {
            ActorNamePlaces.push_back(Actor.NameWhere.Pos);
            return;
        }
        Context.Fault(Actor.NameWhere, "found " + DescribeJsonValue(*Name) +
                                           " again, expected each actor name once (the first is at " +
                                           LineColumn(ActorNamePlaces[First]) + ")");
    }

    void ReadActorPlace(const nlohmann::json& Entry, const std::string& Pointer, FActorDesc& Actor)
    {
        constexpr const char* LocationExpected =
            "the actor's location [X, Y, Z] (three numbers, world units)";
        constexpr const char* RotationExpected =
            "the actor's rotation [pitch, yaw, roll] (three numbers, degrees)";
        Actor.LocationWhere = Context.Ref(JsonPointerAppend(Pointer, "location"));
        // Shared by both reads, and used only after a ReadTriple that succeeded, so a faulty
        // rotation cannot pick up the location's numbers.
        float Triple[3] = {};
        const auto* Location = Context.Member(Entry, Pointer, "location", true, LocationExpected);
        if (Location && Context.ReadTriple(*Location, Actor.LocationWhere.Pointer, LocationExpected, Triple))
        {
            Actor.Location = FVector(Triple[0], Triple[1], Triple[2]);
        }
        const std::string RotationPointer = JsonPointerAppend(Pointer, "rotation");
        const auto* Rotation = Context.Member(Entry, Pointer, "rotation", false, "");
        if (Rotation && Context.ReadTriple(*Rotation, RotationPointer, RotationExpected, Triple))
        {
            Actor.Rotation = FRotator(Triple[0], Triple[1], Triple[2]);
        }
    }

    FLevelReadContext& Context;
    FLevelDesc& Level;
    /// The first place of each name and path, by views of the document's own strings.
    FNameTable ActorNames;
    // Indexed by the number ActorNames gives a name. It grows only for a new name, so its size is
    // the next free number.
    std::vector<FSourcePos> ActorNamePlaces;
    std::unordered_map<std::string_view, FSourcePos> ContentPaths;
};

} // namespace

FLevelReadResult ReadLevelText(std::string_view Text, const std::string& FileName)
{
    FLevelReadResult Result;
    Result.Level.File = FileName;
    FDiagnosticSink Sink(FileName);
    // A number beyond a double's range is no reason to stop: each is reported with its JSON path, and
    // the rest of the level still gets read. The sink shows no more than the first MaxLevelDiagnostics + 1.
    FJsonNumberFindings BeyondDouble;
    BeyondDouble.MaxKept = MaxLevelDiagnostics + 1;
    auto Parse = ParseJsonWithPositions(Text, BeyondDouble);
    if (const auto* Error = std::get_if<FJsonParseError>(&Parse))
    {
        // Without a document there are no paths to give.
        for (const FJsonParseError& Number : BeyondDouble.Kept)
        {
            Sink.Error({Number.Pos, ""}, "", Number.Message);
        }
        Sink.Error({Error->Pos, ""}, "", Error->Message);
    }
    else
    {
        // The level shares ownership, so the document lives on after this function, while Context,
        // which only refers to it, does not.
        auto Document = std::make_shared<FJsonDocument>(std::move(std::get<FJsonDocument>(Parse)));
        Result.Level.Document = Document;
        FLevelReadContext Context(*Document, Result.Level, Sink);
        const std::vector<std::string> Pointers = PointersAtOffsets(*Document, BeyondDouble.Kept);
        for (size_t Index = 0; Index < Pointers.size(); ++Index)
        {
            // Marked before the later passes, which can learn from IsNotFinite that this number
            // already has its fault.
            Context.MarkNotFinite(Pointers[Index]);
            Context.SetActor(ActorNamedAt(Document->Root(), Pointers[Index]));
            Context.Fault(FLevelSourceRef{BeyondDouble.Kept[Index].Pos, Pointers[Index]},
                          BeyondDouble.Kept[Index].Message);
        }
        // Has to run before FLevelRootReader, which moves the property values out: afterwards the
        // document holds nulls in their place, and numbers there would go unseen.
        ReportNumbersBeyondFloat(Context, Text, Document->Root(), "");
        Context.SetActor("");
        FLevelRootReader(Context).Read(Document->Root());
        // Also false for a level without faults, since it takes at least one error.
        Result.bOnlyUnknownKeys = Sink.HasErrors() && !Context.HasFaultsBesidesUnknownKeys();
    }
    Result.Diagnostics = Sink.Sorted();
    Result.ExitCode = Sink.HasErrors() ? Skarnet::ExitDataError : Skarnet::ExitOk;
    Result.Text = Text;
    return Result;
}

FLevelReadResult ReadLevelFile(const std::string& Path)
{
    std::string Text;
    std::string Reason;
    if (ReadWholeFile(Path, Text, Reason) == EReadResult::Ok)
    {
        return ReadLevelText(Text, Path);
    }
    // Nothing was parsed, so the level carries just its file name, and the reason for the failure
    // is the only fault.
    FLevelReadResult Result;
    Result.Level.File = Path;
    FDiagnosticSink Sink(Path);
    Sink.Error({FSourcePos{0, 1, 0}, ""}, "", Reason);
    Result.Diagnostics = Sink.Sorted();
    Result.ExitCode = Skarnet::ExitNoInput;
    return Result;
}
