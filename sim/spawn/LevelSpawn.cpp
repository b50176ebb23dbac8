/*
 * Registers a level's content classes, then spawns its game mode and actors and writes their
 * properties through reflection. Spawning makes two passes over the actors, first placing them and
 * then setting values, so a value can name an actor that comes later in the file. Values that name
 * the player wait in PlayerValues, because the pawn may not exist yet; BindPlayerPawn writes them
 * once play has begun. FSpawnedNames resolves names for these writes, and ActorsByName and
 * NamesByActor are kept in step, with the tracker removing an actor from both when it is
 * destroyed.
 */
#include "sim/spawn/LevelSpawn.h"

#include "engine/gameplay/GameMode.h"
#include "engine/gameplay/PlayerController.h"
#include "engine/runtime/ConstructorHelpers.h"
#include "engine/runtime/ContentRegistry.h"
#include "engine/world/World.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/level/NameTable.h"
#include "sim/spawn/ContentGraph.h"
#include "sim/spawn/LevelValues.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr const char* PlayerName = "player";

/// The actors placed so far by their level names (views of the level's names), as ActorsByName holds
/// them while the level spawns, for lookups that cost no string compares down a tree.
class FPlacedActors
{
public:
    void Reserve(size_t Count)
    {
        ByName.Reserve(Count);
        Names.reserve(Count);
        Actors.reserve(Count);
    }
    /// A name placed before now stands for Actor.
    void Place(std::string_view Name, AActor* Actor)
    {
        // Add is offered the next free index and gives back the one the name has. An answer equal
        // to Actors.size() therefore means a new name, and Names and Actors must grow together to
        // keep the indexes right.
        const uint32_t Index = ByName.Add(Name, static_cast<uint32_t>(Actors.size()));
        if (Index == Actors.size())
        {
            Names.push_back(Name);
            Actors.push_back(Actor);
        }
        else
        {
            Actors[Index] = Actor;
        }
    }
    /// nullptr when no actor was placed under Name.
    AActor* Find(std::string_view Name) const
    {
        const uint32_t Index = ByName.Find(Name);
        return Index == FNameTable::NoIndex ? nullptr : Actors[Index];
    }
    /// Each name with the actor it stands for, in name order: a map given its keys in order takes each at
    /// its end, where one given them in file order walks down its tree for each.
    void AddInNameOrder(std::map<std::string, AActor*>& Map) const
    {
        // Sorted by each name's first bytes, as a number that orders as they do, and by the whole name
        // only where those are alike: most compares then look at no name.
        struct FSortKey
        {
            uint64_t Head;
            uint32_t Index;
        };
        std::vector<FSortKey> Order(Names.size());
        for (size_t Index = 0; Index < Order.size(); ++Index)
        {
            uint64_t Head = 0;
            for (size_t Byte = 0; Byte < sizeof(Head); ++Byte)
            {
                const auto C =
                    Byte < Names[Index].size() ? static_cast<unsigned char>(Names[Index][Byte]) : 0u;
                // The first byte ends up highest and short names are filled with zeros: "ab" gives
                // 0x6162000000000000, which sorts before "b" at 0x6200000000000000. The cast to
                // unsigned char keeps bytes from 0x80 up above ASCII, the order std::string
                // compares in.
                Head = Head << 8 | C;
            }
            Order[Index] = {Head, static_cast<uint32_t>(Index)};
        }
        std::sort(Order.begin(), Order.end(),
                  [this](const FSortKey& A, const FSortKey& B)
                  { return A.Head != B.Head ? A.Head < B.Head : Names[A.Index] < Names[B.Index]; });
        for (const FSortKey& Key : Order)
        {
            // The end hint makes each insert cheap when the keys ascend; a name that is already in
            // Map gets its actor replaced.
            Map.insert_or_assign(Map.end(), std::string(Names[Key.Index]), Actors[Key.Index]);
        }
    }

private:
    FNameTable ByName;
    std::vector<std::string_view> Names;
    std::vector<AActor*> Actors;
};

/// Names resolve at the time of the write; "player" is the player's pawn then. Without a level, as
/// for class defaults, values name no actors.
class FSpawnedNames final : public FLevelValueNames
{
public:
    /// Placed: the level's actors by name while it spawns, or nullptr to look them up in the level.
    explicit FSpawnedNames(const FSpawnedLevel* InLevel, const FPlacedActors* InPlaced = nullptr)
        : Level(InLevel), Placed(InPlaced)
    {
    }

    // FindActor dereferences Level, so it may be called only when this is true.
    bool AllowsActors() const override { return Level != nullptr; }

    FLevelReference FindActor(const std::string& Name) const override
    {
        FLevelReference Reference;
        // "player" is tested first, so it means the pawn even if a placed actor has that name.
        AActor* Actor = Name == PlayerName ? FindPlayerPawn(*Level) : FindPlaced(Name);
        Reference.bFound = Actor != nullptr;
        Reference.Class = FLevelClass::Of(Actor ? Actor->GetClass() : nullptr);
        Reference.Object = Actor;
        if (!Actor)
        {
            Reference.Why =
                Name == PlayerName ? "no player has a pawn" : "no actor is named \"" + Name + "\"";
        }
        return Reference;
    }

    FLevelReference FindClass(const std::string& Name) const override
    {
        FLevelReference Reference;
        UClass* Class = StaticLoadClass(nullptr, nullptr, FString(Name));
        Reference.bFound = Class != nullptr;
        Reference.Class = FLevelClass::Of(Class);
        Reference.Object = Class;
        if (!Class)
        {
            Reference.Why = "no class of that name can be loaded";
        }
        return Reference;
    }

private:
    AActor* FindPlaced(const std::string& Name) const
    {
        if (Placed)
        {
            return Placed->Find(Name);
        }
        // Without Placed, the level's map answers, which BindPlayerPawn and the tracker keep up to
        // date during play.
        const auto It = Level->ActorsByName.find(Name);
        return It == Level->ActorsByName.end() ? nullptr : It->second;
    }

    const FSpawnedLevel* Level;
    const FPlacedActors* Placed;
};

/// Writes Value through ConvertLevelValue; OutError: its first fault, with the element it concerns.
bool WriteValue(const FProperty& Property, void* Dest, const nlohmann::json& Value,
                const FLevelValueNames& Names, std::string& OutError)
{
    std::vector<FLevelValueFault> Faults;
    if (ConvertLevelValue(Property, Value, "", Names, Dest, Faults))
    {
        return true;
    }
    // A failed conversion must leave at least one fault, as front() needs one.
    const FLevelValueFault& First = Faults.front();
    OutError = WithHint(First.Message, First.Hint);
    if (!First.Pointer.empty())
    {
        // substr(1) drops the pointer's leading slash, so "/2" is shown as "(element 2)".
        OutError += " (element " + First.Pointer.substr(1) + ")";
    }
    return false;
}

// Looks through nested arrays, so ["Door", ["player"]] counts; strings inside JSON objects are not
// looked at.
bool NamesPlayer(const nlohmann::json& Value)
{
    if (Value.is_array())
    {
        for (const nlohmann::json& Element : Value)
        {
            if (NamesPlayer(Element))
            {
                return true;
            }
        }
        return false;
    }
    return Value.is_string() && Value.get_ref<const std::string&>() == PlayerName;
}

// Puts null where "player" stood and keeps each other element in its position: ["player", "Door"]
// becomes [null, "Door"], and a lone "player" becomes null.
nlohmann::json WithoutPlayer(const nlohmann::json& Value)
{
    if (Value.is_array())
    {
        nlohmann::json Copy = nlohmann::json::array();
        for (const nlohmann::json& Element : Value)
        {
            Copy.push_back(WithoutPlayer(Element));
        }
        return Copy;
    }
    return NamesPlayer(Value) ? nlohmann::json() : Value;
}

void ApplyContentDefault(UObject* Object, const std::string& ContentPath, const FPropertyValueDesc& Default)
{
    const FProperty* Property = Object->GetClass()->FindPropertyByName(Default.Name);
    // Error starts as the message for an unknown property, the case in which WriteValue is not
    // reached; a failed write replaces it with its own fault.
    std::string Error = "found unknown property \"" + Default.Name + "\"";
    if (!Property || !WriteValue(*Property, Property->ContainerPtrToValuePtr(Object), Default.Value,
                                 FSpawnedNames(nullptr), Error))
    {
        FDefaultPropertiesErrors::Log(FString(ContentPath + ": " + Default.Name + ": " + Error));
    }
}

void GiveSceneRoot(AActor& Actor, const FVector& Location, const FRotator& Rotation)
{
    if (Actor.GetRootComponent())
    {
        return;
    }
    auto* Root = NewObject<USceneComponent>(&Actor, USceneComponent::StaticClass(), "DefaultSceneRoot");
    Actor.SetRootComponent(Root);
    // The actor had no root component when it was spawned, so its place is set again now that
    // there is one to hold it.
    Actor.SetActorLocationAndRotation(Location, Rotation);
}

bool SetProperty(AActor* Actor, const FPropertyValueDesc& Value, const FSpawnedNames& Names,
                 std::string& OutError)
{
    // A null Actor takes the same path as an unknown property and ends in an error message, not in
    // a crash.
    const FProperty* Property = Actor ? Actor->GetClass()->FindPropertyByName(Value.Name) : nullptr;
    if (!Property)
    {
        OutError = "found unknown property \"" + Value.Name + "\", expected a property of " +
                   (Actor ? Actor->GetClass()->GetName().ToStd() : std::string("an actor"));
        return false;
    }
    return WriteValue(*Property, Property->ContainerPtrToValuePtr(Actor), Value.Value, Names, OutError);
}

// Carries one spawn from start to end. It holds references to the level, the result and the sink,
// and Placed holds views of the level's names, so these must stay in place while it runs.
class FLevelSpawner
{
public:
    FLevelSpawner(const FLevelDesc& InLevel, UWorld* InWorld, FSpawnedLevel& InOut, FDiagnosticSink& InErrors)
        : Level(InLevel), World(InWorld), Out(InOut), Errors(InErrors)
    {
    }

    // The game mode comes first, then the actors, then their properties. A failed actor does not
    // stop the others from being tried, so one run reports each of them, but any error in the
    // sink, even one from before the run, keeps the properties from being set.
    bool Run()
    {
        Out.World = World;
        if (!SetupGame())
        {
            return false;
        }
        Placed.Reserve(Level.Actors.size());
        for (const FActorDesc& Actor : Level.Actors)
        {
            SpawnActor(Actor);
        }
        // Done before the error check, so Out names the actors that were placed even when others
        // failed.
        Placed.AddInNameOrder(Out.ActorsByName);
        if (Errors.HasErrors())
        {
            return false;
        }
        for (const FActorDesc& Actor : Level.Actors)
        {
            SetProperties(Actor);
        }
        return !Errors.HasErrors();
    }

private:
    bool SetupGame()
    {
        const std::string Name = Level.GameMode.empty() ? DefaultLevelGameMode : Level.GameMode;
        UClass* ModeClass = StaticLoadClass(AGameMode::StaticClass(), nullptr, FString(Name));
        if (!ModeClass)
        {
            Errors.Error(Level.GameModeWhere, "",
                         "found \"" + Name +
                             "\", expected a game mode class that can be loaded (content must be registered "
                             "before the engine starts)");
            return false;
        }
        Out.GameMode = World->SetupGame(ModeClass);
        return Out.GameMode != nullptr;
    }

    void SpawnActor(const FActorDesc& Actor)
    {
        UClass* Class = StaticLoadClass(AActor::StaticClass(), nullptr, FString(Actor.Class));
        FActorSpawnParameters Parameters;
        Parameters.Name = Actor.Name;
        AActor* Spawned =
            Class ? World->SpawnActor(Class, Actor.Location, Actor.Rotation, Parameters) : nullptr;
        if (!Spawned)
        {
            Errors.Error(
                Actor.ClassWhere, Actor.Name,
                "found \"" + Actor.Class + "\", expected an actor class that can be " +
                    (Class ? "spawned" : "loaded (content must be registered before the engine starts)"));
            return;
        }
        GiveSceneRoot(*Spawned, Actor.Location, Actor.Rotation);
        Out.NamesByActor[Spawned] = Actor.Name;
        Placed.Place(Actor.Name, Spawned);
    }

    void SetProperties(const FActorDesc& Actor)
    {
        // Every actor was placed, or Run stopped before the properties.
        AActor* Spawned = Placed.Find(Actor.Name);
        const FSpawnedNames Names(&Out, &Placed);
        for (const FPropertyValueDesc& Value : Actor.Properties)
        {
            std::string Error;
            bool bSet = false;
            // With no pawn yet, the value is written with null in place of "player" and the full
            // value is queued. For ["player", "Door"] the property holds [null, Door] until
            // BindPlayerPawn writes the whole array again. Writing now also reports faults in the
            // other elements at once. If a pawn already exists, the value is written directly.
            if (NamesPlayer(Value.Value) && !FindPlayerPawn(Out))
            {
                FPropertyValueDesc Placeholder = Value;
                Placeholder.Value = WithoutPlayer(Value.Value);
                bSet = SetProperty(Spawned, Placeholder, Names, Error);
                Out.PlayerValues.push_back({Spawned, Value});
            }
            else
            {
                bSet = SetProperty(Spawned, Value, Names, Error);
            }
            if (!bSet)
            {
                Errors.Error(Value.Where, Actor.Name, Error);
            }
        }
    }

    const FLevelDesc& Level;
    UWorld* World;
    FSpawnedLevel& Out;
    FDiagnosticSink& Errors;
    FPlacedActors Placed;
};
} // namespace

void RegisterLevelContent(const FLevelDesc& Level)
{
    for (const FContentDesc& Content : Level.Content)
    {
        FContentClassDesc Desc;
        Desc.ObjectPath = Content.Path;
        Desc.ParentPath = Content.Parent;
        for (const FPropertyValueDesc& Default : Content.Defaults)
        {
            // Path and Default are captured by value, because the registry keeps this function
            // after the loop variables are gone.
            Desc.Defaults.push_back([Path = Content.Path, Default](UObject* Object)
                                    { ApplyContentDefault(Object, Path, Default); });
        }
        // A class without a graph of its own runs its parent's; with settings of its own, a graph of its
        // own is made from the parent's with them.
        FContentGraph Graph = ResolveContentGraph(Level, Content);
        // A class with its own behavior gets a script maker even if the graph is not found; one
        // with only settings gets it when a parent's graph was found. A child that sets just
        // SightRange to 1200 thus runs its parent's graph with 1200 in place of the parent's
        // value. With neither, MakeScript stays unset.
        if (!Content.Behavior.empty() || (!Content.Settings.empty() && Graph.Behavior))
        {
            Desc.MakeScript = [Behavior = std::move(Graph.Name), Settings = std::move(Graph.Settings)]()
            {
                // The graph is looked up by name again when the script is made; an unknown one, or
                // one without Make, gives a null script.
                const Content::FBehaviorInfo* Info = Content::FindBehavior(Behavior);
                return Info && Info->Make ? Info->Make(Settings) : std::unique_ptr<FClassScript>();
            };
        }
        FContentRegistry::Register(std::move(Desc));
    }
}

bool SpawnLevel(const FLevelDesc& Level, UWorld* World, FSpawnedLevel& Out, FDiagnosticSink& Errors)
{
    ValidateLevel(Level, Errors);
    // Errors that were in the sink before the call also stop the spawn.
    if (Errors.HasErrors())
    {
        return false;
    }
    return SpawnValidatedLevel(Level, World, Out, Errors);
}

bool SpawnValidatedLevel(const FLevelDesc& Level, UWorld* World, FSpawnedLevel& Out, FDiagnosticSink& Errors)
{
    return World && FLevelSpawner(Level, World, Out, Errors).Run();
}

APawn* FindPlayerPawn(const FSpawnedLevel& Level)
{
    if (!Level.GameMode)
    {
        return nullptr;
    }
    // Null controllers and those without a pawn are passed over, so the order of the controllers
    // decides which pawn is the player's.
    for (APlayerController* Controller : Level.GameMode->GetPlayerControllers())
    {
        if (Controller && Controller->GetPawn())
        {
            return Controller->GetPawn();
        }
    }
    return nullptr;
}

// Names the pawn first and then writes the queued values in full, over their placeholders. Without
// a pawn each queued value becomes an error, but with an empty queue the result is still true.
bool BindPlayerPawn(FSpawnedLevel& Level, FDiagnosticSink& Errors)
{
    APawn* Pawn = FindPlayerPawn(Level);
    if (Pawn)
    {
        Level.ActorsByName[PlayerName] = Pawn;
        Level.NamesByActor[Pawn] = PlayerName;
    }
    bool bAllSet = true;
    for (const FPendingPlayerValue& Pending : Level.PlayerValues)
    {
        // This text stands when there is no pawn; a failed write puts its own message in its
        // place.
        std::string Error = "found \"player\", expected the player's pawn (no player has one)";
        if (!Pawn || !SetPropertyFromLevelValue(Pending.Actor, Pending.Value, Level, Error))
        {
            Errors.Error(Pending.Value.Where, Level.NamesByActor[Pending.Actor], Error);
            bAllSet = false;
        }
    }
    // The queue is emptied even after failures, so a second call does not write or report the same
    // values again.
    Level.PlayerValues.clear();
    return bAllSet;
}

bool SetPropertyFromLevelValue(AActor* Actor, const FPropertyValueDesc& Value, const FSpawnedLevel& Level,
                               std::string& OutError)
{
    // No FPlacedActors is passed, so names are found in the level's maps as they are at this
    // moment.
    return SetProperty(Actor, Value, FSpawnedNames(&Level), OutError);
}

void FSpawnedLevelTracker::OnActorDestroyed(AActor& Actor, EDestroyCause)
{
    // Actors that are not in the map, such as those spawned during play, are ignored.
    const auto It = Level.NamesByActor.find(&Actor);
    if (It == Level.NamesByActor.end())
    {
        return;
    }
    // The name is read from It, so this erase must come before the one that removes It.
    Level.ActorsByName.erase(It->second);
    Level.NamesByActor.erase(It);
}
