#pragma once

// How the content graphs reach the game's classes: by reflected name, with the access a Blueprint
// graph (or, for class defaults, the editor) has. A graph never calls a protected member directly.

#include "engine/object/Class.h"

namespace Content
{
/// Who reaches the property: a graph at play, or the editor filling a content class's defaults.
enum class EAccess
{
    BlueprintRead,
    BlueprintWrite,
    EditDefaults,
};

/// The reflected property Name of Kind on Class or its supers, if Access allows it; nullptr otherwise.
FProperty* FindAccessibleProperty(const UClass* Class, const FName& Name, EPropertyKind Kind, EAccess Access);

/// One property looked up once per class, for graphs that read it every frame: a graph serves every
/// instance of its class and of the classes derived from it.
class FPropertyHandle
{
public:
    FPropertyHandle(const char* InName, EPropertyKind InKind, EAccess InAccess)
        : Name(InName), Kind(InKind), Access(InAccess)
    {
    }

    /// The property on Object's class, or nullptr when that class has no such accessible property.
    FProperty* Resolve(const UObject& Object);

    bool GetBool(UObject& Object);
    /// False when the property is missing.
    bool SetBool(UObject& Object, bool bValue);
    float GetFloat(UObject& Object, float Fallback);
    UObject* GetObject(UObject& Object);

private:
    const char* Name;
    EPropertyKind Kind;
    EAccess Access;
    const UClass* CachedClass = nullptr;
    FProperty* CachedProperty = nullptr;
};

/// Calls a Blueprint-callable function without parameters through FindFunction and ProcessEvent.
/// False when Object's class has no such callable function.
bool CallBlueprintFunction(UObject& Object, const FName& Name);
} // namespace Content
