#pragma once

#include "engine/object/Class.h"

/// A class reference restricted to T and its subclasses. Reads as nullptr when unset or when it holds
/// a class of another lineage.
template <class T>
class TSubclassOf
{
public:
    TSubclassOf() = default;
    TSubclassOf(UClass* InClass) : Class(InClass) {}

    UClass* Get() const { return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr; }
    operator UClass*() const { return Get(); }
    UClass* operator->() const { return Get(); }
    UClass* operator*() const { return Get(); }
    TSubclassOf& operator=(UClass* InClass)
    {
        Class = InClass;
        return *this;
    }

    /// The stored class, unchecked; reflection writes through this.
    UClass*& Raw() { return Class; }

private:
    UClass* Class = nullptr;
};

template <class T>
struct TPropertyTraits<TSubclassOf<T>>
{
    static void Describe(FProperty& P)
    {
        P.Kind = EPropertyKind::Class;
        P.PropertyClass = T::StaticClass();
        DescribePropertyStorage<TSubclassOf<T>>(P);
        P.GetObjectValue = [](const void* Value) -> UObject*
        { return const_cast<TSubclassOf<T>*>(static_cast<const TSubclassOf<T>*>(Value))->Raw(); };
        P.SetObjectValue = [](void* Value, UObject* NewValue)
        { static_cast<TSubclassOf<T>*>(Value)->Raw() = static_cast<UClass*>(NewValue); };
    }
};
