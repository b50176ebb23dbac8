#pragma once

#include "engine/world/ActorComponent.h"

#include <functional>
#include <vector>

enum EInputEvent : uint8
{
    IE_Pressed,
    IE_Released,
    IE_Repeat,
    IE_DoubleClick,
    IE_Axis,
};

template <class UserClass, class Signature>
struct TMemberFunctionPtr;
template <class UserClass, class R, class... A>
struct TMemberFunctionPtr<UserClass, R(A...)>
{
    using Type = R (UserClass::*)(A...);
};

/// A pawn's input bindings: axes called every frame with their value, actions on a press or a release.
class UInputComponent : public UActorComponent
{
    DECLARE_CLASS(UInputComponent, UActorComponent)
    explicit UInputComponent(const FObjectInitializer& ObjectInitializer);

    struct FInputAxisBinding
    {
        FName AxisName;
        std::function<void(float)> Handler;
        /// The value passed on the last dispatch.
        float AxisValue = 0.0f;
    };
    struct FInputActionBinding
    {
        FName ActionName;
        EInputEvent KeyEvent;
        std::function<void()> Handler;
    };

    // Func is not deduced, so a base class's member (&APawn::AddControllerPitchInput) binds to a
    // subclass object, as on the platform.
    template <class UserClass>
    FInputAxisBinding& BindAxis(const FName& AxisName, UserClass* Object,
                                typename TMemberFunctionPtr<UserClass, void(float)>::Type Func)
    {
        AxisBindings.push_back({AxisName, [Object, Func](float Value) { (Object->*Func)(Value); }, 0.0f});
        return AxisBindings.back();
    }
    template <class UserClass>
    FInputActionBinding& BindAction(const FName& ActionName, EInputEvent KeyEvent, UserClass* Object,
                                    typename TMemberFunctionPtr<UserClass, void()>::Type Func)
    {
        ActionBindings.push_back({ActionName, KeyEvent, [Object, Func]() { (Object->*Func)(); }});
        return ActionBindings.back();
    }
    /// For content graphs: any callable.
    FInputActionBinding& BindActionLambda(const FName& ActionName, EInputEvent KeyEvent,
                                          std::function<void()> Handler)
    {
        ActionBindings.push_back({ActionName, KeyEvent, std::move(Handler)});
        return ActionBindings.back();
    }

    const std::vector<FInputAxisBinding>& GetAxisBindings() const { return AxisBindings; }
    const std::vector<FInputActionBinding>& GetActionBindings() const { return ActionBindings; }
    bool HasBindings() const { return !AxisBindings.empty() || !ActionBindings.empty(); }
    int32 NumAxisBindings() const { return static_cast<int32>(AxisBindings.size()); }

    /// Calls the axis binding at Index with Value, and keeps Value as its AxisValue.
    /// [0 <= Index < NumAxisBindings()]
    void CallAxisBinding(int32 Index, float Value);

    /// Calls every binding of that axis with Value; returns how many were called.
    int32 DispatchAxis(const FName& AxisName, float Value);
    /// Calls every binding of that action and event; returns how many were called.
    int32 DispatchAction(const FName& ActionName, EInputEvent KeyEvent);

private:
    std::vector<FInputAxisBinding> AxisBindings;
    std::vector<FInputActionBinding> ActionBindings;
};
