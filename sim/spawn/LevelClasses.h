#pragma once

// What the class names of a level stand for, once the engine runs: a registered class name
// ("PathWaypoint"), a native path ("/Script/Skarnet.PathWaypoint"), or a content path of this level's
// content or of the content the program registered. Content of the level is resolved from the level
// itself, so that a level can be checked whether or not its content was registered.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class UClass;
struct FContentDesc;
struct FLevelDesc;

struct FLevelClass
{
    /// The class itself when native; for a content class, the native class its parents end at.
    UClass* Native = nullptr;
    /// The content path, or "" for a native class.
    std::string ContentPath;
    /// The level's own description of it, or nullptr.
    const FContentDesc* LevelContent = nullptr;

    /// A loaded class (native or content); invalid for nullptr.
    static FLevelClass Of(UClass* Class);

    bool IsValid() const { return Native != nullptr; }
    bool IsChildOf(const UClass* Base) const;
    /// How a message names it: "PathWaypoint", "/Game/AI/BP_Principal.BP_Principal_C (a PrincipalCharacter)".
    std::string Describe() const;
};

/// A content class derives from at most this many content classes, itself counted.
inline constexpr int MaxContentDepth = 32;

class FLevelClassResolver
{
public:
    explicit FLevelClassResolver(const FLevelDesc& InLevel);

    /// An invalid result when Name stands for no class; OutWhy then says what was found.
    FLevelClass Resolve(const std::string& Name, std::string& OutWhy) const;
    FLevelClass Resolve(const std::string& Name) const;

    /// The class of the player's pawn that a game mode of this level spawns: DefaultPawnClass as the
    /// level's content defaults set it, else as the class defaults hold it.
    FLevelClass ResolvePlayerPawnClass(const std::string& GameModeName) const;

    /// The known class name or content path nearest to Name, or "" when none is near or Name itself
    /// is known.
    std::string SuggestClass(const std::string& Name) const;

private:
    struct FResolvedContent
    {
        FLevelClass Class;
        /// Why it is no class, as a message says it; "" for a class.
        std::string Why;
        /// What went wrong at the bottom of a broken chain, for the classes that derive from it.
        std::string Cause;
        /// Content classes from it to its native class, itself counted.
        int Depth = 0;
        bool bTooDeep = false;
    };

    FLevelClass ResolveContent(const std::string& Path, std::string& OutWhy) const;
    /// The parent of a content class of the level or of the program; false when Path is neither.
    bool FindParent(const std::string& Path, std::string& OutParent, const FContentDesc*& OutOwn) const;

    /// FindNativeClass, once per name: a level names a few classes for all its actors.
    UClass* FindNative(const std::string& Name) const;

    const FLevelDesc& Level;
    std::map<std::string, const FContentDesc*> LevelContent;
    /// Each name FindNative was asked for, with what it found (nullptr too).
    mutable std::unordered_map<std::string, UClass*> NativeClasses;
    /// Each content path resolved so far. [filled as they are asked for]
    mutable std::map<std::string, FResolvedContent> ResolvedContent;
};

/// The reflected properties of Class and its super classes, by name, for suggestions.
std::vector<std::string> PropertyNames(const UClass* Class);

/// Why a class cannot be placed in a level ("" when it can): not an actor, abstract, not placeable.
std::string WhyNotPlaceable(const FLevelClass& Class);
