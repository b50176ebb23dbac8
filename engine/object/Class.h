#pragma once

#include "engine/object/Object.h"
#include "engine/object/Property.h"

#include <functional>
#include <memory>
#include <vector>

struct FFrame;

/// A native entry point: reads the parameters from the frame, calls the member, writes Result.
using FNativeFuncPtr = void (*)(UObject* Context, FFrame& Stack, void* Result);
using FClassConstructor = UObject* (*)(const FObjectInitializer&);

/// A package of objects: "/Script/Skarnet" holds the module's classes.
class UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject)
    explicit UPackage(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer) {}

    enum EPackageFlags : uint32
    {
        PKG_None = 0,
        PKG_CompiledIn = 1u << 0,
    };
    uint32 PackageFlags = PKG_None;

    /// The package of that name, created on first use.
    static UPackage* FindOrCreate(const FName& PackageName);

protected:
    UClass* GetIntrinsicClass() const override { return StaticClass(); }
};

/// A reflected function: its parameters in declaration order, the result last as "ReturnValue".
class UFunction : public UObject
{
    DECLARE_CLASS(UFunction, UObject)
    explicit UFunction(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer) {}

    uint32 FunctionFlags = FUNC_None;
    FNativeFuncPtr Func = nullptr;

    bool HasAnyFunctionFlags(uint32 Flags) const { return (FunctionFlags & Flags) != 0; }
    const std::vector<std::unique_ptr<FProperty>>& GetParams() const { return Params; }
    /// Parameters without the result.
    int32 NumInputParams() const { return static_cast<int32>(Params.size()) - (ReturnProperty ? 1 : 0); }
    FProperty* GetReturnProperty() const { return ReturnProperty; }
    FProperty* FindParam(const FName& ParamName) const;
    /// Size and alignment of the parameter block.
    int32 ParmsSize = 0;
    int32 ParmsAlignment = 1;

    void AddParam(std::unique_ptr<FProperty> Param);
    /// Lays the parameter block out, in declaration order.
    void Link();

private:
    std::vector<std::unique_ptr<FProperty>> Params;
    FProperty* ReturnProperty = nullptr;
};

/// What a content class's graph can be. The world layer gives actors' graphs their events.
class FClassScript
{
public:
    virtual ~FClassScript() = default;
};

/// A class object: registered name, super class, config name, within-class, traits, reflected
/// properties and functions, the native function table and the class default object.
class UClass : public UObject
{
    DECLARE_CLASS(UClass, UObject)
    explicit UClass(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer) {}

    UClass* GetSuperClass() const { return SuperClass; }
    /// Whether this class is SomeBase or derives from it: one look into the chain of supers taken when
    /// the class was made, or a walk up SuperClass for a class made otherwise or deeper than the chain
    /// holds.
    bool IsChildOf(const UClass* SomeBase) const
    {
        const int32 BaseLength = SomeBase ? SomeBase->SuperChainLength : 0;
        if (BaseLength == 0 || SuperChainLength == 0)
        {
            return IsChildOfByWalk(SomeBase);
        }
        return BaseLength <= SuperChainLength && SuperChain[BaseLength - 1] == SomeBase;
    }
    bool HasAnyClassFlags(uint32 Flags) const { return (ClassFlags & Flags) != 0; }
    bool IsNative() const { return HasAnyClassFlags(CLASS_Native); }
    /// The nearest native class in the chain: itself for native classes.
    UClass* GetNativeClass();

    UObject* GetDefaultObject();
    bool HasDefaultObject() const { return ClassDefaultObject != nullptr; }

    /// This class's own properties, in registration order.
    const std::vector<std::unique_ptr<FProperty>>& GetProperties() const { return Properties; }
    /// This class's own functions, in registration order.
    const std::vector<UFunction*>& GetFunctions() const { return Functions; }
    /// Searches this class, then its super classes.
    FProperty* FindPropertyByName(const FName& Name) const;
    UFunction* FindFunctionByName(const FName& Name) const;

    struct FNativeFunctionLookup
    {
        FName Name;
        FNativeFuncPtr Pointer;
    };
    /// In alphabetical order of name (byte by byte), as content expects, whatever order the registration
    /// block names the functions in.
    const std::vector<FNativeFunctionLookup>& GetNativeFunctionTable() const
    {
        return NativeFunctionLookupTable;
    }
    /// Enters Name in the table in its alphabetical place; a name entered twice is a fatal error.
    void AddNativeFunction(const FName& Name, FNativeFuncPtr Pointer);
    FNativeFuncPtr FindNativeFunction(const FName& Name) const;

    void AddProperty(std::unique_ptr<FProperty> Property);
    UFunction* CreateFunction(const FName& Name, uint32 Flags);
    /// Marks the reflection data complete and binds each function to its native entry point.
    void Link();
    bool IsLinked() const { return bLinked; }

    /// Content classes: run after the native constructor, parents first, to apply default values.
    std::vector<std::function<void(UObject*)>> DefaultValueInitializers;
    /// Content classes: the graph that plays the Blueprint's part, if it has one.
    std::unique_ptr<FClassScript> Script;
    /// The nearest script in this class's chain, or nullptr.
    FClassScript* FindScript() const;

    FString CppName;
    /// Set once, when the class is made: TakeSuperChain records the chain IsChildOf reads.
    UClass* SuperClass = nullptr;
    UClass* ClassWithin = nullptr;
    FName ClassConfigName;
    uint32 ClassFlags = CLASS_None;
    FClassConstructor ClassConstructor = nullptr;
    int32 PropertiesSize = 0;

    /// The object path of a content class, "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C".
    FString GetObjectPath() const { return GetPathName(); }

    /// Records the chain of supers IsChildOf looks into; the class makers call it once SuperClass is set.
    void TakeSuperChain();

protected:
    UClass* GetIntrinsicClass() const override { return StaticClass(); }

private:
    bool IsChildOfByWalk(const UClass* SomeBase) const;

    /// Classes in a chain of supers the class holds itself, this one included.
    static constexpr int32 MaxSuperChainLength = 16;
    /// The root class first, this class last, in the class object itself so that IsChildOf reads no
    /// other memory; a length of 0 until TakeSuperChain, and for a chain longer than the most it holds.
    int32 SuperChainLength = 0;
    const UClass* SuperChain[MaxSuperChainLength] = {};
    std::vector<std::unique_ptr<FProperty>> Properties;
    std::vector<UFunction*> Functions;
    std::vector<FNativeFunctionLookup> NativeFunctionLookupTable;
    UObject* ClassDefaultObject = nullptr;
    bool bLinked = false;
};

/// Builds a native class object; used by IMPLEMENT_CLASS.
struct FNativeClassParams
{
    const char* PackageName;
    const char* RegisteredName;
    const char* CppName;
    const char* ConfigName; ///< nullptr inherits the super class's
    uint32 Flags;
    UClass* (*SuperStaticClass)();
    FClassConstructor Constructor;
    int32 Size;
    void (*RegisterNatives)(UClass*);
};
UClass* CreateNativeClass(const FNativeClassParams& Params);

/// Creates a content class: a non-native class whose parent is Parent, inside Package.
UClass* CreateContentClass(UPackage* Package, const FName& Name, UClass* Parent);
