/*
 * Gathers objects together with everything nested in them, then nulls the reflected references
 * that point into that set. Add fills the set, Seal sorts it once and Contains searches it by
 * bisection, so an Add after Seal calls for another Seal. The sweep walks the object's class chain
 * property by property, then descends into its inner objects and sums what was cleared.
 */
#include "engine/object/ReferenceSweep.h"

#include "engine/object/Class.h"

#include <algorithm>

void FDoomedObjects::Add(const UObject& Object)
{
    Objects.push_back(&Object);
    for (const UObject* Inner : Object.GetInnerObjects())
    {
        Add(*Inner);
    }
}

void FDoomedObjects::Seal()
{
    std::sort(Objects.begin(), Objects.end());
}

bool FDoomedObjects::Contains(const UObject* Object) const
{
    return Object && std::binary_search(Objects.begin(), Objects.end(), Object);
}

namespace
{
int32 ClearIfDoomed(const FProperty& Property, void* Value, const FDoomedObjects& Doomed)
{
    if (!Doomed.Contains(Property.GetObjectValue(Value)))
    {
        return 0;
    }
    Property.SetObjectValue(Value, nullptr);
    return 1;
}

int32 ClearProperty(const FProperty& Property, void* Value, const FDoomedObjects& Doomed)
{
    if (Property.Kind == EPropertyKind::Object)
    {
        return ClearIfDoomed(Property, Value, Doomed);
    }
    // Class references, arrays of them and nested arrays are left untouched.
    if (Property.Kind != EPropertyKind::Array || !Property.Inner ||
        Property.Inner->Kind != EPropertyKind::Object)
    {
        return 0;
    }
    int32 Cleared = 0;
    const int32 Num = Property.ArrayNum(Value);
    for (int32 Index = 0; Index < Num; ++Index)
    {
        // Elements are nulled in place and the array keeps its length: [A, doomed, B] becomes [A,
        // null, B] and adds 1.
        Cleared += ClearIfDoomed(*Property.Inner, Property.ArrayElement(Value, Index), Doomed);
    }
    return Cleared;
}
} // namespace

int32 ClearReferencesToDoomed(UObject& Object, const FDoomedObjects& Doomed)
{
    int32 Cleared = 0;
    for (const UClass* Class = Object.GetClass(); Class; Class = Class->GetSuperClass())
    {
        for (const auto& Property : Class->GetProperties())
        {
            if (Property->MemberAccess)
            {
                Cleared += ClearProperty(*Property, Property->ContainerPtrToValuePtr(&Object), Doomed);
            }
        }
    }
    for (UObject* Inner : Object.GetInnerObjects())
    {
        Cleared += ClearReferencesToDoomed(*Inner, Doomed);
    }
    return Cleared;
}
