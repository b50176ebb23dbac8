#pragma once

#include "engine/core/CoreMinimal.h"
#include "engine/object/ObjectMacros.h"

#include <vector>

class UFunction;
class UPackage;

/// What the object system hands a constructor: the class being built, its outer, its name, and flags.
/// Every object constructor takes one and passes it to its base.
class FObjectInitializer
{
public:
    FObjectInitializer(UClass* InClass, UObject* InOuter, FName InName, uint32 InFlags)
        : Class(InClass), Outer(InOuter), Name(std::move(InName)), Flags(InFlags)
    {
    }

    UClass* GetClass() const { return Class; }
    UObject* GetOuter() const { return Outer; }
    const FName& GetName() const { return Name; }
    uint32 GetFlags() const { return Flags; }
    bool IsClassDefaultObject() const { return (Flags & RF_ClassDefaultObject) != 0; }

    /// The initializer of the innermost object under construction, or nullptr outside constructors.
    static const FObjectInitializer* Top();

    template <class T>
    T* CreateDefaultSubobject(UObject* Outer, const FName& SubobjectName, bool bTransient = false) const;

private:
    UClass* Class;
    UObject* Outer;
    FName Name;
    uint32 Flags;
};

/// The root of every engine object: a class, an outer, a name, and reflection-driven calls.
class UObject
{
public:
    using ThisClass = UObject;
    static UClass* StaticClass();
    static UClass* StaticConstructClass();
    static UObject* InternalConstructor(const FObjectInitializer& ObjectInitializer)
    {
        return new UObject(ObjectInitializer);
    }
    static void StaticBindReflection(TClassBinder<UObject>& Bind);

    explicit UObject(const FObjectInitializer& ObjectInitializer);
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    UClass* GetClass() const;
    UObject* GetOuter() const { return OuterPrivate; }
    const FName& GetName() const { return NamePrivate; }
    /// "/Script/Skarnet.TibbetCharacter" for a class in a package; sub-objects add ":Name".
    FString GetPathName() const;
    UPackage* GetOutermost() const;

    bool IsA(const UClass* SomeBase) const;
    template <class T>
    bool IsA() const
    {
        return IsA(T::StaticClass());
    }

    uint32 GetFlags() const { return ObjectFlags; }
    bool HasAnyFlags(uint32 Flags) const { return (ObjectFlags & Flags) != 0; }
    void SetFlags(uint32 Flags) { ObjectFlags |= Flags; }
    bool IsPendingKill() const { return HasAnyFlags(RF_PendingKill); }
    bool IsTemplate() const { return HasAnyFlags(RF_ClassDefaultObject); }

    /// Objects whose outer is this one, in creation order.
    const std::vector<UObject*>& GetInnerObjects() const { return InnerObjects; }
    /// Changes whenever an object joins or leaves the inner objects, so callers can cache what they
    /// derive from them.
    uint32 GetInnerObjectsVersion() const { return InnerObjectsVersion; }
    UObject* FindInnerObject(const FName& Name) const;

    /// Looks a reflected function up by name on this object's class and its super classes.
    UFunction* FindFunction(const FName& Name) const;
    UFunction* FindFunctionChecked(const FName& Name) const;
    /// Calls a reflected function; Parms is its parameter block (see FFunctionParams).
    virtual void ProcessEvent(UFunction* Function, void* Parms);

    /// Runs after the constructor and after class defaults are applied.
    virtual void PostInitProperties() {}

    template <class T>
    T* CreateDefaultSubobject(const FName& SubobjectName, bool bTransient = false);

protected:
    /// Class objects and packages are built before the class object that describes them exists; they
    /// answer their class on demand instead.
    virtual UClass* GetIntrinsicClass() const { return nullptr; }

private:
    friend class FObjectRegistry;
    UClass* ClassPrivate;
    UObject* OuterPrivate;
    FName NamePrivate;
    uint32 ObjectFlags;
    std::vector<UObject*> InnerObjects;
    uint32 InnerObjectsVersion = 0;
};

/// Creates an object of Class (T or a subclass, a content class included) inside Outer.
/// A name of "" gives a unique name from the class's name.
UObject* StaticConstructObject(UClass* Class, UObject* Outer, const FName& Name = FName(), uint32 Flags = 0);

template <class T>
T* NewObject(UObject* Outer = nullptr, UClass* Class = nullptr, const FName& Name = FName(), uint32 Flags = 0)
{
    return static_cast<T*>(StaticConstructObject(Class ? Class : T::StaticClass(), Outer, Name, Flags));
}

/// Destroys an object and, first, every object inside it.
void DestroyObject(UObject* Object);

template <class T>
T* Cast(UObject* Object)
{
    return Object && Object->IsA(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
}
template <class T>
const T* Cast(const UObject* Object)
{
    return Object && Object->IsA(T::StaticClass()) ? static_cast<const T*>(Object) : nullptr;
}

template <class T>
T* FObjectInitializer::CreateDefaultSubobject(UObject* InOuter, const FName& SubobjectName,
                                              bool bTransient) const
{
    return NewObject<T>(InOuter, T::StaticClass(), SubobjectName,
                        RF_DefaultSubObject | (bTransient ? uint32(RF_Transient) : 0u));
}

template <class T>
T* UObject::CreateDefaultSubobject(const FName& SubobjectName, bool bTransient)
{
    return NewObject<T>(this, T::StaticClass(), SubobjectName,
                        RF_DefaultSubObject | (bTransient ? uint32(RF_Transient) : 0u));
}

/// Finds an object by name inside Outer (or a top-level object when Outer is nullptr).
UObject* StaticFindObject(UClass* Class, UObject* Outer, const FName& Name);
template <class T>
T* FindObject(UObject* Outer, const FName& Name)
{
    return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name));
}

/// Every live object, in creation order; destroyed objects leave no entry.
class FObjectRegistry
{
public:
    static void ForEachObject(void (*Visit)(UObject*, void*), void* User);
    /// The objects without an outer (packages, worlds, the engine), in creation order: a few, however
    /// many actors the worlds hold, so that lookups by name do not walk every object.
    static void ForEachTopLevelObject(void (*Visit)(UObject*, void*), void* User);
    static int32 NumObjects();
    /// Destroys every object, newest first. For the end of the process.
    static void DestroyAll();

private:
    friend class UObject;
    static void Add(UObject* Object);
    static void Remove(UObject* Object);
};
