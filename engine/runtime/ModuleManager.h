#pragma once

#include "engine/core/CoreMinimal.h"

#include <functional>
#include <memory>
#include <vector>

/// What the engine asks of a loaded module.
class IModuleInterface
{
public:
    virtual ~IModuleInterface() = default;
    virtual void StartupModule() {}
    virtual void PreUnloadCallback() {}
    virtual void PostLoadCallback() {}
    virtual void ShutdownModule() {}
    virtual bool SupportsDynamicReloading() { return true; }
    virtual bool SupportsAutomaticShutdown() { return true; }
    virtual bool IsGameModule() const { return false; }
};

/// The default implementation of a game module: everything does nothing, and it says it is one.
class FDefaultGameModuleImpl : public IModuleInterface
{
public:
    bool IsGameModule() const override { return true; }
};

/// Modules known to the engine, in registration order, and the ones it has loaded.
class FModuleManager
{
public:
    using FInitializer = std::function<std::unique_ptr<IModuleInterface>()>;

    static FModuleManager& Get();

    /// From a module's static initialisation: its name and how to make its module object.
    void RegisterStaticModule(const FName& ModuleName, FInitializer Initializer, bool bPrimaryGameModule);

    /// Loads every registered module not loaded yet, in registration order.
    void LoadAllRegistered();
    IModuleInterface* LoadModule(const FName& ModuleName);
    IModuleInterface* GetModule(const FName& ModuleName) const;
    bool IsModuleRegistered(const FName& ModuleName) const;
    /// The primary game module's name, or "" when none registered.
    FName GetPrimaryGameModuleName() const;
    std::vector<FName> GetRegisteredModuleNames() const;
    /// Shuts every loaded module down, newest first.
    void UnloadAll();

private:
    struct FEntry
    {
        FName Name;
        FInitializer Initializer;
        bool bPrimaryGameModule = false;
        std::unique_ptr<IModuleInterface> Module;
    };
    std::vector<FEntry> Entries;
};

/// The game's name: the platform's fixed buffer of 64 characters, from which content and configuration
/// locations are derived.
extern TCHAR GInternalGameName[64];

/// Registers a module from a static initialiser.
struct FStaticallyLinkedModuleRegistrant
{
    FStaticallyLinkedModuleRegistrant(const char* ModuleName, FModuleManager::FInitializer Initializer,
                                      bool bPrimaryGameModule);
};

/// The primary game module of a monolithic build: registers the module and names the game.
#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName)                                 \
    static FStaticallyLinkedModuleRegistrant ModuleRegistrant##ModuleName(                                   \
        #ModuleName, [] { return std::unique_ptr<IModuleInterface>(new ModuleImplClass()); }, true);         \
    static struct FGameNameSetter##ModuleName                                                                \
    {                                                                                                        \
        FGameNameSetter##ModuleName() { SetGameName(GameName); }                                             \
    } GameNameSetter##ModuleName;

void SetGameName(const char* GameName);
