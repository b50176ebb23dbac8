#pragma once

// Start-up and shut-down of the engine in this process.
//
// Start(): builds the engine's own classes, then every module's queued classes (class objects, then
// reflection data, then class default objects), loads the registered modules and creates GEngine.
// Content classes must be registered before Start, because class defaults look content up.

#include "engine/core/CoreMinimal.h"

#include <vector>

class UClass;

struct FEngineStartOptions
{
    /// false leaves GEngine null, as in a process without the usual engine set-up.
    bool bCreateEngineObject = true;
};

namespace FEngineLoop
{
void Start(const FEngineStartOptions& Options = FEngineStartOptions());
bool IsStarted();
/// Destroys every object and unloads the modules. For the end of the process.
void Shutdown();
/// The engine's own classes, in the order they were built.
const std::vector<UClass*>& GetEngineClasses();
/// The modules' classes, in their registration order.
const std::vector<UClass*>& GetModuleClasses();
} // namespace FEngineLoop
