/*
 * Hands axis values and action events to the handlers bound to them. Bindings that share a name
 * are all called, in the order they were bound, and the count returned tells the caller whether
 * anything listened.
 */
#include "engine/gameplay/InputComponent.h"

#include "engine/object/ClassBinder.h"

IMPLEMENT_CLASS(UInputComponent, "/Script/Engine", "InputComponent", nullptr, CLASS_Transient)
void UInputComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

UInputComponent::UInputComponent(const FObjectInitializer& ObjectInitializer)
    : UActorComponent(ObjectInitializer)
{
}

int32 UInputComponent::DispatchAxis(const FName& AxisName, float Value)
{
    int32 Called = 0;
    for (FInputAxisBinding& Binding : AxisBindings)
    {
        if (Binding.AxisName == AxisName)
        {
            // Stored first, so a handler that reads its binding sees the new value.
            Binding.AxisValue = Value;
            Binding.Handler(Value);
            ++Called;
        }
    }
    return Called;
}

void UInputComponent::CallAxisBinding(int32 Index, float Value)
{
    FInputAxisBinding& Binding = AxisBindings[static_cast<size_t>(Index)];
    Binding.AxisValue = Value;
    Binding.Handler(Value);
}

int32 UInputComponent::DispatchAction(const FName& ActionName, EInputEvent KeyEvent)
{
    int32 Called = 0;
    // Index loop: a handler may add bindings.
    for (size_t I = 0; I < ActionBindings.size(); ++I)
    {
        if (ActionBindings[I].ActionName == ActionName && ActionBindings[I].KeyEvent == KeyEvent)
        {
            // Copied because a binding added by the handler can reallocate the vector and destroy
            // the stored function while it runs.
            auto Handler = ActionBindings[I].Handler;
            Handler();
            ++Called;
        }
    }
    return Called;
}
