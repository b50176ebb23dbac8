#pragma once

#include "engine/object/SubclassOf.h"
#include "engine/runtime/ContentRegistry.h"

#include <vector>

/// Errors met while class defaults were built; the editor shows them, the sim prints them.
namespace FDefaultPropertiesErrors
{
void Log(const FString& Message);
const std::vector<FString>& GetLines();
} // namespace FDefaultPropertiesErrors

namespace ConstructorHelpers
{
/// "Pawn'/Game/Blueprints/BP.BP_C'" -> "/Game/Blueprints/BP.BP_C"; a path without a wrapper is kept.
FString StripObjectClass(const FString& PathName);
/// A path without a dot names the asset; its generated class is "Asset.Asset_C".
FString ClassPathFromAssetPath(const FString& PathName);
/// Reports a failed lookup on the debug output and in the default-property errors.
void FailedToFind(const FString& ObjectToFind);

/// Looks a class up while class defaults are built. The platform makes these function-local statics,
/// so each lookup happens once per process.
template <class T>
struct FClassFinder
{
    TSubclassOf<T> Class;

    explicit FClassFinder(const TCHAR* ClassToFind)
    {
        const FString PathName = ClassPathFromAssetPath(StripObjectClass(ClassToFind));
        Class = LoadClass<T>(nullptr, PathName);
        if (!Class)
        {
            FailedToFind(PathName);
        }
    }

    bool Succeeded() const { return Class.Get() != nullptr; }
};
} // namespace ConstructorHelpers
