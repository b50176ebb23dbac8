#include "sim/spawn/LevelClasses.h"

#include "sim/level/Diagnostics.h"
#include "sim/level/LevelDesc.h"

#include "engine/gameplay/GameMode.h"
#include "engine/runtime/ContentRegistry.h"
#include "engine/runtime/EngineLoop.h"

#include <algorithm>
#include <cctype>

namespace
{
/// A content parent chain longer than this is a loop.
constexpr int MaxContentDepth = 32;

bool IsObjectPath(const std::string& Name)
{
    return !Name.empty() && Name[0] == '/' && Name.find('.') != std::string::npos;
}

} // namespace

FLevelClass FLevelClass::Of(UClass* Class)
{
    FLevelClass Result;
    if (Class)
    {
        Result.Native = Class->GetNativeClass();
        Result.ContentPath = Class->IsNative() ? "" : Class->GetPathName().ToStd();
    }
    return Result;
}

bool FLevelClass::IsChildOf(const UClass* Base) const
{
    return Native && Native->IsChildOf(Base);
}

std::string FLevelClass::Describe() const
{
    if (!Native)
    {
        return "no class";
    }
    if (ContentPath.empty())
    {
        return Native->GetName().ToStd();
    }
    return ContentPath + " (a " + Native->GetName().ToStd() + ")";
}

FLevelClassResolver::FLevelClassResolver(const FLevelDesc& InLevel) : Level(InLevel)
{
    for (const FContentDesc& Content : Level.Content)
    {
        LevelContent.emplace(Content.Path, &Content);
    }
}

FLevelClass FLevelClassResolver::Resolve(const std::string& Name) const
{
    std::string Why;
    return Resolve(Name, Why);
}

FLevelClass FLevelClassResolver::Resolve(const std::string& Name, std::string& OutWhy) const
{
    if (IsObjectPath(Name) && Name.rfind("/Script/", 0) != 0)
    {
        return ResolveContent(Name, 0, OutWhy);
    }
    UClass* Class = Name.empty() ? nullptr : FindNativeClass(Name);
    if (!Class)
    {
        OutWhy = "no class of that name";
    }
    return FLevelClass::Of(Class);
}

FLevelClass FLevelClassResolver::ResolveContent(const std::string& Path, int Depth, std::string& OutWhy) const
{
    if (Depth > MaxContentDepth)
    {
        OutWhy = "its parents form a loop";
        return {};
    }
    std::string Parent;
    const FContentDesc* Own = nullptr;
    if (const auto It = LevelContent.find(Path); It != LevelContent.end())
    {
        Own = It->second;
        Parent = Own->Parent;
    }
    else if (const FContentClassDesc* Registered = FContentRegistry::Find(Path))
    {
        Parent = Registered->ParentPath.ToStd();
    }
    else
    {
        OutWhy = "no content class of that path";
        return {};
    }
    FLevelClass Result = IsObjectPath(Parent) && Parent.rfind("/Script/", 0) != 0
                             ? ResolveContent(Parent, Depth + 1, OutWhy)
                             : FLevelClass::Of(Parent.empty() ? nullptr : FindNativeClass(Parent));
    if (!Result.Native)
    {
        if (Depth == 0 && OutWhy.empty())
        {
            OutWhy = "its parent \"" + Parent + "\" is no class";
        }
        return {};
    }
    Result.ContentPath = Path;
    Result.LevelContent = Own;
    return Result;
}

FLevelClass FLevelClassResolver::ResolvePlayerPawnClass(const std::string& GameModeName) const
{
    std::string Current = GameModeName.empty() ? DefaultLevelGameMode : GameModeName;
    for (int Depth = 0; Depth <= MaxContentDepth; ++Depth)
    {
        const auto It = LevelContent.find(Current);
        if (It == LevelContent.end())
        {
            break;
        }
        for (const FPropertyValueDesc& Default : It->second->Defaults)
        {
            if (Default.Name == "DefaultPawnClass" && Default.Value.is_string())
            {
                return Resolve(Default.Value.get<std::string>());
            }
        }
        Current = It->second->Parent;
    }
    UClass* Mode = StaticLoadClass(AGameMode::StaticClass(), nullptr, Current);
    const auto* Defaults = Mode ? Cast<AGameMode>(Mode->GetDefaultObject()) : nullptr;
    return FLevelClass::Of(Defaults ? Defaults->DefaultPawnClass.Get() : nullptr);
}

std::string FLevelClassResolver::SuggestClass(const std::string& Name) const
{
    std::vector<std::string> Candidates;
    for (const std::vector<UClass*>* List :
         {&FEngineLoop::GetEngineClasses(), &FEngineLoop::GetModuleClasses()})
    {
        for (const UClass* Class : *List)
        {
            Candidates.push_back(Class->GetName().ToStd());
        }
    }
    for (const auto& [Path, Content] : LevelContent)
    {
        Candidates.push_back(Path);
    }
    for (const FString& Path : FContentRegistry::GetRegisteredPaths())
    {
        Candidates.push_back(Path.ToStd());
    }
    return NearestName(Name, Candidates);
}

std::vector<std::string> PropertyNames(const UClass* Class)
{
    std::vector<std::string> Names;
    for (; Class; Class = Class->GetSuperClass())
    {
        for (const auto& Property : Class->GetProperties())
        {
            Names.push_back(Property->Name.ToStd());
        }
    }
    return Names;
}

std::string WhyNotPlaceable(const FLevelClass& Class)
{
    if (!Class.IsChildOf(AActor::StaticClass()))
    {
        return "not an actor class";
    }
    if (Class.IsChildOf(AGameMode::StaticClass()))
    {
        return "a game mode, which belongs in \"gameMode\"";
    }
    if (Class.Native->HasAnyClassFlags(CLASS_NotPlaceable))
    {
        return "not placeable";
    }
    if (Class.ContentPath.empty() && Class.Native->HasAnyClassFlags(CLASS_Abstract))
    {
        return "abstract";
    }
    return "";
}
