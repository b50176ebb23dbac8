/*
 * Finds classes by path and builds content classes on demand from registered descriptions.
 * StaticLoadClass tries the native classes first, then LoadContentClass, which returns the class
 * its package already holds or creates it once its parent is resolved, recursing when the parent
 * is content too. The descriptions sit in one map shared by the whole process and keyed by object
 * path. A class takes its defaults and script from the description present when it is built, so
 * registration has to come before the first load.
 */
#include "engine/runtime/ContentRegistry.h"

#include <map>

namespace
{
std::map<std::string, FContentClassDesc>& Descriptions()
{
    // Built on first use, so a registration made during static initialisation finds a constructed
    // map.
    static std::map<std::string, FContentClassDesc> Map;
    return Map;
}

/// Splits "/Package/Path.ObjectName"; false when there is no dot.
bool SplitObjectPath(const FString& Path, FString& OutPackage, FString& OutObject)
{
    // The last dot splits the path: "/Game/BP.BP_C" gives "/Game/BP" and "BP_C".
    const auto Dot = Path.ToStd().rfind('.');
    if (Dot == std::string::npos)
    {
        return false;
    }
    OutPackage = Path.ToStd().substr(0, Dot);
    OutObject = Path.ToStd().substr(Dot + 1);
    // A dot at either end leaves one half empty, which counts as a failure too.
    return !OutPackage.IsEmpty() && !OutObject.IsEmpty();
}

UClass* LoadContentClass(const FString& Path, int32 Depth)
{
    // A parent chain longer than this is a loop in the content.
    constexpr int32 MaxContentDepth = 32;
    const FContentClassDesc* Desc = FContentRegistry::Find(Path);
    FString PackageName, ClassName;
    // Depth starts at 0, so levels 0 to 32 are tried and a looping chain ends with nullptr at 33.
    // No class has been created by then, because each level resolves its parent first.
    if (!Desc || Depth > MaxContentDepth || !SplitObjectPath(Path, PackageName, ClassName))
    {
        return nullptr;
    }
    UPackage* Package = UPackage::FindOrCreate(PackageName);
    if (UObject* Existing = Package->FindInnerObject(ClassName))
    {
        // An object of that name that is not a class makes the load fail; no second object is
        // created beside it.
        return Cast<UClass>(Existing);
    }
    UClass* Parent = FindNativeClass(Desc->ParentPath);
    if (!Parent)
    {
        Parent = LoadContentClass(Desc->ParentPath, Depth + 1);
    }
    if (!Parent)
    {
        return nullptr;
    }
    UClass* Class = CreateContentClass(Package, ClassName, Parent);
    Class->DefaultValueInitializers = Desc->Defaults;
    if (Desc->MakeScript)
    {
        Class->Script = Desc->MakeScript();
    }
    return Class;
}
} // namespace

void FContentRegistry::Register(FContentClassDesc Desc)
{
    // The key is copied out first because the next line moves the description away.
    const std::string Key = Desc.ObjectPath.ToStd();
    Descriptions()[Key] = std::move(Desc);
}

bool FContentRegistry::IsRegistered(const FString& ObjectPath)
{
    return Descriptions().count(ObjectPath.ToStd()) != 0;
}

const FContentClassDesc* FContentRegistry::Find(const FString& ObjectPath)
{
    const auto It = Descriptions().find(ObjectPath.ToStd());
    return It == Descriptions().end() ? nullptr : &It->second;
}

std::vector<FString> FContentRegistry::GetRegisteredPaths()
{
    std::vector<FString> Paths;
    for (const auto& [Path, Desc] : Descriptions())
    {
        Paths.push_back(Path);
    }
    return Paths;
}

UClass* FindNativeClass(const FString& PathOrName)
{
    FString PackageName, ClassName;
    if (SplitObjectPath(PathOrName, PackageName, ClassName))
    {
        UPackage* Package = FindObject<UPackage>(nullptr, PackageName);
        UClass* Class = Package ? Cast<UClass>(Package->FindInnerObject(ClassName)) : nullptr;
        // A class that is not native is refused here, which lets StaticLoadClass go on to the
        // content registry.
        return Class && Class->IsNative() ? Class : nullptr;
    }
    struct FSearch
    {
        const FString* Name;
        UClass* Found;
    } Search{&PathOrName, nullptr};
    // Packages have no outer.
    FObjectRegistry::ForEachTopLevelObject(
        [](UObject* Object, void* User)
        {
            auto* S = static_cast<FSearch*>(User);
            // Once a class is found, Package stays null for the remaining objects, so the first
            // match is not overwritten.
            UPackage* Package = S->Found ? nullptr : Cast<UPackage>(Object);
            if (Package && (Package->PackageFlags & UPackage::PKG_CompiledIn))
            {
                UClass* Class = Cast<UClass>(Package->FindInnerObject(*S->Name));
                S->Found = Class && Class->IsNative() ? Class : nullptr;
            }
        },
        &Search);
    return Search.Found;
}

UClass* StaticLoadClass(UClass* BaseClass, UObject*, const FString& Path)
{
    UClass* Class = FindNativeClass(Path);
    // Only a rooted path with a dot can name a content class; a bare name ends with the native
    // search.
    if (!Class && Path.StartsWith("/") && Path.Contains("."))
    {
        Class = LoadContentClass(Path, 0);
    }
    // A null BaseClass accepts any class.
    return Class && (!BaseClass || Class->IsChildOf(BaseClass)) ? Class : nullptr;
}
