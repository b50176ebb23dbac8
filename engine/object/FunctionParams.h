#pragma once

#include "engine/object/Class.h"

/// A parameter block for one call of a reflected function, the way content calls functions: fill the
/// parameters by name, ProcessEvent, read "ReturnValue".
class FFunctionParams
{
public:
    explicit FFunctionParams(UFunction* InFunction);
    ~FFunctionParams();
    FFunctionParams(const FFunctionParams&) = delete;
    FFunctionParams& operator=(const FFunctionParams&) = delete;

    void* GetData() { return Data; }
    UFunction* GetFunction() const { return Function; }

    /// The value slot of a parameter; T must match its kind, or nullptr comes back.
    template <class T>
    T* Find(const FName& Name)
    {
        FProperty* Param = Function->FindParam(Name);
        return Param && Matches<T>(*Param) ? static_cast<T*>(Param->ParamPtr(Data)) : nullptr;
    }

    template <class T>
    bool Set(const FName& Name, const T& Value)
    {
        T* Slot = Find<T>(Name);
        if (Slot)
        {
            *Slot = Value;
        }
        return Slot != nullptr;
    }

    /// Calls the function on Object with this block.
    void Call(UObject* Object) { Object->ProcessEvent(Function, Data); }

    template <class T>
    static bool Matches(const FProperty& Param)
    {
        return MakeProperty<T>(Param.Name, 0)->SameType(Param);
    }

private:
    UFunction* Function;
    void* Data;
};

/// Ends the process, saying which call of Function on Object went wrong and how.
[[noreturn]] void BadCallFunctionByName(const UObject* Object, const UFunction* Function,
                                        const FString& What);

/// Calls a reflected function by name with positional arguments, as a script would; a fatal error
/// when the function does not exist or the arguments do not match its parameters in number or kind.
template <class R = void, class... A>
R CallFunctionByName(UObject* Object, const FName& Name, const A&... Args)
{
    UFunction* Function = Object->FindFunctionChecked(Name);
    if (Function->NumInputParams() != static_cast<int32>(sizeof...(A)))
    {
        BadCallFunctionByName(Object, Function,
                              FString::Printf("it takes %d parameters, given %d", Function->NumInputParams(),
                                              static_cast<int32>(sizeof...(A))));
    }
    FFunctionParams Params(Function);
    size_t Index = 0;
    [[maybe_unused]] auto SetNext = [&](const auto& Value)
    {
        using T = std::decay_t<decltype(Value)>;
        const FProperty& Param = *Function->GetParams()[Index++];
        if (!FFunctionParams::Matches<T>(Param))
        {
            BadCallFunctionByName(Object, Function,
                                  FString::Printf("parameter %s is %s, given %s", *Param.Name,
                                                  *Param.GetKindName(),
                                                  *MakeProperty<T>(Param.Name, 0)->GetKindName()));
        }
        *static_cast<T*>(Param.ParamPtr(Params.GetData())) = Value;
    };
    (SetNext(Args), ...);
    Params.Call(Object);
    if constexpr (!std::is_void_v<R>)
    {
        return *Params.Find<R>("ReturnValue");
    }
}
