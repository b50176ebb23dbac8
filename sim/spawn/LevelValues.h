#pragma once

// Level values against reflected properties: whether a JSON value fits a property's kind, and
// writing it through reflection. Both follow the same rules:
//   float            a number that a 32-bit float holds
//   bool             true or false
//   struct:Vector    [X, Y, Z];  struct:Rotator  [pitch, yaw, roll]  (three such numbers)
//   object:CLASS     an actor name or null; the actor's class derives from CLASS
//   class:CLASS      a class name or content path deriving from CLASS, or null
//   array:KIND       a JSON array of KIND values

#include "sim/spawn/LevelClasses.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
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

struct FLevelValueContext
{
    const FLevelClassResolver* Classes = nullptr;
    /// The classes of the actors values may name ("player" among them once its class is known).
    const std::map<std::string, FLevelClass>* Actors = nullptr;
    /// false for class defaults: they hold plain values, never actors.
    bool bReferencesAllowed = true;
};

/// Each way Value does not fit Property; array elements are reported at their own pointers.
void CheckLevelValue(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                     const FLevelValueContext& Context, std::vector<FLevelValueFault>& OutFaults);

/// Finds the actors that values name, at the time the value is written.
class FLevelActorLookup
{
public:
    virtual ~FLevelActorLookup() = default;
    /// The actor of that level name, or nullptr when there is none (yet).
    virtual UObject* FindActor(const std::string& Name) const = 0;
};

/// Writes Value into the property's storage at Dest (the value, not its container). Actors == nullptr
/// allows no actor names. Nothing is written when the value does not fit; OutError then says why.
bool WriteLevelValue(const FProperty& Property, void* Dest, const nlohmann::json& Value,
                     const FLevelActorLookup* Actors, std::string& OutError);
