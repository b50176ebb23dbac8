#pragma once

#include "engine/core/CoreMinimal.h"
#include "engine/object/ObjectMacros.h"

#include <memory>
#include <new>
#include <type_traits>

class UClass;
class UObject;

enum class EPropertyKind : uint8
{
    Float,
    Bool,
    Object,
    Class,
    Struct,
    Array,
};

/// One reflected property of a class, or one parameter of a reflected function. The value lives in a
/// container: an object (reached through MemberAccess) or a parameter block (at Offset).
class FProperty
{
public:
    FName Name;
    EPropertyKind Kind = EPropertyKind::Float;
    uint64 PropertyFlags = CPF_None;
    /// Object kind: the referenced class. Class kind: the base the referenced class must derive from.
    UClass* PropertyClass = nullptr;
    /// Struct kind: "Vector", "Rotator", "HitResult".
    FName StructName;
    /// Array kind: the element.
    std::unique_ptr<FProperty> Inner;

    int32 ElementSize = 0;
    int32 Alignment = 1;
    /// Byte offset inside a parameter block. [parameters only]
    int32 Offset = 0;
    /// Address of the member inside an object. [class properties only]
    void* (*MemberAccess)(UObject* Object) = nullptr;

    void (*InitializeValue)(void* Dest) = nullptr;
    void (*DestroyValue)(void* Dest) = nullptr;
    void (*CopyValue)(void* Dest, const void* Source) = nullptr;
    bool (*IdenticalValue)(const void* A, const void* B) = nullptr;

    /// Object and Class kinds: read and write the reference without knowing its C++ type.
    UObject* (*GetObjectValue)(const void* Value) = nullptr;
    void (*SetObjectValue)(void* Value, UObject* NewValue) = nullptr;

    /// Array kind.
    int32 (*ArrayNum)(const void* Value) = nullptr;
    void* (*ArrayElement)(void* Value, int32 Index) = nullptr;
    void (*ArrayAddDefaulted)(void* Value) = nullptr;
    /// Empties the array and makes room for Slack elements, as TArray::Empty.
    void (*ArrayEmpty)(void* Value, int32 Slack) = nullptr;

    bool HasAnyPropertyFlags(uint64 Flags) const { return (PropertyFlags & Flags) != 0; }

    void* ContainerPtrToValuePtr(UObject* Object) const { return MemberAccess(Object); }
    template <class T>
    T* ContainerPtrToValuePtr(UObject* Object) const
    {
        return static_cast<T*>(MemberAccess(Object));
    }
    void* ParamPtr(void* Parms) const { return static_cast<uint8*>(Parms) + Offset; }

    /// "float", "bool", "object:PathWaypoint", "class:StinkBomb", "struct:Vector",
    /// "array:object:PathWaypoint".
    FString GetKindName() const;
    /// Same kind, same referenced class and structure, element by element.
    bool SameType(const FProperty& Other) const;

    /// A class reference property accepts only classes derived from PropertyClass; an object property
    /// only objects of it. nullptr is always accepted.
    bool AcceptsObject(const UObject* Object) const;
};

// How each C++ type the game reflects becomes a property. A type without a specialisation is a
// compile-time error at its registration.
template <class T, class Enable = void>
struct TPropertyTraits;

template <class T>
void DescribePropertyStorage(FProperty& P)
{
    P.ElementSize = static_cast<int32>(sizeof(T));
    P.Alignment = static_cast<int32>(alignof(T));
    P.InitializeValue = [](void* Dest) { new (Dest) T(); };
    P.DestroyValue = [](void* Dest) { static_cast<T*>(Dest)->~T(); };
    P.CopyValue = [](void* Dest, const void* Source)
    { *static_cast<T*>(Dest) = *static_cast<const T*>(Source); };
    P.IdenticalValue = [](const void* A, const void* B)
    { return *static_cast<const T*>(A) == *static_cast<const T*>(B); };
}

template <>
struct TPropertyTraits<float>
{
    static void Describe(FProperty& P)
    {
        P.Kind = EPropertyKind::Float;
        DescribePropertyStorage<float>(P);
    }
};

template <>
struct TPropertyTraits<bool>
{
    static void Describe(FProperty& P)
    {
        P.Kind = EPropertyKind::Bool;
        DescribePropertyStorage<bool>(P);
    }
};

template <>
struct TPropertyTraits<FVector>
{
    static void Describe(FProperty& P)
    {
        P.Kind = EPropertyKind::Struct;
        P.StructName = "Vector";
        DescribePropertyStorage<FVector>(P);
    }
};

template <>
struct TPropertyTraits<FRotator>
{
    static void Describe(FProperty& P)
    {
        P.Kind = EPropertyKind::Struct;
        P.StructName = "Rotator";
        DescribePropertyStorage<FRotator>(P);
    }
};

template <class T>
struct TPropertyTraits<T*, std::enable_if_t<std::is_base_of_v<UObject, T>>>
{
    static void Describe(FProperty& P)
    {
        P.Kind = EPropertyKind::Object;
        P.PropertyClass = T::StaticClass();
        DescribePropertyStorage<T*>(P);
        P.GetObjectValue = [](const void* Value) -> UObject* { return *static_cast<T* const*>(Value); };
        P.SetObjectValue = [](void* Value, UObject* NewValue)
        { *static_cast<T**>(Value) = static_cast<T*>(NewValue); };
    }
};

template <class T>
struct TPropertyTraits<TArray<T>>
{
    static void Describe(FProperty& P)
    {
        P.Kind = EPropertyKind::Array;
        P.Inner = std::make_unique<FProperty>();
        P.Inner->Name = P.Name;
        TPropertyTraits<T>::Describe(*P.Inner);
        DescribePropertyStorage<TArray<T>>(P);
        P.ArrayNum = [](const void* Value) { return static_cast<const TArray<T>*>(Value)->Num(); };
        P.ArrayElement = [](void* Value, int32 Index) -> void*
        { return &(*static_cast<TArray<T>*>(Value))[Index]; };
        P.ArrayAddDefaulted = [](void* Value) { static_cast<TArray<T>*>(Value)->Add(T()); };
        P.ArrayEmpty = [](void* Value, int32 Slack) { static_cast<TArray<T>*>(Value)->Empty(Slack); };
    }
};

/// Fills a property description for the C++ type T.
template <class T>
std::unique_ptr<FProperty> MakeProperty(const FName& Name, uint64 Flags)
{
    auto P = std::make_unique<FProperty>();
    P->Name = Name;
    TPropertyTraits<T>::Describe(*P);
    P->PropertyFlags = Flags;
    return P;
}
