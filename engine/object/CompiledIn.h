#pragma once

// Deferred class registration. A module's static initialisation only queues its class list; the engine
// builds class objects, reflection data and default objects from the queued lists when it starts, so
// nothing depends on the order in which the linker runs static initialisers.

#include "engine/object/Class.h"

#include <initializer_list>
#include <span>
#include <vector>

struct FCompiledInClass
{
    UClass* (*StaticClass)();
    UClass* (*ConstructClass)();
};
#define COMPILED_IN_CLASS(TClass)                                                                            \
    FCompiledInClass                                                                                         \
    {                                                                                                        \
        &TClass::StaticClass, &TClass::StaticConstructClass                                                  \
    }

struct FCompiledInClassList
{
    FName PackageName;
    std::vector<FCompiledInClass> Classes;
};

namespace FCompiledInRegistry
{
/// Builds every class object of Classes, then every class's reflection data, then the class default
/// objects, and returns the classes in order: the three phases of start-up, for any list of classes.
std::vector<UClass*> Build(std::span<const FCompiledInClass> Classes);
/// Queues a module's classes, in the module's order.
void Queue(const FName& PackageName, std::initializer_list<FCompiledInClass> Classes);
/// Every list queued so far, in queue order.
const std::vector<FCompiledInClassList>& GetQueued();
/// Builds the classes of every queued list not yet processed, as one list. Returns them in order.
std::vector<UClass*> ProcessPending();
} // namespace FCompiledInRegistry

/// Queues a module's class list from a static initialiser.
struct FRegisterCompiledInClasses
{
    FRegisterCompiledInClasses(const FName& PackageName, std::initializer_list<FCompiledInClass> Classes)
    {
        FCompiledInRegistry::Queue(PackageName, Classes);
    }
};
