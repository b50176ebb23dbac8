/*
 * Builds the class objects of the reflection system and answers lookups on them. CreateNativeClass
 * and CreateContentClass fill in a class from its parent, so the parent must exist first, and both
 * record the super chain that IsChildOf reads. Functions and their native entry points are entered
 * separately and joined by name in UClass::Link. Property, function and script searches start at
 * the class itself and climb, so the nearest definition wins. Registration mistakes are fatal.
 */
#include "engine/object/Class.h"

#include "engine/object/ClassBinder.h"

#include <algorithm>

namespace
{
[[noreturn]] void RegistrationFault(const char* What, const char* Name)
{
    FatalError(FString::Printf("class registration: %s: %s", What, Name));
}
} // namespace

IMPLEMENT_CLASS(UPackage, "/Script/CoreUObject", "Package", nullptr, CLASS_None)
void UPackage::StaticBindReflection(TClassBinder<ThisClass>&) {}

IMPLEMENT_CLASS(UFunction, "/Script/CoreUObject", "Function", nullptr, CLASS_None)
void UFunction::StaticBindReflection(TClassBinder<ThisClass>&) {}

IMPLEMENT_CLASS(UClass, "/Script/CoreUObject", "Class", nullptr, CLASS_None)
void UClass::StaticBindReflection(TClassBinder<ThisClass>&) {}

UPackage* UPackage::FindOrCreate(const FName& PackageName)
{
    if (UObject* Existing = StaticFindObject(nullptr, nullptr, PackageName))
    {
        // The unchecked cast relies on the object found under this name being a package.
        return static_cast<UPackage*>(Existing);
    }
    // Constructed directly: the package of the package class may be the one being made.
    return new UPackage(FObjectInitializer(nullptr, nullptr, PackageName, RF_Public));
}

FProperty* UFunction::FindParam(const FName& ParamName) const
{
    for (const auto& Param : Params)
    {
        if (Param->Name == ParamName)
        {
            return Param.get();
        }
    }
    return nullptr;
}

void UFunction::AddParam(std::unique_ptr<FProperty> Param)
{
    if (Param->HasAnyPropertyFlags(CPF_ReturnParm))
    {
        // A plain pointer into the property, which stays valid after the move below because only
        // its ownership changes hands.
        ReturnProperty = Param.get();
    }
    // The result does not count as an out parameter, even when it carries that flag too.
    if (Param->HasAnyPropertyFlags(CPF_OutParm) && !Param->HasAnyPropertyFlags(CPF_ReturnParm))
    {
        FunctionFlags |= FUNC_HasOutParms;
    }
    Params.push_back(std::move(Param));
}

void UFunction::Link()
{
    // Run this after the last AddParam, since a parameter added later has no place in the block.
    int32 Offset = 0;
    ParmsAlignment = 1;
    for (const auto& Param : Params)
    {
        // Rounds up to the parameter's alignment, which must not be zero. Sizes 1, 8 and 4, each
        // aligned to its size, land at 0, 8 and 16.
        Offset = (Offset + Param->Alignment - 1) / Param->Alignment * Param->Alignment;
        Param->Offset = Offset;
        Offset += Param->ElementSize;
        ParmsAlignment = FMath::Max(ParmsAlignment, Param->Alignment);
    }
    // The end is padded to the strictest alignment: 20 bytes aligned to 8 become 24.
    ParmsSize = (Offset + ParmsAlignment - 1) / ParmsAlignment * ParmsAlignment;
}

void UClass::TakeSuperChain()
{
    int32 Length = 0;
    for (const UClass* Class = this; Class; Class = Class->SuperClass)
    {
        ++Length;
    }
    // A chain of 17 classes does not fit, so its length stays 0 and IsChildOf walks instead.
    SuperChainLength = Length <= MaxSuperChainLength ? Length : 0;
    int32 Place = SuperChainLength;
    for (const UClass* Class = this; Class && Place > 0; Class = Class->SuperClass)
    {
        // Filled from the back, so the root lands at index 0. In a chain of three, this class is
        // at 2 and its super at 1; a base of length N therefore sits at index N - 1 in each
        // descendant with a recorded chain, which is the one slot IsChildOf compares.
        SuperChain[--Place] = Class;
    }
}

bool UClass::IsChildOfByWalk(const UClass* SomeBase) const
{
    for (const UClass* Class = this; Class; Class = Class->SuperClass)
    {
        if (Class == SomeBase)
        {
            return true;
        }
    }
    return false;
}

UClass* UClass::GetNativeClass()
{
    UClass* Class = this;
    // Gives nullptr when the chain holds no native class.
    while (Class && !Class->IsNative())
    {
        Class = Class->SuperClass;
    }
    return Class;
}

UObject* UClass::GetDefaultObject()
{
    if (!ClassDefaultObject)
    {
        if (SuperClass)
        {
            // The recursion makes the default objects from the root down, so a parent's exists
            // before its child's is constructed.
            SuperClass->GetDefaultObject();
        }
        const FString Name = FString("Default__") + GetName();
        ClassDefaultObject = StaticConstructObject(this, GetOuter(), Name, RF_ClassDefaultObject | RF_Public);
    }
    return ClassDefaultObject;
}

FProperty* UClass::FindPropertyByName(const FName& Name) const
{
    for (const UClass* Class = this; Class; Class = Class->SuperClass)
    {
        for (const auto& Property : Class->Properties)
        {
            if (Property->Name == Name)
            {
                return Property.get();
            }
        }
    }
    return nullptr;
}

UFunction* UClass::FindFunctionByName(const FName& Name) const
{
    for (const UClass* Class = this; Class; Class = Class->SuperClass)
    {
        for (UFunction* Function : Class->Functions)
        {
            if (Function->GetName() == Name)
            {
                return Function;
            }
        }
    }
    return nullptr;
}

void UClass::AddNativeFunction(const FName& Name, FNativeFuncPtr Pointer)
{
    // Finds the first entry not below Name. Inserting there keeps the table sorted, which this
    // search itself depends on, and a duplicate would be exactly that entry.
    const auto At = std::lower_bound(NativeFunctionLookupTable.begin(), NativeFunctionLookupTable.end(), Name,
                                     [](const FNativeFunctionLookup& Entry, const FName& Key)
                                     { return Entry.Name < Key; });
    if (At != NativeFunctionLookupTable.end() && At->Name == Name)
    {
        RegistrationFault("native function registered twice", *Name);
    }
    NativeFunctionLookupTable.insert(At, {Name, Pointer});
}

FNativeFuncPtr UClass::FindNativeFunction(const FName& Name) const
{
    // Looks in this class's own table, not in those of its supers.
    for (const auto& Entry : NativeFunctionLookupTable)
    {
        if (Entry.Name == Name)
        {
            return Entry.Pointer;
        }
    }
    return nullptr;
}

void UClass::AddProperty(std::unique_ptr<FProperty> Property)
{
    Properties.push_back(std::move(Property));
}

UFunction* UClass::CreateFunction(const FName& Name, uint32 Flags)
{
    auto* Function = new UFunction(FObjectInitializer(UFunction::StaticClass(), this, Name, RF_Public));
    Function->FunctionFlags = Flags;
    Functions.push_back(Function);
    return Function;
}

void UClass::Link()
{
    for (UFunction* Function : Functions)
    {
        // Entry points must be registered before linking, and on this same class, because a
        // parent's table is not consulted.
        Function->Func = FindNativeFunction(Function->GetName());
        if (!Function->Func)
        {
            RegistrationFault("reflected function without a native entry point", *Function->GetName());
        }
    }
    bLinked = true;
}

FClassScript* UClass::FindScript() const
{
    // A class without a script of its own uses its nearest ancestor's.
    for (const UClass* Class = this; Class; Class = Class->SuperClass)
    {
        if (Class->Script)
        {
            return Class->Script.get();
        }
    }
    return nullptr;
}

UClass* CreateNativeClass(const FNativeClassParams& Params)
{
    // Fetched first because the flags, config name, within-class and chain below are derived from
    // it. The root class has none.
    UClass* Super = Params.SuperStaticClass ? Params.SuperStaticClass() : nullptr;
    UPackage* Package = UPackage::FindOrCreate(Params.PackageName);
    Package->PackageFlags |= UPackage::PKG_CompiledIn;

    // Class objects answer their class through GetIntrinsicClass: the class of classes may not exist yet.
    auto* Class = new UClass(FObjectInitializer(nullptr, Package, Params.RegisteredName, RF_Public));
    Class->CppName = Params.CppName;
    Class->SuperClass = Super;
    // Must follow the SuperClass assignment, or the recorded chain would hold this class alone.
    Class->TakeSuperChain();
    Class->ClassConstructor = Params.Constructor;
    Class->PropertiesSize = Params.Size;
    // Only the bits in CLASS_Inherit pass down from the super class.
    Class->ClassFlags = CLASS_Native | Params.Flags | (Super ? (Super->ClassFlags & CLASS_Inherit) : 0);
    Class->ClassConfigName =
        Params.ConfigName ? FName(Params.ConfigName) : (Super ? Super->ClassConfigName : FName());
    // The root class is its own within-class, and descendants inherit that unless it is changed
    // later.
    Class->ClassWithin = Super ? Super->ClassWithin : Class;
    // Runs last, so the callback receives a class whose fields are already filled in.
    Params.RegisterNatives(Class);
    return Class;
}

UClass* CreateContentClass(UPackage* Package, const FName& Name, UClass* Parent)
{
    auto* Class = new UClass(FObjectInitializer(nullptr, Package, Name, RF_Public));
    Class->CppName = Name;
    Class->SuperClass = Parent;
    Class->TakeSuperChain();
    // Parent must not be null. Its constructor and size are reused because a content class adds no
    // native type of its own.
    Class->ClassConstructor = Parent->ClassConstructor;
    Class->PropertiesSize = Parent->PropertiesSize;
    Class->ClassFlags = CLASS_CompiledFromBlueprint | (Parent->ClassFlags & CLASS_Inherit);
    Class->ClassConfigName = Parent->ClassConfigName;
    Class->ClassWithin = Parent->ClassWithin;
    // No functions have been added yet, so this just marks the class as linked.
    Class->Link();
    return Class;
}
