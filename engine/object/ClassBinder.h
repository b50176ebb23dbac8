#pragma once

// The registration block of a class: each reflected property and function named once, with kinds,
// parameter kinds, results and native entry points deduced from member pointers and signatures.
//
//     void ATibbetCharacter::StaticBindReflection(TClassBinder<ThisClass>& Bind)
//     {
//         using namespace Specifiers;
//         BIND_PROPERTY(ShouldThrow, EditAnywhere | BlueprintReadWrite | Protected);
//         BIND_FUNCTION(MoveForward, Protected, "Val");
//     }
//
// The block runs twice per class: once when the class object is created, to fill the native function
// table, and once from the class's construction hook, to build the reflection data.

#include "engine/object/Class.h"
#include "engine/object/Stack.h"

#include <tuple>
#include <type_traits>

enum class EBindStage : uint8
{
    NativeTable,
    Reflection,
};

template <class M>
struct TMemberTraits;
template <class C, class T>
struct TMemberTraits<T C::*>
{
    using Class = C;
    using Type = T;
};

template <class F>
struct TMethodTraits;
template <class C, class R, class... A>
struct TMethodTraits<R (C::*)(A...)>
{
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool bConst = false;
    static constexpr size_t Arity = sizeof...(A);
};
template <class C, class R, class... A>
struct TMethodTraits<R (C::*)(A...) const>
{
    using Class = const C;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool bConst = true;
    static constexpr size_t Arity = sizeof...(A);
};

template <auto Member>
void* AccessMember(UObject* Object)
{
    using C = typename TMemberTraits<decltype(Member)>::Class;
    return &(static_cast<C*>(Object)->*Member);
}

template <auto Method, class ArgsTuple>
struct TNativeThunk;
template <auto Method, class... A>
struct TNativeThunk<Method, std::tuple<A...>>
{
    using Traits = TMethodTraits<decltype(Method)>;
    using R = std::remove_cv_t<typename Traits::Result>;

    static void Exec(UObject* Context, FFrame& Stack, void* Result)
    {
        // A braced list evaluates left to right: the parameters are read in declaration order.
        std::tuple<std::remove_cvref_t<A>*...> Params{
            &Stack.template StepCompiledIn<std::remove_cvref_t<A>>()...};
        Stack.Finish();
        auto* Object = static_cast<typename Traits::Class*>(Context);
        auto Call = [Object](std::remove_cvref_t<A>*... P) { return (Object->*Method)(*P...); };
        if constexpr (std::is_void_v<R>)
        {
            std::apply(Call, Params);
        }
        else
        {
            *static_cast<R*>(Result) = std::apply(Call, Params);
        }
    }
};

template <class C>
class TClassBinder
{
public:
    TClassBinder(UClass* InClass, EBindStage InStage) : Class(InClass), Stage(InStage) {}

    EBindStage GetStage() const { return Stage; }

    template <auto Member>
    TClassBinder& Property(const char* Name, FSpecifiers Specifier)
    {
        if (Stage != EBindStage::Reflection)
        {
            return *this;
        }
        using T = typename TMemberTraits<decltype(Member)>::Type;
        auto P = MakeProperty<T>(Name, Specifier.Property);
        AddComponentMarkers(*P);
        P->MemberAccess = &AccessMember<Member>;
        Class->AddProperty(std::move(P));
        return *this;
    }

    template <auto Fn, class... Names>
    TClassBinder& Function(const char* Name, FSpecifiers Specifier, Names... ParamNames)
    {
        using Traits = TMethodTraits<decltype(Fn)>;
        static_assert(sizeof...(Names) == Traits::Arity, "name every parameter, in declaration order");
        static_assert((std::is_convertible_v<Names, const char*> && ...), "parameter names are strings");
        if (Stage == EBindStage::NativeTable)
        {
            Class->AddNativeFunction(Name, &TNativeThunk<Fn, typename Traits::Args>::Exec);
            return *this;
        }
        uint32 Flags = Specifier.Function | FUNC_Native | FUNC_Final;
        if ((Flags & FUNC_AccessSpecifiers) == 0)
        {
            Flags |= FUNC_Public;
        }
        if (Traits::bConst)
        {
            Flags |= FUNC_Const;
        }
        UFunction* NewFunction = Class->CreateFunction(Name, Flags);
        const char* NameList[] = {ParamNames..., nullptr};
        AddParams(NewFunction, NameList, static_cast<typename Traits::Args*>(nullptr));
        using R = typename Traits::Result;
        if constexpr (!std::is_void_v<R>)
        {
            const uint64 ResultFlags =
                CPF_Parm | CPF_OutParm | CPF_ReturnParm | (std::is_const_v<R> ? uint64(CPF_ConstParm) : 0ull);
            NewFunction->AddParam(MakeProperty<std::remove_cv_t<R>>("ReturnValue", ResultFlags));
        }
        NewFunction->Link();
        return *this;
    }

private:
    template <class... A>
    static void AddParams(UFunction* Target, const char* const* Names, std::tuple<A...>*)
    {
        [[maybe_unused]] size_t Index = 0;
        (Target->AddParam(MakeProperty<std::remove_cvref_t<A>>(Names[Index++], ParamFlags<A>())), ...);
    }

    template <class A>
    static constexpr uint64 ParamFlags()
    {
        if constexpr (std::is_reference_v<A> && std::is_const_v<std::remove_reference_t<A>>)
        {
            return CPF_Parm | CPF_ConstParm | CPF_ReferenceParm;
        }
        return CPF_Parm;
    }

    /// References to component classes get the instanced and export markers, as the platform's tools
    /// add them for components a class creates itself.
    static void AddComponentMarkers(FProperty& P)
    {
        if (P.Kind == EPropertyKind::Object && P.PropertyClass &&
            P.PropertyClass->HasAnyClassFlags(CLASS_DefaultToInstanced))
        {
            P.PropertyFlags |= CPF_InstancedReference | CPF_ExportObject;
        }
    }

    UClass* Class;
    EBindStage Stage;
};

template <class T>
void RegisterNativeFunctions(UClass* Class)
{
    TClassBinder<T> Bind(Class, EBindStage::NativeTable);
    T::StaticBindReflection(Bind);
}

template <class T>
UClass* MakeNativeClass(const char* PackageName, const char* RegisteredName, const char* CppName,
                        const char* ConfigName, uint32 Flags, UClass* (*SuperStaticClass)())
{
    return CreateNativeClass(FNativeClassParams{PackageName, RegisteredName, CppName, ConfigName, Flags,
                                                SuperStaticClass, &T::InternalConstructor,
                                                static_cast<int32>(sizeof(T)), &RegisterNativeFunctions<T>});
}

/// The construction hook's work: build the reflection data once; later calls return the same class.
template <class T>
UClass* ConstructNativeClassReflection()
{
    UClass* Class = T::StaticClass();
    if (!Class->IsLinked())
    {
        TClassBinder<T> Bind(Class, EBindStage::Reflection);
        T::StaticBindReflection(Bind);
        Class->Link();
    }
    return Class;
}
