/*
 * Builds the JSON Schema of level files from the running program: classes and their settable
 * properties from reflection, content paths, behaviours and input names from their registries. The
 * classes are collected once, each with all the names a level may use for it, and handed to one
 * builder per section of a level. What depends on the chosen class or behaviour is expressed as
 * if/then rules under "allOf". The sections end up under "$defs" and refer to each other by
 * "$ref". Ordered JSON keeps the keys in the order written here.
 */
#include "sim/commands/LevelSchema.h"

#include "engine/gameplay/GameMode.h"
#include "engine/object/Class.h"
#include "engine/object/Property.h"
#include "engine/runtime/ContentRegistry.h"
#include "engine/runtime/EngineLoop.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/content/InputSettings.h"
#include "sim/level/LevelDesc.h"
#include "sim/spawn/LevelClasses.h"
#include "sim/spawn/LevelValues.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using FJson = nlohmann::ordered_json;

/// A level's own content class: "/Game/Folder/Asset.Asset_C", anything but a native package path.
constexpr const char* ContentPathPattern = "^/(?!Script/).+\\.[^.]+$";

/// What a 32-bit float holds; the reader refuses anything beyond.
FJson FloatSchema()
{
    // The lower bound is -FLT_MAX, since FLT_MIN is the smallest positive normal float and not the
    // most negative one.
    return {{"type", "number"}, {"minimum", -FLT_MAX}, {"maximum", FLT_MAX}};
}

// Equal minimum and maximum counts make the length exactly three. Callers may pass an empty
// description and set it later.
FJson Triple(const std::string& Description)
{
    return {{"type", "array"},
            {"items", FloatSchema()},
            {"minItems", 3},
            {"maxItems", 3},
            {"description", Description}};
}

/// The values ConvertLevelValue takes for a property of this kind; null for a kind a level cannot set.
FJson ValueSchema(const FProperty& Property)
{
    // There is no default case: a kind not listed falls through to the null at the end, which
    // tells the caller to leave the property out.
    switch (Property.Kind)
    {
    case EPropertyKind::Float:
        return FloatSchema();
    case EPropertyKind::Bool:
        return {{"type", "boolean"}};
    case EPropertyKind::Object:
        // "minLength" applies to strings only, so null passes while an empty name does not.
        return {{"type", {"string", "null"}}, {"minLength", 1}};
    case EPropertyKind::Class:
        return {{"type", {"string", "null"}}, {"minLength", 1}};
    case EPropertyKind::Struct:
        // Just these two structs can be written in a level, both as three numbers.
        // PropertiesSchema replaces the empty description for a property; inside an array it stays
        // empty.
        if (Property.StructName == "Vector" || Property.StructName == "Rotator")
        {
            return Triple("");
        }
        return nullptr;
    case EPropertyKind::Array:
    {
        // Recursive: an array can be set exactly when its items can. An array of floats becomes an
        // array of FloatSchema, while an array of an unsupported kind, or one without Inner, is
        // itself null.
        FJson Items = Property.Inner ? ValueSchema(*Property.Inner) : FJson();
        return Items.is_null() ? FJson() : FJson{{"type", "array"}, {"items", std::move(Items)}};
    }
    }
    return nullptr;
}

/// An object of the properties of Class (and its super classes) settable for Use, by name, and no
/// other.
FJson PropertiesSchema(const UClass* Class, ELevelValueUse Use)
{
    // Starts as an object so that a class with nothing to set yields {} and not null.
    FJson Properties = FJson::object();
    std::set<std::string> Seen;
    for (const UClass* Current = Class; Current; Current = Current->GetSuperClass())
    {
        for (const auto& Property : Current->GetProperties())
        {
            const std::string Name = Property->Name.ToStd();
            // The walk goes from the class up to its root and a name is recorded before it is
            // judged. A property thus hides one of the same name in a super class even when it
            // cannot be set itself.
            if (!Seen.insert(Name).second || !WhyNotSettable(*Property, Use).empty())
            {
                continue;
            }
            FJson Value = ValueSchema(*Property);
            if (Value.is_null())
            {
                continue;
            }
            // Names the class that declares the property, not the one asked about, and overwrites
            // any description ValueSchema put there.
            Value["description"] = Current->GetName().ToStd() + "." + Name + " (" +
                                   Property->GetKindName().ToStd() + "): " + ExpectedLevelValue(*Property);
            Properties[Name] = std::move(Value);
        }
    }
    // Closing the object is what makes an editor flag a misspelt property or one that cannot be
    // set for this use.
    return {{"type", "object"}, {"properties", std::move(Properties)}, {"additionalProperties", false}};
}

/// Every name a level may give a class by: registered name, native path, built-in content paths.
struct FClassNames
{
    // The class the names stand for; content paths are grouped under the native class they resolve
    // to.
    UClass* Native = nullptr;
    /// The registered name, the native path, then the built-in content paths.
    std::vector<std::string> Names;
};

// Returns either the game modes or the placeable classes, never a mix. Native classes are gathered
// first, then each registered content path is added to the entry of its native class. The map
// holds indices and not pointers to entries, because the vector may move its entries as it grows.
std::vector<FClassNames> CollectClasses(bool bGameModes)
{
    std::vector<FClassNames> Classes;
    std::map<const UClass*, size_t> IndexOf;
    for (const std::vector<UClass*>* List :
         {&FEngineLoop::GetEngineClasses(), &FEngineLoop::GetModuleClasses()})
    {
        for (UClass* Class : *List)
        {
            const bool bGameMode = Class->IsChildOf(AGameMode::StaticClass());
            // The two groups have different conditions: a game mode only has to be concrete, as it
            // is not placed in a level, while any other class must pass WhyNotPlaceable.
            if (bGameMode != bGameModes || (!bGameMode && !WhyNotPlaceable(FLevelClass::Of(Class)).empty()) ||
                (bGameMode && Class->HasAnyClassFlags(CLASS_Abstract)))
            {
                continue;
            }
            IndexOf[Class] = Classes.size();
            // ContentSchema relies on these two names being at index 0 and 1.
            Classes.push_back({Class, {Class->GetName().ToStd(), Class->GetPathName().ToStd()}});
        }
    }
    // Resolving against an empty level leaves only the built-in content, with no classes that some
    // level defines for itself.
    const FLevelDesc NoLevel;
    const FLevelClassResolver Resolver(NoLevel);
    for (const FString& Path : FContentRegistry::GetRegisteredPaths())
    {
        const FLevelClass Class = Resolver.Resolve(Path.ToStd());
        // A path whose native class was filtered out above is dropped, so a game mode's content
        // path does not show up among the actors.
        if (const auto It = IndexOf.find(Class.Native); Class.IsValid() && It != IndexOf.end())
        {
            Classes[It->second].Names.push_back(Path.ToStd());
        }
    }
    return Classes;
}

// Flattens the names class by class, so the spellings of one class stay together in an editor's
// suggestions.
FJson NameList(const std::vector<FClassNames>& Classes)
{
    FJson Names = FJson::array();
    for (const FClassNames& Class : Classes)
    {
        for (const std::string& Name : Class.Names)
        {
            Names.push_back(Name);
        }
    }
    return Names;
}

FJson ClassNameSchema(const std::vector<FClassNames>& Classes, const std::string& Description)
{
    // The level's own content classes cannot be listed here, so any well-formed content path is
    // accepted beside the known names. A built-in path may match both branches, which "anyOf"
    // allows and "oneOf" would reject. The extra braces make two separate objects; with one pair
    // fewer they would merge into one.
    return {{"anyOf", {{{"enum", NameList(Classes)}}, {{"$ref", "#/$defs/contentPath"}}}},
            {"description", Description}};
}

// Only the lower bound differs between settings; the upper one is the float limit. "default" is
// information for editors, as validation does not fill in values.
FJson GraphSettingsSchema(const Content::FBehaviorInfo& Graph)
{
    FJson Settings = FJson::object();
    for (const Content::FBehaviorSetting& Setting : Graph.Settings)
    {
        Settings[Setting.Name] = {{"type", "number"},
                                  {"minimum", Setting.Min},
                                  {"maximum", FLT_MAX},
                                  {"default", Setting.Default},
                                  {"description", Setting.Meaning}};
    }
    return {{"type", "object"}, {"properties", std::move(Settings)}, {"additionalProperties", false}};
}

// Adds rules of three sorts: settings by the graph that runs, no settings for a native parent
// without a behaviour, and defaults by the parent's native class. A parent that the level defines
// itself matches none of the parent rules, so its class gets only the loose checks at the end.
FJson ContentSchema(const std::vector<FClassNames>& Classes)
{
    FJson Graphs = FJson::array();
    FJson Rules = FJson::array();
    for (const std::string& Name : Content::GetBehaviorNames())
    {
        Graphs.push_back(Name);
        // Dereferenced below without a test, which relies on every listed behaviour name being
        // found.
        const Content::FBehaviorInfo* Graph = Content::FindBehavior(Name);
        // The graph the class names, or, without one, the graph of the built-in class it derives from.
        FJson Parents = FJson::array();
        for (const FString& Path : FContentRegistry::GetRegisteredPaths())
        {
            if (Content::GetBuiltInGraph(Path.ToStd()) == Name)
            {
                Parents.push_back(Path.ToStd());
            }
        }
        const FJson Settings = {{"properties", {{"settings", GraphSettingsSchema(*Graph)}}}};
        // "required" is needed in the condition because "properties" also holds when the key is
        // absent; without it, a class with no behaviour would get the settings of all graphs at
        // once.
        Rules.push_back(
            {{"if", {{"required", {"behavior"}}, {"properties", {{"behavior", {{"const", Name}}}}}}},
             {"then", Settings}});
        // The inherited case: no behaviour given, and a parent whose built-in graph is this one.
        // The same settings then apply as if the behaviour had been named.
        Rules.push_back({{"if",
                          {{"not", {{"required", {"behavior"}}}},
                           {"properties", {{"parent", {{"enum", Parents}}}}},
                           {"required", {"parent"}}}},
                         {"then", Settings}});
    }
    // A native parent runs no graph: without a behaviour of its own, the class has nothing to tune.
    FJson NativeNames = FJson::array();
    for (const FClassNames& Class : Classes)
    {
        // Only the first two names are native. The content paths after them may run a graph and
        // are covered by the rules above.
        NativeNames.push_back(Class.Names[0]);
        NativeNames.push_back(Class.Names[1]);
    }
    // "settings" may still be written, but only as an empty object.
    Rules.push_back({{"if",
                      {{"not", {{"required", {"behavior"}}}},
                       {"properties", {{"parent", {{"enum", std::move(NativeNames)}}}}},
                       {"required", {"parent"}}}},
                     {"then", {{"properties", {{"settings", {{"maxProperties", 0}}}}}}}});
    for (const FClassNames& Class : Classes)
    {
        // All names of the parent lead to the same defaults, so it does not matter which spelling
        // the level uses. The properties are those settable as class defaults, which can differ
        // from those settable on an instance.
        Rules.push_back(
            {{"if", {{"required", {"parent"}}, {"properties", {{"parent", {{"enum", Class.Names}}}}}}},
             {"then",
              {{"properties",
                {{"defaults", PropertiesSchema(Class.Native, ELevelValueUse::ClassDefaults)}}}}}});
    }
    // "additionalProperties" looks only at the "properties" next to it, not at those inside
    // "allOf". "settings" and "defaults" must therefore be listed here in a loose form, or the
    // closed object would reject them before the rules narrow them.
    return {
        {"type", "object"},
        {"description", "A content class: the stand-in for a Blueprint asset"},
        {"properties",
         {{"path", {{"$ref", "#/$defs/contentPath"}, {"description", "The class's object path"}}},
          {"parent",
           {{"type", "string"},
            {"minLength", 1},
            {"description", "The parent class: a class name, a native path or a content path"}}},
          {"behavior",
           {{"enum", Graphs},
            {"description", "The graph that plays the Blueprint's part; without one, the parent's runs"}}},
          {"settings",
           {{"type", "object"},
            {"additionalProperties", {{"type", "number"}}},
            {"description", "Tuning values of the graph the class runs, its own or its parent's"}}},
          {"defaults", {{"type", "object"}, {"description", "Class default values, by property name"}}}}},
        {"required", {"path", "parent"}},
        {"additionalProperties", false},
        {"allOf", std::move(Rules)}};
}

// Each placeable class gets a rule that narrows "properties" to what can be set on its instances.
// With a class path the level defines itself no rule applies, and any object is accepted there.
FJson ActorSchema(const std::vector<FClassNames>& Classes)
{
    FJson Rules = FJson::array();
    for (const FClassNames& Class : Classes)
    {
        Rules.push_back(
            {{"if", {{"required", {"class"}}, {"properties", {{"class", {{"enum", Class.Names}}}}}}},
             {"then",
              {{"properties", {{"properties", PropertiesSchema(Class.Native, ELevelValueUse::Instance)}}}}}});
    }
    // The name "player" is refused because references use it for the pawn, so an actor of that
    // name would be ambiguous. Rotation and properties may be left out; name, class and location
    // may not.
    return {
        {"type", "object"},
        {"description", "A placed actor"},
        {"properties",
         {{"name",
           {{"type", "string"},
            {"minLength", 1},
            {"not", {{"const", "player"}}},
            {"description",
             "Unique in the level; \"player\" is the player's pawn, which the game mode spawns"}}},
          {"class",
           ClassNameSchema(Classes, "A placeable class: registered name, native path or content path")},
          {"location", Triple("[X, Y, Z] in cm")},
          {"rotation", Triple("[pitch, yaw, roll] in degrees")},
          {"properties",
           {{"type", "object"},
            {"description", "Values of the properties the editor could set on a placed instance; references "
                            "are actor names (\"player\" for the player's pawn)"}}}}},
        {"required", {"name", "class", "location"}},
        {"additionalProperties", false},
        {"allOf", std::move(Rules)}};
}

// One name can have several mappings, such as one per key, while the values of an enum should be
// unique. Repeats are skipped and the first occurrence sets the order.
FJson InputNames(bool bAxes)
{
    FJson Names = FJson::array();
    for (const Content::FInputMapping& Mapping : Content::GetInputMappings())
    {
        if (Mapping.bAxis == bAxes && std::find(Names.begin(), Names.end(), Mapping.Name) == Names.end())
        {
            Names.push_back(Mapping.Name);
        }
    }
    return Names;
}

// Takes Properties by value because it adds "at", which all entries share. The caller must still
// list "at" in Required. The closed object keeps the forms apart: an entry with both "press" and
// "release" fits neither.
FJson ScriptEntry(const char* Description, FJson Properties, const std::vector<std::string>& Required)
{
    Properties["at"] = {{"$ref", "#/$defs/time"},
                        {"description", "When it acts: the first frame starting at or after it"}};
    return {{"type", "object"},
            {"description", Description},
            {"properties", std::move(Properties)},
            {"required", Required},
            {"additionalProperties", false}};
}

// Each form requires a key that the others forbid, so an entry matches at most one, as "oneOf"
// demands: {"at": 1, "press": ...} fits only the pressed action. The value of a "set" has the
// empty schema, which accepts anything, since its type depends on the actor named. That "until"
// lies after "at" cannot be expressed here.
FJson ScriptSchema()
{
    const FJson Name = {{"type", "string"}, {"minLength", 1}};
    return {
        {"oneOf",
         {ScriptEntry("An input axis held at a value over [at, until)",
                      {{"until", {{"$ref", "#/$defs/time"}}},
                       {"axis", {{"enum", InputNames(true)}}},
                       {"value", FloatSchema()}},
                      {"at", "until", "axis", "value"}),
          ScriptEntry("An input action pressed", {{"press", {{"enum", InputNames(false)}}}}, {"at", "press"}),
          ScriptEntry("An input action released", {{"release", {{"enum", InputNames(false)}}}},
                      {"at", "release"}),
          ScriptEntry("A property of an actor set, as Blueprint logic would",
                      {{"actor", Name}, {"set", Name}, {"value", FJson::object()}},
                      {"at", "actor", "set", "value"}),
          ScriptEntry("An actor destroyed", {{"destroy", Name}}, {"at", "destroy"})}}};
}
} // namespace

// Needs the engine started and the built-in content registered, as RunSchema does, because the
// classes and paths are read at the time of the call.
nlohmann::ordered_json Skarnet::MakeLevelSchema()
{
    const std::vector<FClassNames> Placeable = CollectClasses(false);
    const std::vector<FClassNames> GameModes = CollectClasses(true);
    // The keys must match the "#/$defs/..." references in the builders above. The content path
    // pattern accepts "/Game/A/B.B_C", but refuses "/Script/M.C" by its lookahead and "/Game/A/B"
    // for want of a dot.
    FJson Defs = {
        {"contentPath",
         {{"type", "string"},
          {"pattern", ContentPathPattern},
          {"description", "A content class's object path, \"/Game/Folder/Asset.Asset_C\""}}},
        {"time", {{"type", "number"}, {"minimum", 0}, {"maximum", FLT_MAX}, {"description", "Game seconds"}}},
        {"content", ContentSchema(Placeable)},
        {"actor", ActorSchema(Placeable)},
        {"scriptEntry", ScriptSchema()},
    };
    // Only "actors" is required. "$schema" has to be listed because the object is closed and would
    // otherwise reject the very key that links a level to this schema. A step of 1 is allowed and
    // a step of 0 is not, since only the lower bound is exclusive.
    return {
        {"$schema", "https://json-schema.org/draft/2020-12/schema"},
        {"title", "Skarnet level"},
        {"description", "A level of the game: actors placed by class with their properties, content classes "
                        "that stand in for Blueprint assets, and a script of input and property changes"},
        {"type", "object"},
        {"properties",
         {{"$schema", {{"type", "string"}, {"description", "The schema an editor checks the file against"}}},
          {"name", {{"type", "string"}, {"description", "The level's name, for traces and drawings"}}},
          {"gameMode", ClassNameSchema(GameModes, "The game mode: class name, native path or content path")},
          {"step",
           {{"type", "number"},
            {"exclusiveMinimum", 0},
            {"maximum", 1},
            {"description", "The fixed frame step in seconds (--dt overrides it)"}}},
          {"seconds",
           {{"type", "number"},
            {"exclusiveMinimum", 0},
            {"maximum", FLT_MAX},
            {"description", "How long a play lasts, in game seconds (--seconds overrides it)"}}},
          {"content", {{"type", "array"}, {"items", {{"$ref", "#/$defs/content"}}}}},
          {"actors", {{"type", "array"}, {"items", {{"$ref", "#/$defs/actor"}}}}},
          {"script", {{"type", "array"}, {"items", {{"$ref", "#/$defs/scriptEntry"}}}}}}},
        {"required", {"actors"}},
        {"additionalProperties", false},
        {"$defs", std::move(Defs)}};
}
