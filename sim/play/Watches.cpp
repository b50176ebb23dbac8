/*
 * Resolves class and property names to watch specs and writes the values of watched properties as
 * JSON. A spec comes from the built-in table or from CLASS.PROPERTY text, and one that is handed
 * back has both pointers set. Native classes are looked up before content classes, and the
 * registered names are gathered only to word a suggestion after a failed lookup. Writing a value
 * goes by the property's kind and recurses for array elements.
 */
#include "sim/play/Watches.h"

#include "sim/level/Diagnostics.h"
#include "sim/play/JsonLine.h"

#include "engine/runtime/ContentRegistry.h"
#include "engine/runtime/EngineLoop.h"
#include "sim/spawn/LevelClasses.h"

namespace
{
struct FDefaultWatch
{
    const char* Class;
    const char* Property;
};

// These are plain names, looked up at run time by GetDefaultWatches, so a misspelt row still
// compiles.
const FDefaultWatch DefaultWatches[] = {
    {"PrincipalCharacter", "Start"},      {"PrincipalCharacter", "Goal"},
    {"PrincipalCharacter", "TempGoal"},   {"PrincipalCharacter", "ShortestPath"},
    {"PrincipalCharacter", "SeesPlayer"}, {"PrincipalCharacter", "ShouldStun"},
    {"PrincipalCharacter", "Idle"},       {"TibbetCharacter", "ShouldThrow"},
    {"TibbetCharacter", "IsActionHeld"},
};

/// A content class by its own name ("BP_Principal_C") or its object path.
UClass* FindContentClass(const std::string& Name)
{
    // The first registered path that matches wins, and only that class is loaded. The part after
    // the last dot is the class's own name.
    for (const FString& Path : FContentRegistry::GetRegisteredPaths())
    {
        const std::string& Text = Path.ToStd();
        const size_t Dot = Text.rfind('.');
        if (Text == Name || (Dot != std::string::npos && Text.compare(Dot + 1, std::string::npos, Name) == 0))
        {
            return StaticLoadClass(nullptr, nullptr, Path);
        }
    }
    return nullptr;
}

/// The registered names of the engine's and the module's classes, and the content classes' own names.
std::vector<std::string> WatchableClassNames()
{
    std::vector<std::string> Names;
    for (const std::vector<UClass*>* List :
         {&FEngineLoop::GetEngineClasses(), &FEngineLoop::GetModuleClasses()})
    {
        for (const UClass* Class : *List)
        {
            Names.push_back(Class->GetName().ToStd());
        }
    }
    for (const FString& Path : FContentRegistry::GetRegisteredPaths())
    {
        const std::string& Text = Path.ToStd();
        // Without a dot, rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as
        // the name.
        Names.push_back(Text.substr(Text.rfind('.') + 1));
    }
    return Names;
}

/// " (did you mean \"X\"?)", or Otherwise when nothing is near.
std::string Suggest(const std::string& Name, const std::vector<std::string>& Candidates,
                    const std::string& Otherwise)
{
    const std::string Near = NearestName(Name, Candidates);
    return Near.empty() ? Otherwise : " (" + DidYouMean(Near) + ")";
}
} // namespace

std::vector<FWatchSpec> GetDefaultWatches()
{
    std::vector<FWatchSpec> Specs;
    for (const FDefaultWatch& Watch : DefaultWatches)
    {
        UClass* Class = FindNativeClass(Watch.Class);
        // A row whose class or property is not found is dropped without an error, unlike in
        // ParseWatch, so the result may be shorter than the table.
        FProperty* Property = Class ? Class->FindPropertyByName(Watch.Property) : nullptr;
        if (Property)
        {
            Specs.push_back({Class, Property});
        }
    }
    return Specs;
}

bool ParseWatch(const std::string& Text, FWatchSpec& Out, std::string& OutError)
{
    // The last dot splits the text, because an object path has dots of its own: "/A/B.B_C.Goal"
    // gives class "/A/B.B_C" and property "Goal". An empty half, as in ".Goal" or "B_C.", is
    // refused.
    const size_t Dot = Text.rfind('.');
    if (Dot == std::string::npos || Dot == 0 || Dot + 1 == Text.size())
    {
        OutError = "--watch " + Text + ": expected CLASS.PROPERTY, e.g. PrincipalCharacter.SeesPlayer";
        return false;
    }
    const std::string ClassName = Text.substr(0, Dot);
    const std::string PropertyName = Text.substr(Dot + 1);
    UClass* Class = FindNativeClass(ClassName);
    if (!Class)
    {
        Class = FindContentClass(ClassName);
    }
    if (!Class)
    {
        OutError = "--watch " + Text + ": no class \"" + ClassName + "\"" +
                   Suggest(ClassName, WatchableClassNames(), " (see skarnet classes)");
        return false;
    }
    FProperty* Property = Class->FindPropertyByName(PropertyName);
    if (!Property)
    {
        OutError = "--watch " + Text + ": class \"" + ClassName + "\" has no property \"" + PropertyName +
                   "\"" + Suggest(PropertyName, PropertyNames(Class), "");
        return false;
    }
    // Out is set only on success; after a failure it still holds what the caller had in it.
    Out = {Class, Property};
    return true;
}

// Value must point at storage of the property's own type, since the casts are unchecked. There is
// no default case, so a new kind writes nothing until it gets a case here.
void WritePropertyValue(FJsonLine& Line, const FProperty& Property, const void* Value,
                        const FObjectNamer& Namer)
{
    switch (Property.Kind)
    {
    case EPropertyKind::Float:
        Line.Number(*static_cast<const float*>(Value));
        return;
    case EPropertyKind::Bool:
        Line.Bool(*static_cast<const bool*>(Value));
        return;
    case EPropertyKind::Object:
    case EPropertyKind::Class:
    {
        const UObject* Object = Property.GetObjectValue(Value);
        if (Object)
        {
            Line.String(Namer(Object));
        }
        else
        {
            Line.Null();
        }
        return;
    }
    case EPropertyKind::Struct:
        if (Property.StructName == "Vector")
        {
            Line.Vector(*static_cast<const FVector*>(Value));
            return;
        }
        if (Property.StructName == "Rotator")
        {
            const auto& R = *static_cast<const FRotator*>(Value);
            Line.BeginArray().Number(R.Pitch).Number(R.Yaw).Number(R.Roll).EndArray();
            return;
        }
        // Any other struct is written as its type's name, without its fields.
        Line.String(Property.StructName.View());
        return;
    case EPropertyKind::Array:
    {
        // The array accessors take a mutable value; reading through them changes nothing.
        void* Array = const_cast<void*>(Value);
        Line.BeginArray();
        const int32 Num = Property.ArrayNum(Array);
        for (int32 Index = 0; Index < Num; ++Index)
        {
            // Inner describes one element, so an array of vectors becomes a list of [X, Y, Z]
            // lists.
            WritePropertyValue(Line, *Property.Inner, Property.ArrayElement(Array, Index), Namer);
        }
        Line.EndArray();
        return;
    }
    }
}
