/*
 * Keeps the registered modules in one list and makes their objects on demand. Registration stores
 * only a name and a factory; LoadModule later calls the factory and StartupModule, and UnloadAll
 * undoes that. Entries stay after unloading, so a null Module means registered but not loaded.
 */
#include "engine/runtime/ModuleManager.h"

#include <cstring>

TCHAR GInternalGameName[64] = "None";

void SetGameName(const char* GameName)
{
    // strncpy writes no terminator when the name fills the count, hence the next line. At most 63
    // characters are kept: a name of 70 loses its last 7.
    std::strncpy(GInternalGameName, GameName, sizeof(GInternalGameName) - 1);
    GInternalGameName[sizeof(GInternalGameName) - 1] = '\0';
}

FModuleManager& FModuleManager::Get()
{
    // Made on first use, so registrants can call it during static initialisation in whatever order
    // their source files are initialised.
    static FModuleManager Manager;
    return Manager;
}

void FModuleManager::RegisterStaticModule(const FName& ModuleName, FInitializer Initializer,
                                          bool bPrimaryGameModule)
{
    Entries.push_back({ModuleName, std::move(Initializer), bPrimaryGameModule, nullptr});
}

IModuleInterface* FModuleManager::LoadModule(const FName& ModuleName)
{
    for (FEntry& Entry : Entries)
    {
        if (Entry.Name == ModuleName)
        {
            if (!Entry.Module)
            {
                // Stored before StartupModule runs, so a lookup of this name from inside it finds
                // the object instead of making a second one.
                Entry.Module = Entry.Initializer();
                Entry.Module->StartupModule();
            }
            return Entry.Module.get();
        }
    }
    return nullptr;
}

void FModuleManager::LoadAllRegistered()
{
    for (FEntry& Entry : Entries)
    {
        LoadModule(Entry.Name);
    }
}

IModuleInterface* FModuleManager::GetModule(const FName& ModuleName) const
{
    for (const FEntry& Entry : Entries)
    {
        if (Entry.Name == ModuleName)
        {
            return Entry.Module.get();
        }
    }
    return nullptr;
}

bool FModuleManager::IsModuleRegistered(const FName& ModuleName) const
{
    for (const FEntry& Entry : Entries)
    {
        if (Entry.Name == ModuleName)
        {
            return true;
        }
    }
    return false;
}

FName FModuleManager::GetPrimaryGameModuleName() const
{
    for (const FEntry& Entry : Entries)
    {
        if (Entry.bPrimaryGameModule)
        {
            return Entry.Name;
        }
    }
    return FName();
}

std::vector<FName> FModuleManager::GetRegisteredModuleNames() const
{
    std::vector<FName> Names;
    for (const FEntry& Entry : Entries)
    {
        Names.push_back(Entry.Name);
    }
    return Names;
}

void FModuleManager::UnloadAll()
{
    // Reverse registration order, which is also reverse load order when LoadAllRegistered did the
    // loading. The reset lets a later LoadModule make a fresh object.
    for (auto It = Entries.rbegin(); It != Entries.rend(); ++It)
    {
        if (It->Module)
        {
            It->Module->ShutdownModule();
            It->Module.reset();
        }
    }
}

FStaticallyLinkedModuleRegistrant::FStaticallyLinkedModuleRegistrant(const char* ModuleName,
                                                                     FModuleManager::FInitializer Initializer,
                                                                     bool bPrimaryGameModule)
{
    FModuleManager::Get().RegisterStaticModule(ModuleName, std::move(Initializer), bPrimaryGameModule);
}
