/*
 * Creates, names, finds, calls and destroys objects, and tracks the live ones.
 * StaticConstructObject runs the class's constructor, which reaches the UObject constructor; that
 * links the object into its outer and the registry, and the destructor undoes both. Ownership
 * follows the outer: deleting an object deletes everything inside it. Lookups by name walk an
 * outer's inner objects, or the separate top-level list when there is no outer. The lists are
 * shared statics with no locking here, so callers must not change them from several threads at
 * once.
 */
#include "engine/object/Object.h"

#include "engine/object/Class.h"
#include "engine/object/ClassBinder.h"

#include <algorithm>
#include <unordered_map>

namespace
{
std::vector<UObject*>& LiveObjects()
{
    static std::vector<UObject*> Objects;
    return Objects;
}

/// The live objects without an outer, in creation order.
std::vector<UObject*>& TopLevelObjects()
{
    static std::vector<UObject*> Objects;
    return Objects;
}

/// Removes Object from Objects, searching from the back: destruction is mostly of recent objects.
void EraseNewestFirst(std::vector<UObject*>& Objects, UObject* Object)
{
    for (auto It = Objects.rbegin(); It != Objects.rend(); ++It)
    {
        if (*It == Object)
        {
            // A reverse iterator's base() is one element further on, hence the std::next. In [A,
            // B, C] with It at B, It.base() is C and std::next(It).base() is B, the element to
            // erase.
            Objects.erase(std::next(It).base());
            return;
        }
    }
}

// A stack because constructions nest: a constructor that creates a subobject pushes a second
// initializer above its own, and Top() must return to the first once the subobject is done.
std::vector<const FObjectInitializer*>& InitializerStack()
{
    static std::vector<const FObjectInitializer*> Stack;
    return Stack;
}

/// Per-class counters for generated names ("StinkBomb_0", "StinkBomb_1", ...), so names do not
/// depend on anything but the order of creation.
std::unordered_map<const UClass*, int32>& NameCounters()
{
    static std::unordered_map<const UClass*, int32> Counters;
    return Counters;
}
} // namespace

const FObjectInitializer* FObjectInitializer::Top()
{
    return InitializerStack().empty() ? nullptr : InitializerStack().back();
}

UObject::UObject(const FObjectInitializer& ObjectInitializer)
    : ClassPrivate(ObjectInitializer.GetClass()), OuterPrivate(ObjectInitializer.GetOuter()),
      NamePrivate(ObjectInitializer.GetName()), ObjectFlags(ObjectInitializer.GetFlags())
{
    if (OuterPrivate)
    {
        OuterPrivate->InnerObjects.push_back(this);
        ++OuterPrivate->InnerObjectsVersion;
    }
    // The object becomes findable here, while the constructors of its derived classes have yet to
    // run.
    FObjectRegistry::Add(this);
}

UObject::~UObject()
{
    // Inner objects go first, newest first, while this object is still whole.
    while (!InnerObjects.empty())
    {
        // No pop_back is needed: the child's own destructor erases it from InnerObjects, which is
        // also what ends this loop.
        UObject* Child = InnerObjects.back();
        delete Child;
    }
    if (OuterPrivate)
    {
        // Objects mostly go newest first (an outer's destructor, a spent bomb): search from the back.
        auto& Siblings = OuterPrivate->InnerObjects;
        // Relies on the constructor having added this object to the list; the std::next turns the
        // reverse iterator into the forward one for the same element.
        Siblings.erase(std::next(std::find(Siblings.rbegin(), Siblings.rend(), this)).base());
        ++OuterPrivate->InnerObjectsVersion;
    }
    FObjectRegistry::Remove(this);
}

UClass* UObject::GetClass() const
{
    return ClassPrivate ? ClassPrivate : GetIntrinsicClass();
}

FString UObject::GetPathName() const
{
    if (!OuterPrivate)
    {
        return NamePrivate;
    }
    // Only the step directly below a top-level object uses a dot. For A inside top-level P, B
    // inside A and C inside B, the path of C is "P.A:B:C".
    const char* Separator = OuterPrivate->GetOuter() ? ":" : ".";
    return OuterPrivate->GetPathName() + FString(Separator) + NamePrivate;
}

UPackage* UObject::GetOutermost() const
{
    const UObject* Top = this;
    while (Top->OuterPrivate)
    {
        Top = Top->OuterPrivate;
    }
    // An object without an outer is its own outermost object. The result is nullptr when the
    // topmost object is not a package.
    return Cast<UPackage>(const_cast<UObject*>(Top));
}

bool UObject::IsA(const UClass* SomeBase) const
{
    const UClass* Class = GetClass();
    return Class && Class->IsChildOf(SomeBase);
}

UObject* UObject::FindInnerObject(const FName& Name) const
{
    // Searches direct children only, and the oldest wins if two share a name.
    for (UObject* Child : InnerObjects)
    {
        if (Child->GetName() == Name)
        {
            return Child;
        }
    }
    return nullptr;
}

UFunction* UObject::FindFunction(const FName& Name) const
{
    const UClass* Class = GetClass();
    return Class ? Class->FindFunctionByName(Name) : nullptr;
}

UFunction* UObject::FindFunctionChecked(const FName& Name) const
{
    UFunction* Function = FindFunction(Name);
    if (!Function)
    {
        FatalError(FString::Printf("%s has no function %s", *GetPathName(), *Name));
    }
    return Function;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
    if (!Function || !Function->Func)
    {
        return;
    }
    // Arguments and result share the Parms block: the frame is set up over it, and a native thunk
    // assigns its result to the return property's slot, which must already hold a constructed
    // value.
    FFrame Stack(this, Function, Parms);
    FProperty* Return = Function->GetReturnProperty();
    Function->Func(this, Stack, Return ? Return->ParamPtr(Parms) : nullptr);
}

UClass* UObject::StaticClass()
{
    static UClass* const Class = CreateNativeClass(
        FNativeClassParams{"/Script/CoreUObject", "Object", "UObject", "Engine", CLASS_Config, nullptr,
                           &UObject::InternalConstructor, static_cast<int32>(sizeof(UObject)),
                           &RegisterNativeFunctions<UObject>});
    return Class;
}

UClass* UObject::StaticConstructClass()
{
    return ConstructNativeClassReflection<UObject>();
}

void UObject::StaticBindReflection(TClassBinder<UObject>&) {}

UObject* StaticConstructObject(UClass* Class, UObject* Outer, const FName& Name, uint32 Flags)
{
    // A null, abstract or constructorless class gives nullptr, which NewObject passes on to its
    // caller.
    if (!Class || !Class->ClassConstructor || Class->HasAnyClassFlags(CLASS_Abstract))
    {
        return nullptr;
    }
    FName ObjectName = Name;
    if (ObjectName.IsEmpty())
    {
        ObjectName = FString::Printf("%s_%d", *Class->GetName(), NameCounters()[Class]++);
    }
    FObjectInitializer Initializer(Class, Outer, ObjectName, Flags);
    // The stack holds a pointer to this local, so the push and pop must bracket the constructor
    // call exactly.
    InitializerStack().push_back(&Initializer);
    UObject* Object = Class->ClassConstructor(Initializer);
    InitializerStack().pop_back();

    // Content classes' defaults, the most basic content class first.
    std::vector<UClass*> Chain;
    // Native constructors have already set their own defaults, so the walk stops at the first
    // native class. With content class D derived from content class B, Chain is [D, B]; the
    // reverse loop applies B and then D, so D's values win.
    for (UClass* C = Class; C && !C->IsNative(); C = C->GetSuperClass())
    {
        Chain.push_back(C);
    }
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
    {
        for (const auto& Apply : (*It)->DefaultValueInitializers)
        {
            Apply(Object);
        }
    }
    // Comes last so that overrides see the content defaults and not just the constructor's values.
    Object->PostInitProperties();
    return Object;
}

void DestroyObject(UObject* Object)
{
    delete Object;
}

UObject* StaticFindObject(UClass* Class, UObject* Outer, const FName& Name)
{
    if (Outer)
    {
        // Inside an outer only the first object of that name is considered, and a class mismatch
        // gives nullptr. The top-level search below goes on to later objects of the same name
        // instead.
        UObject* Found = Outer->FindInnerObject(Name);
        return Found && (!Class || Found->IsA(Class)) ? Found : nullptr;
    }
    for (UObject* Object : TopLevelObjects())
    {
        if (Object->GetName() == Name && (!Class || Object->IsA(Class)))
        {
            return Object;
        }
    }
    return nullptr;
}

void FObjectRegistry::Add(UObject* Object)
{
    LiveObjects().push_back(Object);
    // The outer decides which lists hold the object, and Remove asks the same question, so the
    // outer has to be set before Add and stay unchanged until Remove.
    if (!Object->GetOuter())
    {
        TopLevelObjects().push_back(Object);
    }
}

void FObjectRegistry::Remove(UObject* Object)
{
    EraseNewestFirst(LiveObjects(), Object);
    if (!Object->GetOuter())
    {
        EraseNewestFirst(TopLevelObjects(), Object);
    }
}

void FObjectRegistry::ForEachObject(void (*Visit)(UObject*, void*), void* User)
{
    // Visit must not create or destroy objects: either changes the vector being iterated and
    // invalidates the loop's iterators.
    for (UObject* Object : LiveObjects())
    {
        Visit(Object, User);
    }
}

void FObjectRegistry::ForEachTopLevelObject(void (*Visit)(UObject*, void*), void* User)
{
    for (UObject* Object : TopLevelObjects())
    {
        Visit(Object, User);
    }
}

int32 FObjectRegistry::NumObjects()
{
    return static_cast<int32>(LiveObjects().size());
}

void FObjectRegistry::DestroyAll()
{
    auto& Objects = LiveObjects();
    while (!Objects.empty())
    {
        // Delete a top-level object: it takes everything inside it along.
        UObject* Object = Objects.back();
        // The newest object may lie deep inside another. If world W holds actor A and A is last in
        // the list, the climb ends at W; deleting W removes A and then W from Objects through
        // their destructors, so the loop must read back() afresh each time.
        while (Object->GetOuter())
        {
            Object = Object->GetOuter();
        }
        delete Object;
    }
}
