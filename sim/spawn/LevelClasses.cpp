/*
 * Turns the class names used by a level into engine classes and says in words why a name does not
 * work. Resolve sends a name one of two ways: a content path climbs its parents until a native
 * class, a known result or a fault ends the climb, and other names go to the native lookup. Both
 * ways keep results in mutable caches behind const methods, so calls from several threads need a
 * lock. The free functions at the end serve messages about properties and placement.
 */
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
// Paths under /Script/ pass this test as well, so callers that want content paths also check for
// that prefix.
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
    // Only the native class is compared, so a content class counts as a child of whatever its
    // native class derives from.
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
        // The map points into Level.Content, so the level must outlive the resolver with that list
        // unchanged. Of two entries with the same path the first is kept.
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
        return ResolveContent(Name, OutWhy);
    }
    UClass* Class = FindNative(Name);
    if (!Class)
    {
        OutWhy = "no class of that name";
    }
    return FLevelClass::Of(Class);
}

UClass* FLevelClassResolver::FindNative(const std::string& Name) const
{
    if (Name.empty())
    {
        return nullptr;
    }
    const auto [It, bNew] = NativeClasses.try_emplace(Name, nullptr);
    // Only a new name is looked up; a nullptr kept from an earlier miss is returned as it stands.
    if (bNew)
    {
        It->second = FindNativeClass(Name);
    }
    return It->second;
}

bool FLevelClassResolver::FindParent(const std::string& Path, std::string& OutParent,
                                     const FContentDesc*& OutOwn) const
{
    OutOwn = nullptr;
    // The level's own class hides a registered one of the same path; OutOwn stays null for a
    // registered one.
    if (const auto It = LevelContent.find(Path); It != LevelContent.end())
    {
        OutOwn = It->second;
        OutParent = OutOwn->Parent;
        return true;
    }
    if (const FContentClassDesc* Registered = FContentRegistry::Find(Path))
    {
        OutParent = Registered->ParentPath.ToStd();
        return true;
    }
    return false;
}

FLevelClass FLevelClassResolver::ResolveContent(const std::string& Path, std::string& OutWhy) const
{
    // Climbs once to the first class already resolved, a native one or a fault, and resolves every
    // class on the way with it: a chain costs its length, however many classes and actors name it.
    struct FStep
    {
        std::string Path;
        std::string Parent;
        const FContentDesc* Own = nullptr;
    };
    std::vector<FStep> Chain;
    std::map<std::string, size_t> OnChain;
    FResolvedContent Base;
    // SIZE_MAX stands for no loop: the message loop below then does not run, and no chain index
    // reaches it.
    size_t LoopStart = SIZE_MAX;
    for (std::string Current = Path;;)
    {
        if (const auto Known = ResolvedContent.find(Current); Known != ResolvedContent.end())
        {
            Base = Known->second;
            break;
        }
        if (const auto Seen = OnChain.find(Current); Seen != OnChain.end())
        {
            // If A derives from B, B from C and C from B, LoopStart is 1: B and C get the loop
            // message, while A, at index 0, is told that its parent B is no class.
            LoopStart = Seen->second;
            break;
        }
        FStep Step{Current, "", nullptr};
        if (!FindParent(Current, Step.Parent, Step.Own))
        {
            Base.Cause = "no content class of that path";
            break;
        }
        OnChain.emplace(Current, Chain.size());
        Chain.push_back(std::move(Step));
        // Parent refers into Chain, so it is copied to Current before the next push_back can move
        // the steps.
        const std::string& Parent = Chain.back().Parent;
        if (!IsObjectPath(Parent) || Parent.rfind("/Script/", 0) == 0)
        {
            Base.Class = FLevelClass::Of(FindNative(Parent));
            Base.Cause = Base.Class.IsValid() ? "" : "no class of that name";
            break;
        }
        Current = Parent;
    }
    std::string Loop;
    for (size_t Index = LoopStart; Index < Chain.size(); ++Index)
    {
        Loop += QuoteName(Chain[Index].Path) + " -> ";
    }
    if (LoopStart != SIZE_MAX)
    {
        Loop = "its parents form a loop: " + Loop + QuoteName(Chain[LoopStart].Path);
    }
    // From the class nearest the base down to the one asked for.
    FResolvedContent Below = Base;
    for (size_t Index = Chain.size(); Index-- > 0;)
    {
        const FStep& Step = Chain[Index];
        FResolvedContent Result;
        if (Index >= LoopStart)
        {
            Result.Cause = Loop;
            Result.Why = Loop;
        }
        else if (Below.Class.IsValid() || Below.bTooDeep)
        {
            // A native Base has depth 0, so a class that derives straight from it gets 1. Depth 32
            // still resolves and 33 does not; bTooDeep, with no class set, keeps the count going
            // for the classes further down.
            Result.Depth = Below.Depth + 1;
            Result.bTooDeep = Result.Depth > MaxContentDepth;
            if (Result.bTooDeep)
            {
                Result.Why = "its parents are " + std::to_string(Result.Depth) +
                             " content classes deep, itself counted, expected at most " +
                             std::to_string(MaxContentDepth);
            }
            else
            {
                Result.Class = Below.Class;
                Result.Class.ContentPath = Step.Path;
                Result.Class.LevelContent = Step.Own;
            }
        }
        else
        {
            // The cause is told once, however far down the chain it lies.
            Result.Cause = Below.Cause;
            Result.Why = "its parent " + QuoteName(Step.Parent) + " is no class (" + Below.Cause + ")";
        }
        ResolvedContent.emplace(Step.Path, Result);
        Below = std::move(Result);
    }
    // Nothing was climbed: Path was either resolved before, and Base holds the kept answer, or it
    // is unknown, and only Cause was filled in.
    if (Chain.empty())
    {
        OutWhy = Base.Why.empty() && !Base.Class.IsValid() ? Base.Cause : Base.Why;
        return Base.Class;
    }
    OutWhy = Below.Why;
    return Below.Class;
}

// The nearest class in the level's content that sets DefaultPawnClass to a string decides, as a
// child's default overrides its parent's. When the climb leaves the level's content, the first
// name outside it is loaded and its default object is read. The step limit ends the climb when
// parents form a loop.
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
    // A name that stands for a class, even one that is no use where it stands, is no slip.
    std::string Parent;
    const FContentDesc* Own = nullptr;
    if (FindParent(Name, Parent, Own) || FindNative(Name))
    {
        return "";
    }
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

// An invalid class already fails the first test, so Native can be used without a check further
// down.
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
    // Abstract counts for native classes only: a content class may derive from an abstract native
    // class and still be placed.
    if (Class.ContentPath.empty() && Class.Native->HasAnyClassFlags(CLASS_Abstract))
    {
        return "abstract";
    }
    return "";
}
