/*
 * Keeps a process-wide list of queued class lists and a count of those already taken up. Queue
 * only appends; ProcessPending gathers the classes past the count into one list and passes it to
 * Build, whose separate loops finish each phase for the whole list before the next begins.
 */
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

std::vector<UClass*> FCompiledInRegistry::Build(std::span<const FCompiledInClass> Classes)
{
    std::vector<UClass*> Built;
    Built.reserve(Classes.size());
    for (const FCompiledInClass& Entry : Classes)
    {
        Built.push_back(Entry.StaticClass());
    }
    for (const FCompiledInClass& Entry : Classes)
    {
        Entry.ConstructClass();
    }
    for (UClass* Class : Built)
    {
        Class->GetDefaultObject();
    }
    return Built;
}

std::vector<UClass*> FCompiledInRegistry::ProcessPending()
{
    std::vector<FCompiledInClass> Pending;
    for (size_t I = NumProcessed(); I < Lists().size(); ++I)
    {
        Pending.insert(Pending.end(), Lists()[I].Classes.begin(), Lists()[I].Classes.end());
    }
    // Moved forward before Build runs, so a list queued during Build waits for the next call.
    NumProcessed() = Lists().size();
    return Build(Pending);
}
