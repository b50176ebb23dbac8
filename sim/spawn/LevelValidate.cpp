/*
 * Checks a level description as a whole before anything is spawned and sends what does not fit to
 * a diagnostic sink, leaving the level unchanged. The order of the steps matters: the game mode
 * comes first because it yields the player's pawn class, then the content classes, then a table
 * from actor name to class is filled. The actors, property changes and destructions are checked
 * last, since the names they use are looked up in that table. Values go through ConvertLevelValue
 * with no destination, so they meet the same rules here as when they are written.
 */
#include "sim/spawn/LevelSpawn.h"

#include "engine/gameplay/GameMode.h"
#include "engine/runtime/ContentRegistry.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/level/Diagnostics.h"
#include "sim/level/LevelReadContext.h"
#include "sim/spawn/LevelClasses.h"
#include "sim/spawn/LevelValues.h"

namespace
{
class FLevelValidator
{
public:
    FLevelValidator(const FLevelDesc& InLevel, FDiagnosticSink& InSink)
        : Level(InLevel), Classes(InLevel), Sink(InSink)
    {
    }

    void Run()
    {
        ValidateGameMode();
        for (const FContentDesc& Content : Level.Content)
        {
            ValidateContent(Content);
        }
        // One more than the actors, to leave room for "player".
        ActorClasses.Reserve(Level.Actors.size() + 1);
        for (const FActorDesc& Actor : Level.Actors)
        {
            // An actor whose class does not resolve is still added, with an invalid class.
            // References to it then count as found, and the bad class is reported once, by
            // ValidateActor, instead of at each use of the name.
            ActorClasses.Add(Actor.Name, Classes.Resolve(Actor.Class));
        }
        // Without a pawn class "player" stays out of the table, and script entries that name it
        // are reported. It is added after the level's actors, so an actor that is itself named
        // "player" keeps its own class.
        if (PlayerClass.IsValid())
        {
            ActorClasses.Add("player", PlayerClass);
        }
        for (const FActorDesc& Actor : Level.Actors)
        {
            ValidateActor(Actor);
        }
        for (const FPropertyScript& Change : Level.PropertyChanges)
        {
            ValidateChange(Change);
        }
        for (const FDestroyScript& Destruction : Level.Destructions)
        {
            // Only the name matters here: the class returned is dropped, so an actor of an unknown
            // class passes.
            FindScriptedActor(Destruction.Actor, Destruction.ActorWhere, " to destroy");
        }
    }

private:
    // Actor is "" when the fault belongs to no actor, as for the game mode or a content class.
    void UnknownClass(const FLevelSourceRef& Where, const std::string& Actor, const std::string& Name,
                      const std::string& Why, const char* Expected)
    {
        Sink.Error(Where, Actor, "found " + QuoteName(Name) + ", expected " + Expected + " (" + Why + ")",
                   DidYouMean(Classes.SuggestClass(Name)));
    }

    void ValidateGameMode()
    {
        // An empty name stands for the default mode. A fault in that default has no place of its
        // own in the source, so it is reported at the place of "/gameMode".
        const std::string Name = Level.GameMode.empty() ? DefaultLevelGameMode : Level.GameMode;
        const FLevelSourceRef Where =
            Level.GameMode.empty() ? Level.PlaceOf("/gameMode") : Level.GameModeWhere;
        std::string Why;
        const FLevelClass Mode = Classes.Resolve(Name, Why);
        if (!Mode.IsValid())
        {
            UnknownClass(Where, "", Name, Why, "a game mode class");
            return;
        }
        if (!Mode.IsChildOf(AGameMode::StaticClass()))
        {
            Sink.Error(Where, "",
                       "found " + QuoteName(Name) + ", a " + Mode.Describe() +
                           ", expected a game mode class");
            return;
        }
        // Reached only with a class that is a game mode. The early returns above leave PlayerClass
        // invalid, which Run takes as "there is no player to name".
        PlayerClass = Classes.ResolvePlayerPawnClass(Name);
    }

    void ValidateContent(const FContentDesc& Content)
    {
        std::string Why;
        // A content class with an unknown parent gets this one fault. Its graph and defaults are
        // skipped, as both are checked against a class that builds on that parent.
        if (!Classes.Resolve(Content.Parent, Why).IsValid())
        {
            UnknownClass(Content.ParentWhere, "", Content.Parent, Why, "a parent class");
            return;
        }
        const FLevelClass Class = Classes.Resolve(Content.Path);
        ValidateBehavior(Content, Class);
        for (const FPropertyValueDesc& Default : Content.Defaults)
        {
            ValidateProperty(Class, Default, ELevelValueUse::ClassDefaults, "");
        }
    }

    void ValidateBehavior(const FContentDesc& Content, const FLevelClass& Class)
    {
        if (Content.Behavior.empty())
        {
            return;
        }
        const Content::FBehaviorInfo* Behavior = Content::FindBehavior(Content.Behavior);
        if (!Behavior)
        {
            std::string Known;
            // Known is a comma-separated list. It stays empty when no graph is registered, and the
            // message below then says so instead of ending in an empty list.
            for (const std::string& Name : Content::GetBehaviorNames())
            {
                Known += (Known.empty() ? "" : ", ") + QuoteName(Name);
            }
            Sink.Error(Content.BehaviorWhere, "",
                       "found " + QuoteName(Content.Behavior) + ", expected the name of a graph (" +
                           (Known.empty() ? std::string("none is registered") : "one of " + Known) + ")");
            return;
        }
        // An empty RequiredParent means that the graph runs on a class of any kind, so nothing is
        // looked up or compared.
        const UClass* Required =
            Behavior->RequiredParent.empty() ? nullptr : FindNativeClass(Behavior->RequiredParent);
        if (!Behavior->RequiredParent.empty() && !Class.IsChildOf(Required))
        {
            Sink.Error(Content.BehaviorWhere, "",
                       "found graph " + QuoteName(Content.Behavior) + " on a " +
                           Class.Native->GetName().ToStd() + ", expected it on a class deriving from " +
                           Behavior->RequiredParent);
        }
    }

    void ValidateActor(const FActorDesc& Actor)
    {
        std::string Why;
        const FLevelClass Class = Classes.Resolve(Actor.Class, Why);
        if (!Class.IsValid())
        {
            UnknownClass(Actor.ClassWhere, Actor.Name, Actor.Class, Why, "a placeable actor class");
            return;
        }
        // An empty answer means placeable. Otherwise the actor gets this single fault and its
        // properties are not looked at.
        if (const std::string NotPlaceable = WhyNotPlaceable(Class); !NotPlaceable.empty())
        {
            Sink.Error(Actor.ClassWhere, Actor.Name,
                       "found " + QuoteName(Actor.Class) + ", expected a placeable actor class (it is " +
                           NotPlaceable + ")");
            return;
        }
        for (const FPropertyValueDesc& Property : Actor.Properties)
        {
            ValidateProperty(Class, Property, ELevelValueUse::Instance, Actor.Name);
        }
    }

    /// The class of the actor a script entry names, or nullptr (reported) when there is no such actor.
    /// Purpose ends the expected text: "" or " to destroy".
    const FLevelClass* FindScriptedActor(const std::string& Actor, const FLevelSourceRef& Where,
                                         const char* Purpose)
    {
        // The pointer leads into the table's own storage. It holds because Run adds the last name
        // before the first call of this method.
        if (const FLevelClass* Class = ActorClasses.Find(Actor))
        {
            return Class;
        }
        Sink.Error(Where, "",
                   "found " + QuoteName(Actor) +
                       ", expected the name of an actor of the level or \"player\"" + Purpose,
                   DidYouMean(NearestName(Actor, ActorClasses.SortedNames())));
        return nullptr;
    }

    void ValidateChange(const FPropertyScript& Change)
    {
        const FLevelClass* Class = FindScriptedActor(Change.Actor, Change.ActorWhere, "");
        // Both failures are reported elsewhere: a missing actor by FindScriptedActor, an unknown
        // class by ValidateActor. The class must be valid to go on, because ValidateProperty reads
        // its Native class.
        if (Class && Class->IsValid())
        {
            ValidateProperty(*Class, Change.Property, ELevelValueUse::Script, Change.Actor);
        }
    }

    // Three gates in turn: the property exists, this use may set it, and the value fits. The first
    // two stop at one fault, while the value can yield several, one for each bad element or
    // component.
    void ValidateProperty(const FLevelClass& Class, const FPropertyValueDesc& Value, ELevelValueUse Use,
                          const std::string& Actor)
    {
        const FProperty* Property = Class.Native->FindPropertyByName(Value.Name);
        if (!Property)
        {
            Sink.Error(Value.NameWhere, Actor,
                       "found unknown property " + QuoteName(Value.Name) + ", expected a property of " +
                           Class.Native->GetName().ToStd(),
                       DidYouMean(NearestName(Value.Name, PropertyNames(Class.Native))));
            return;
        }
        if (const std::string Why = WhyNotSettable(*Property, Use); !Why.empty())
        {
            const char* Where = Use == ELevelValueUse::ClassDefaults ? "on class defaults"
                                : Use == ELevelValueUse::Script      ? "while the game plays"
                                                                     : "on a placed instance";
            Sink.Error(Value.NameWhere, Actor,
                       "found property " + QuoteName(Value.Name) + ", expected a property the editor sets " +
                           Where + " (" + Why + ")");
            return;
        }
        std::vector<FLevelValueFault> Faults;
        // Content classes are checked while ActorClasses is still empty. That does no harm,
        // because actor names are refused for class defaults before the table is asked.
        const FLevelCheckNames Names(Classes, ActorClasses, Use != ELevelValueUse::ClassDefaults);
        ConvertLevelValue(*Property, Value.Value, Value.Where.Pointer, Names, nullptr, Faults);
        for (const FLevelValueFault& Fault : Faults)
        {
            // Each fault carries its own pointer, so a bad third element of an array at "/a" is
            // reported at the place of "/a/2", not at the array.
            Sink.Error(Level.PlaceOf(Fault.Pointer), Actor, Fault.Message, Fault.Hint);
        }
    }

    const FLevelDesc& Level;
    FLevelClassResolver Classes;
    FLevelClass PlayerClass;
    // Holds views of the actor names in Level, which must therefore outlive the validator.
    FLevelActorClasses ActorClasses;
    FDiagnosticSink& Sink;
};
} // namespace

void ValidateLevel(const FLevelDesc& Level, FDiagnosticSink& Sink)
{
    FLevelValidator(Level, Sink).Run();
}

std::vector<FLevelDiagnostic> ValidateLevel(const FLevelDesc& Level)
{
    // The lambda calls the overload with two parameters, so both forms run the same checks.
    return CollectDiagnostics(Level.File, [&Level](FDiagnosticSink& Sink) { ValidateLevel(Level, Sink); });
}
