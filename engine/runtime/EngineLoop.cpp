/*
 * Brings the engine up and down in this process, with one flag to tell whether it is up. Start
 * builds classes, then loads modules, then makes the engine object, so a StartupModule can use
 * built classes but runs before GEngine is set.
 */
#include "engine/runtime/EngineLoop.h"

#include "engine/object/CompiledIn.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineClasses.h"
#include "engine/runtime/ModuleManager.h"

namespace
{
bool bStarted = false;
std::vector<UClass*> EngineClasses;
std::vector<UClass*> ModuleClasses;
} // namespace

void FEngineLoop::Start(const FEngineStartOptions& Options)
{
    // A repeated Start changes nothing, and its Options are ignored.
    if (bStarted)
    {
        return;
    }
    bStarted = true;
    EngineClasses = FCompiledInRegistry::Build(GetEngineClassList());
    ModuleClasses = FCompiledInRegistry::ProcessPending();
    FModuleManager::Get().LoadAllRegistered();
    if (Options.bCreateEngineObject)
    {
        GEngine = NewObject<UEngine>(nullptr, UEngine::StaticClass(), "GameEngine", RF_Transient);
    }
}

bool FEngineLoop::IsStarted()
{
    return bStarted;
}

void FEngineLoop::Shutdown()
{
    FModuleManager::Get().UnloadAll();
    // Cleared before DestroyAll, so that code run by the destruction finds null, not a destroyed
    // engine.
    GEngine = nullptr;
    FObjectRegistry::DestroyAll();
    bStarted = false;
}

const std::vector<UClass*>& FEngineLoop::GetEngineClasses()
{
    return EngineClasses;
}

const std::vector<UClass*>& FEngineLoop::GetModuleClasses()
{
    return ModuleClasses;
}
