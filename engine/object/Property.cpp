/*
 * Answers run-time questions about a reflected property: a readable name for its type, whether
 * another property has the same type, and whether a reference may be stored in it. The first two
 * recurse through Inner, so an array is named and compared by its element.
 */
#include "engine/object/Property.h"

#include "engine/object/Class.h"

FString FProperty::GetKindName() const
{
    switch (Kind)
    {
    case EPropertyKind::Float:
        return "float";
    case EPropertyKind::Bool:
        return "bool";
    case EPropertyKind::Object:
        return FString("object:") + (PropertyClass ? PropertyClass->GetName() : FString("?"));
    case EPropertyKind::Class:
        return FString("class:") + (PropertyClass ? PropertyClass->GetName() : FString("?"));
    case EPropertyKind::Struct:
        return FString("struct:") + StructName;
    case EPropertyKind::Array:
        return FString("array:") + (Inner ? Inner->GetKindName() : FString("?"));
    }
    return "?";
}

bool FProperty::SameType(const FProperty& Other) const
{
    if (Kind != Other.Kind || PropertyClass != Other.PropertyClass || StructName != Other.StructName ||
        ElementSize != Other.ElementSize)
    {
        return false;
    }
    // Arrays of different element types can agree on all the fields above, so the elements decide.
    // An array without an Inner matches nothing.
    if (Kind == EPropertyKind::Array)
    {
        return Inner && Other.Inner && Inner->SameType(*Other.Inner);
    }
    return true;
}

bool FProperty::AcceptsObject(const UObject* Object) const
{
    if (!Object)
    {
        return true;
    }
    if (Kind == EPropertyKind::Object)
    {
        return Object->IsA(PropertyClass);
    }
    if (Kind == EPropertyKind::Class)
    {
        // The object must itself be a class object; an instance that is not a class is refused
        // whatever it derives from.
        const UClass* AsClass = Cast<UClass>(Object);
        return AsClass && AsClass->IsChildOf(PropertyClass);
    }
    return false;
}
