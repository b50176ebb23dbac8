#pragma once

// Level values against reflected properties: one routine, ConvertLevelValue, checks a JSON value
// against a property's kind and writes it through reflection, or with no destination only checks it
// (a dry run, as the validator does before anything is spawned). Its rules:
//   float            a number that a 32-bit float holds
//   bool             true or false
//   struct:Vector    [X, Y, Z];  struct:Rotator  [pitch, yaw, roll]  (three such numbers)
//   object:CLASS     an actor name or null; the actor's class derives from CLASS
//   class:CLASS      a class name or content path deriving from CLASS, or null
//   array:KIND       a JSON array of KIND values
// What names stand for comes from an FLevelValueNames: before spawning, the classes the level gives
// its actors; while writing, the spawned actors and the loaded classes.

#include "sim/level/NameTable.h"
#include "sim/spawn/LevelClasses.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

class FProperty;
class UObject;

/// Where a property may be set: on a placed instance, on a content class's defaults, or by the
/// level's script while the game plays (as Blueprint logic would).
enum class ELevelValueUse
{
    Instance,
    ClassDefaults,
    Script,
};

/// Why the editor would not let a property be set for that use; "" when it would.
std::string WhyNotSettable(const FProperty& Property, ELevelValueUse Use);

/// What a property of that kind takes, for messages: "a number (float)".
std::string ExpectedLevelValue(const FProperty& Property);

struct FLevelValueFault
{
    std::string Pointer;
    std::string Message;
    /// As FLevelDiagnostic::Hint.
    std::string Hint = {};
};

/// What a name in a value stands for.
struct FLevelReference
{
    /// Whether the name stands for anything. When it does not, Why says so and Suggestion is a near
    /// name ("" for none).
    bool bFound = false;
    /// Its class; invalid for an actor whose own class is unknown (a fault of its own already).
    FLevelClass Class;
    /// What a write stores: the actor or the class. nullptr while only checking.
    UObject* Object = nullptr;
    std::string Why;
    std::string Suggestion;
};

class FLevelValueNames
{
public:
    virtual ~FLevelValueNames() = default;
    /// false for class defaults: they hold plain values, never actors.
    virtual bool AllowsActors() const = 0;
    virtual FLevelReference FindActor(const std::string& Name) const = 0;
    virtual FLevelReference FindClass(const std::string& Name) const = 0;
};

/// The classes of a level's actors by name, before anything is spawned ("player" among them once its
/// class is known). The names are views: each must outlive the table (the level's own actor names do).
class FLevelActorClasses
{
public:
    void Reserve(size_t Count);
    /// A name added before keeps its first class.
    void Add(std::string_view Name, const FLevelClass& Class);
    /// nullptr when no actor has that name.
    const FLevelClass* Find(std::string_view Name) const;
    /// Every name, in sorted order, as suggestions are looked for among them. [made again only when names
    /// were added since]
    const std::vector<std::string>& SortedNames() const;

private:
    /// Index in Names and Classes of each name.
    FNameTable ByName;
    std::vector<std::string_view> Names;
    std::vector<FLevelClass> Classes;
    mutable std::vector<std::string> Sorted;
};

/// Names before anything is spawned: the classes of the actors of the level and the classes the level
/// can name.
class FLevelCheckNames final : public FLevelValueNames
{
public:
    FLevelCheckNames(const FLevelClassResolver& InClasses, const FLevelActorClasses& InActors,
                     bool bInAllowsActors)
        : Classes(InClasses), Actors(InActors), bAllowsActors(bInAllowsActors)
    {
    }

    bool AllowsActors() const override { return bAllowsActors; }
    FLevelReference FindActor(const std::string& Name) const override;
    FLevelReference FindClass(const std::string& Name) const override;

private:
    const FLevelClassResolver& Classes;
    const FLevelActorClasses& Actors;
    bool bAllowsActors;
};

/// Checks Value against Property and, when Dest is not nullptr, writes it there (the property's
/// storage, not its container). Each way it does not fit is added to OutFaults, array elements and
/// vector components at their own pointers below Pointer; nothing is written unless all of it fits.
/// Returns whether it fits.
bool ConvertLevelValue(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                       const FLevelValueNames& Names, void* Dest, std::vector<FLevelValueFault>& OutFaults);
