#include "engine/object/CompiledIn.h"

namespace
{
std::vector<FCompiledInClassList>& Lists()
{
    static std::vector<FCompiledInClassList> Queued;
    return Queued;
}
size_t& NumProcessed()
{
    static size_t Count = 0;
    return Count;
}
} // namespace

void FCompiledInRegistry::Queue(const FName& PackageName, std::initializer_list<FCompiledInClass> Classes)
{
    Lists().push_back({PackageName, std::vector<FCompiledInClass>(Classes)});
}

const std::vector<FCompiledInClassList>& FCompiledInRegistry::GetQueued()
{
    return Lists();
}

std::vector<UClass*> FCompiledInRegistry::ProcessPending()
{
    std::vector<UClass*> Registered;
    const size_t First = NumProcessed();
    for (size_t I = First; I < Lists().size(); ++I)
    {
        for (const FCompiledInClass& Entry : Lists()[I].Classes)
        {
            Registered.push_back(Entry.StaticClass());
        }
    }
    for (size_t I = First; I < Lists().size(); ++I)
    {
        for (const FCompiledInClass& Entry : Lists()[I].Classes)
        {
            Entry.ConstructClass();
        }
    }
    NumProcessed() = Lists().size();
    for (UClass* Class : Registered)
    {
        Class->GetDefaultObject();
    }
    return Registered;
}
