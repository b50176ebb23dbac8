/*
 * Checks how the Skarnet module looks once the engine has registered it: its module interface, the
 * order and properties of its classes, lookup by name, and the JSON catalogue. The tests read
 * global engine state and do no set-up themselves, so the engine must have started and loaded the
 * module before they run. Registry holds the expected values, and ModuleClasses gathers the actual
 * classes to set against them.
 */
#include "engine/runtime/EngineLoop.h"
#include "game/BalloonSmokeActor.h"
#include "game/Skarnet.h"
#include "game/TibbetGameMode.h"
#include "sim/commands/ClassCatalog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
// Name is the registered name without the C++ prefix and doubles as the lookup key in the package.
// bTicks is compared for actors alone, so the value in the USteeringBehaviors row, whose super is
// Object, goes unread.
struct FRegistryRow
{
    const char* Name;
    const char* CppName;
    const char* Super;
    const char* Config;
    bool bTicks;
};

// The module's classes in registration order, with what their constructors leave in the tick switch.
const FRegistryRow Registry[] = {
    {"BalloonSmokeActor", "ABalloonSmokeActor", "Actor", "Engine", true},
    {"PathWaypoint", "APathWaypoint", "Actor", "Engine", false},
    {"SteeringBehaviors", "USteeringBehaviors", "Object", "Engine", false},
    {"TibbetCharacter", "ATibbetCharacter", "Character", "Game", true},
    {"PrincipalCharacter", "APrincipalCharacter", "Character", "Game", true},
    {"TibbetGameMode", "ATibbetGameMode", "GameMode", "Game", false},
    {"SkarnetGameMode", "ASkarnetGameMode", "GameMode", "Game", false},
    {"StinkBomb", "AStinkBomb", "Actor", "Engine", false},
};

// Picks classes by their outer package and keeps the order of GetModuleClasses, which the
// registration order test depends on.
std::vector<UClass*> ModuleClasses()
{
    std::vector<UClass*> Classes;
    UPackage* Package = FindObject<UPackage>(nullptr, SKARNET_PACKAGE);
    for (UClass* Class : FEngineLoop::GetModuleClasses())
    {
        if (Class->GetOuter() == Package)
        {
            Classes.push_back(Class);
        }
    }
    return Classes;
}

TEST(SkarnetModule, IsThePrimaryGameModuleAndNamesTheGame)
{
    FModuleManager& Modules = FModuleManager::Get();
    EXPECT_EQ(Modules.GetPrimaryGameModuleName(), "Skarnet");
    EXPECT_STREQ(GInternalGameName, "Skarnet");
    IModuleInterface* Module = Modules.GetModule("Skarnet");
    ASSERT_NE(Module, nullptr) << "the engine loads the module at start-up";
    EXPECT_TRUE(Module->IsGameModule());
    EXPECT_TRUE(Module->SupportsDynamicReloading());
    EXPECT_TRUE(Module->SupportsAutomaticShutdown());
}

TEST(SkarnetModule, PackageHoldsTheClassesInRegistrationOrder)
{
    UPackage* Package = FindObject<UPackage>(nullptr, SKARNET_PACKAGE);
    ASSERT_NE(Package, nullptr);
    EXPECT_TRUE(Package->PackageFlags & UPackage::PKG_CompiledIn);

    const std::vector<UClass*> Classes = ModuleClasses();
    // The table is cut down to the classes that exist, which keeps their relative order: were
    // PathWaypoint absent, StinkBomb would be expected at index 6 instead of 7. A class in the
    // package without a row makes the two sizes differ.
    std::vector<const FRegistryRow*> Expected;
    for (const FRegistryRow& Row : Registry)
    {
        // Classes still being written join the list as they land; the order must hold throughout.
        if (FindObject<UClass>(Package, Row.Name))
        {
            Expected.push_back(&Row);
        }
    }
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(Classes.size(), Expected.size());
    for (size_t I = 0; I < Classes.size(); ++I)
    {
        const FRegistryRow& Row = *Expected[I];
        UClass* Class = Classes[I];
        SCOPED_TRACE(Row.Name);
        EXPECT_EQ(Class->GetName(), Row.Name);
        EXPECT_EQ(Class->CppName, Row.CppName);
        ASSERT_NE(Class->GetSuperClass(), nullptr);
        EXPECT_EQ(Class->GetSuperClass()->GetName(), Row.Super);
        EXPECT_EQ(Class->ClassConfigName, Row.Config);
        EXPECT_EQ(Class->ClassWithin, UObject::StaticClass());
        EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Native));
        EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract));
        // Cast gives null for a class that is not an actor, and the tick check is then skipped.
        if (auto* Actor = Cast<AActor>(Class->GetDefaultObject()))
        {
            EXPECT_EQ(Actor->PrimaryActorTick.bCanEverTick, Row.bTicks);
        }
    }
}

TEST(SkarnetModule, OnlyTheGameModesAreTransientAndNotPlaceable)
{
    for (UClass* Class : ModuleClasses())
    {
        SCOPED_TRACE(*Class->GetName());
        // Comparing each flag with this value tests both directions: a game mode must have it and
        // another class must not.
        const bool bGameMode = Class->IsChildOf(AGameMode::StaticClass());
        EXPECT_EQ(Class->HasAnyClassFlags(CLASS_Transient), bGameMode);
        EXPECT_EQ(Class->HasAnyClassFlags(CLASS_NotPlaceable), bGameMode);
        EXPECT_EQ(Class->HasAnyClassFlags(CLASS_Config), true) << "every config name is inherited";
    }
}

TEST(SkarnetModule, SmokeAndGameModesDeclareNoReflectedMembers)
{
    for (const char* Name : {"BalloonSmokeActor", "TibbetGameMode", "SkarnetGameMode"})
    {
        UClass* Class = FindNativeClass(FString(SKARNET_PACKAGE) + "." + Name);
        // An ASSERT inside the loop ends the whole test, so names after a missing one are not
        // checked.
        ASSERT_NE(Class, nullptr) << Name;
        EXPECT_TRUE(Class->GetProperties().empty()) << Name;
        EXPECT_TRUE(Class->GetFunctions().empty()) << Name;
        EXPECT_TRUE(Class->GetNativeFunctionTable().empty()) << Name;
    }
}

// Covers lookup by full path and by bare name. In the last case the class exists, but LoadClass
// gives null because it does not derive from the requested APawn.
TEST(SkarnetModule, ContentFindsTheModuleClassesByRegisteredName)
{
    EXPECT_EQ(FindNativeClass("/Script/Skarnet.BalloonSmokeActor"), ABalloonSmokeActor::StaticClass());
    EXPECT_EQ(FindNativeClass("TibbetGameMode"), ATibbetGameMode::StaticClass());
    EXPECT_EQ(FindNativeClass("/Script/Skarnet.NoSuchClass"), nullptr);
    EXPECT_EQ(LoadClass<APawn>(nullptr, "/Script/Skarnet.TibbetGameMode"), nullptr) << "not a pawn";
}

TEST(SkarnetModule, CatalogueListsEachClassWithItsFlags)
{
    // Being const, the object is only read by operator[]; a non-const one would insert a missing
    // key.
    const nlohmann::json Package = Catalog::DescribePackage(SKARNET_PACKAGE);
    EXPECT_EQ(Package["package"], SKARNET_PACKAGE);
    EXPECT_EQ(Package["packageFlags"], nlohmann::json::array({"CompiledIn"}));
    // Indexing an empty const array at 0 is undefined, so this must stop the test first. Entry 0
    // is expected to be the first row of Registry.
    ASSERT_FALSE(Package["classes"].empty());
    const nlohmann::json& Smoke = Package["classes"][0];
    EXPECT_EQ(Smoke["name"], "BalloonSmokeActor");
    EXPECT_EQ(Smoke["cppName"], "ABalloonSmokeActor");
    EXPECT_EQ(Smoke["super"], "Actor");
    EXPECT_EQ(Smoke["within"], "Object");
    // JSON arrays compare in order, so the sequence of the flag words matters as well as their
    // presence.
    EXPECT_EQ(Smoke["flags"], nlohmann::json::array({"Native", "Config"}));
    for (const auto& Class : Package["classes"])
    {
        if (Class["name"] == "TibbetGameMode")
        {
            EXPECT_EQ(Class["flags"],
                      nlohmann::json::array({"Native", "Config", "Transient", "NotPlaceable"}));
        }
    }
}
} // namespace
