/*
 * Reads, writes and calls members of game objects by reflected name, within the access a graph or
 * the editor would have. FindAccessibleProperty checks name, kind and flags together;
 * FPropertyHandle keeps its answer for the last class seen, and the typed getters and setters go
 * through Resolve.
 */
#include "sim/content/BlueprintAccess.h"

#include "engine/object/FunctionParams.h"

namespace
{
bool Allows(const FProperty& Property, Content::EAccess Access)
{
    switch (Access)
    {
    case Content::EAccess::BlueprintRead:
        return Property.HasAnyPropertyFlags(CPF_BlueprintVisible);
    case Content::EAccess::BlueprintWrite:
        return Property.HasAnyPropertyFlags(CPF_BlueprintVisible) &&
               !Property.HasAnyPropertyFlags(CPF_BlueprintReadOnly);
    case Content::EAccess::EditDefaults:
        // Editable is not enough: a property that is constant in the editor, or locked on
        // templates, cannot be given a class default.
        return Property.HasAnyPropertyFlags(CPF_Edit) &&
               !Property.HasAnyPropertyFlags(CPF_EditConst | CPF_DisableEditOnTemplate);
    }
    return false;
}
} // namespace

FProperty* Content::FindAccessibleProperty(const UClass* Class, const FName& Name, EPropertyKind Kind,
                                           EAccess Access)
{
    FProperty* Property = Class ? Class->FindPropertyByName(Name) : nullptr;
    if (!Property || Property->Kind != Kind || !Allows(*Property, Access))
    {
        return nullptr;
    }
    return Property;
}

FProperty* Content::FPropertyHandle::Resolve(const UObject& Object)
{
    const UClass* Class = Object.GetClass();
    // A failed lookup is cached too, as nullptr. Only one class is remembered, so a handle used on
    // two classes in turn searches again at each switch.
    if (Class != CachedClass)
    {
        CachedClass = Class;
        CachedProperty = FindAccessibleProperty(Class, Name, Kind, Access);
    }
    return CachedProperty;
}

bool Content::FPropertyHandle::GetBool(UObject& Object)
{
    FProperty* Property = Resolve(Object);
    // A missing property and a stored false give the same answer here.
    return Property && *Property->ContainerPtrToValuePtr<bool>(&Object);
}

bool Content::FPropertyHandle::SetBool(UObject& Object, bool bValue)
{
    FProperty* Property = Resolve(Object);
    if (!Property)
    {
        return false;
    }
    *Property->ContainerPtrToValuePtr<bool>(&Object) = bValue;
    return true;
}

float Content::FPropertyHandle::GetFloat(UObject& Object, float Fallback)
{
    FProperty* Property = Resolve(Object);
    return Property ? *Property->ContainerPtrToValuePtr<float>(&Object) : Fallback;
}

UObject* Content::FPropertyHandle::GetObject(UObject& Object)
{
    FProperty* Property = Resolve(Object);
    return Property ? Property->GetObjectValue(Property->ContainerPtrToValuePtr(&Object)) : nullptr;
}

bool Content::CallBlueprintFunction(UObject& Object, const FName& Name)
{
    UFunction* Function = Object.FindFunction(Name);
    // Functions with inputs are refused because the call below fills in no arguments.
    if (!Function || !Function->HasAnyFunctionFlags(FUNC_BlueprintCallable) ||
        Function->NumInputParams() != 0)
    {
        return false;
    }
    FFunctionParams Params(Function);
    Params.Call(&Object);
    return true;
}
