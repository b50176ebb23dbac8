#pragma once

// Class, property and function flags, the specifiers game code spells them with, and the markup
// macros. UCLASS/UPROPERTY/UFUNCTION document a declaration as the platform's header tool would read
// it; here they expand to nothing, and each class's registration block (StaticBindReflection) is what
// the reflection system actually learns. A test reads the module's headers and holds their markup
// against what the blocks registered (tests/game/ReflectionMarkupTest.cpp).

#include "engine/core/CoreTypes.h"

enum EClassFlags : uint32
{
    CLASS_None = 0,
    CLASS_Abstract = 1u << 0,
    CLASS_Config = 1u << 1,
    CLASS_Transient = 1u << 2,
    CLASS_Native = 1u << 3,
    CLASS_NotPlaceable = 1u << 4,
    CLASS_DefaultToInstanced = 1u << 5,
    CLASS_CompiledFromBlueprint = 1u << 6,
    CLASS_Intrinsic = 1u << 7,
};
/// Traits a class passes on to its subclasses.
constexpr uint32 CLASS_Inherit =
    CLASS_Config | CLASS_Transient | CLASS_NotPlaceable | CLASS_DefaultToInstanced;

enum EPropertyFlags : uint64
{
    CPF_None = 0,
    CPF_Edit = 1ull << 0,
    CPF_ConstParm = 1ull << 1,
    CPF_BlueprintVisible = 1ull << 2,
    CPF_ExportObject = 1ull << 3,
    CPF_BlueprintReadOnly = 1ull << 4,
    CPF_Parm = 1ull << 5,
    CPF_OutParm = 1ull << 6,
    CPF_ReturnParm = 1ull << 7,
    CPF_DisableEditOnTemplate = 1ull << 8,
    CPF_DisableEditOnInstance = 1ull << 9,
    CPF_EditConst = 1ull << 10,
    CPF_InstancedReference = 1ull << 11,
    CPF_ReferenceParm = 1ull << 12,
    CPF_Protected = 1ull << 13,
    CPF_Transient = 1ull << 14,
};

enum EFunctionFlags : uint32
{
    FUNC_None = 0,
    FUNC_Final = 1u << 0,
    FUNC_Native = 1u << 1,
    FUNC_Public = 1u << 2,
    FUNC_Private = 1u << 3,
    FUNC_Protected = 1u << 4,
    FUNC_BlueprintCallable = 1u << 5,
    FUNC_BlueprintPure = 1u << 6,
    FUNC_Const = 1u << 7,
    FUNC_HasOutParms = 1u << 8,
};
constexpr uint32 FUNC_AccessSpecifiers = FUNC_Public | FUNC_Private | FUNC_Protected;

enum EObjectFlags : uint32
{
    RF_NoFlags = 0,
    RF_Public = 1u << 0,
    RF_Transient = 1u << 1,
    RF_ClassDefaultObject = 1u << 2,
    RF_DefaultSubObject = 1u << 3,
    RF_PendingKill = 1u << 4,
};

/// A declaration's specifiers as the registration block spells them: one value carries what it means
/// for a property and for a function, so one `using namespace Specifiers` serves both.
struct FSpecifiers
{
    uint64 Property = 0;
    uint32 Function = 0;

    constexpr FSpecifiers operator|(FSpecifiers Other) const
    {
        return {Property | Other.Property, Function | Other.Function};
    }
};

namespace Specifiers
{
inline constexpr FSpecifiers None{};
inline constexpr FSpecifiers EditAnywhere{CPF_Edit, 0};
inline constexpr FSpecifiers EditDefaultsOnly{CPF_Edit | CPF_DisableEditOnInstance, 0};
inline constexpr FSpecifiers EditInstanceOnly{CPF_Edit | CPF_DisableEditOnTemplate, 0};
inline constexpr FSpecifiers VisibleAnywhere{CPF_Edit | CPF_EditConst, 0};
inline constexpr FSpecifiers VisibleDefaultsOnly{CPF_Edit | CPF_EditConst | CPF_DisableEditOnInstance, 0};
inline constexpr FSpecifiers BlueprintReadWrite{CPF_BlueprintVisible, 0};
inline constexpr FSpecifiers BlueprintReadOnly{CPF_BlueprintVisible | CPF_BlueprintReadOnly, 0};
inline constexpr FSpecifiers Transient{CPF_Transient, 0};
inline constexpr FSpecifiers BlueprintCallable{0, FUNC_BlueprintCallable};
inline constexpr FSpecifiers BlueprintPure{0, FUNC_BlueprintCallable | FUNC_BlueprintPure};
inline constexpr FSpecifiers Public{0, FUNC_Public};
inline constexpr FSpecifiers Protected{CPF_Protected, FUNC_Protected};
inline constexpr FSpecifiers Private{CPF_Protected, FUNC_Private};
} // namespace Specifiers

// Markup. The arguments are the platform's specifiers, kept for the reader.
#define UCLASS(...)
#define USTRUCT(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define GENERATED_USTRUCT_BODY()

class UClass;
class UObject;
class FObjectInitializer;
template <class T>
class TClassBinder;

/// Gives a class its class object accessor, Super and ThisClass, and the hooks the registry calls.
/// Leaves the class body public, as the platform's generated body does.
#define DECLARE_CLASS(TClass, TSuperClass)                                                                   \
public:                                                                                                      \
    using ThisClass = TClass;                                                                                \
    using Super = TSuperClass;                                                                               \
    static UClass* StaticClass();                                                                            \
    static UClass* StaticConstructClass();                                                                   \
    static UObject* InternalConstructor(const FObjectInitializer& ObjectInitializer)                         \
    {                                                                                                        \
        return new TClass(ObjectInitializer);                                                                \
    }                                                                                                        \
    static void StaticBindReflection(TClassBinder<TClass>& Bind);                                            \
    TClass(const TClass&) = delete;                                                                          \
    TClass& operator=(const TClass&) = delete;

/// Defines the accessor and construction hook declared by DECLARE_CLASS. ConfigName may be nullptr to
/// inherit the super class's; Flags are the traits the class adds itself.
#define IMPLEMENT_CLASS(TClass, PackageName, RegisteredName, ConfigName, Flags)                              \
    UClass* TClass::StaticClass()                                                                            \
    {                                                                                                        \
        static UClass* const Class = MakeNativeClass<TClass>(PackageName, RegisteredName, #TClass,           \
                                                             ConfigName, Flags, &Super::StaticClass);        \
        return Class;                                                                                        \
    }                                                                                                        \
    UClass* TClass::StaticConstructClass()                                                                   \
    {                                                                                                        \
        Super::StaticConstructClass();                                                                       \
        return ConstructNativeClassReflection<TClass>();                                                     \
    }

/// Names a member once: BIND_PROPERTY(ShouldThrow, EditAnywhere | BlueprintReadWrite | Protected).
#define BIND_PROPERTY(Member, Specifier) Bind.template Property<&ThisClass::Member>(#Member, Specifier)
/// BIND_FUNCTION(MoveForward, Protected, "Val"): parameter names follow in declaration order.
#define BIND_FUNCTION(Fn, Specifier, ...)                                                                    \
    Bind.template Function<&ThisClass::Fn>(#Fn, Specifier __VA_OPT__(, ) __VA_ARGS__)
