#pragma once

// Content classes: the stand-ins for Blueprint assets. A content class is described by its object path,
// its parent class's path, default property values and, optionally, a graph. It becomes a class object
// the first time the class loader asks for it, as an asset is loaded on first use.

#include "engine/object/Class.h"

#include <functional>
#include <memory>
#include <vector>

struct FContentClassDesc
{
    /// "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C"
    FString ObjectPath;
    /// A native class, "/Script/Skarnet.TibbetCharacter", or another content class's object path.
    FString ParentPath;
    /// Applied to every new object of the class, in order, after its native constructor.
    std::vector<std::function<void(UObject*)>> Defaults;
    /// Makes the graph that plays the Blueprint's part; may be empty.
    std::function<std::unique_ptr<FClassScript>()> MakeScript;
};

namespace FContentRegistry
{
/// Registers or replaces a description. Has no effect on a class already loaded.
void Register(FContentClassDesc Desc);
bool IsRegistered(const FString& ObjectPath);
const FContentClassDesc* Find(const FString& ObjectPath);
std::vector<FString> GetRegisteredPaths();
} // namespace FContentRegistry

/// A native class by path ("/Script/Skarnet.TibbetCharacter") or by registered name alone, searched in
/// every compiled-in package.
UClass* FindNativeClass(const FString& PathOrName);

/// Loads a class by object path: native classes by package path, content classes from the registry
/// (built on first load). Returns nullptr when nothing is found or the class is not a BaseClass.
UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const FString& Path);

template <class T>
UClass* LoadClass(UObject* Outer, const FString& Path)
{
    return StaticLoadClass(T::StaticClass(), Outer, Path);
}
