/*
 * Keeps a list of object and function-name pairs and calls them when a component is hit. A binding
 * stores only the name; Broadcast looks the function up on the object each time, checks that its
 * parameters fit a hit, and calls it through ProcessEvent with a parameter block filled by
 * reflection. A binding whose function is not found or does not fit is passed over silently.
 */
#include "engine/world/ComponentHitSignature.h"

#include "engine/object/FunctionParams.h"
#include "engine/world/Actor.h"
#include "engine/world/PrimitiveComponent.h"

#include <cstddef>
#include <cstring>

namespace
{
// The count is tested first, so that P[0] to P[3] are read only when there are four inputs. The
// casts in FillHitParams depend on the two struct names matched here.
bool HasHitSignature(const UFunction& Function)
{
    const auto& P = Function.GetParams();
    return Function.NumInputParams() == 4 && P[0]->Kind == EPropertyKind::Object &&
           P[1]->Kind == EPropertyKind::Object && P[2]->StructName == "Vector" &&
           P[3]->StructName == "HitResult";
}

void FillHitParams(const UFunction& Function, void* Parms, AActor* OtherActor, UPrimitiveComponent* OtherComp,
                   const FVector& NormalImpulse, const FHitResult& Hit)
{
    const auto& P = Function.GetParams();
    P[0]->SetObjectValue(P[0]->ParamPtr(Parms), OtherActor);
    P[1]->SetObjectValue(P[1]->ParamPtr(Parms), OtherComp);
    *static_cast<FVector*>(P[2]->ParamPtr(Parms)) = NormalImpulse;
    *static_cast<FHitResult*>(P[3]->ParamPtr(Parms)) = Hit;
}

/// Calls through ProcessEvent with the parameter block on the stack, so that hits every frame (a
/// character pushing against a wall) cost no allocation.
void CallHitFunction(UObject* Object, UFunction* Function, AActor* OtherActor, UPrimitiveComponent* OtherComp,
                     const FVector& NormalImpulse, const FHitResult& Hit)
{
    // Bytes; the four hit parameters take about 150.
    constexpr int32 LocalBlockSize = 512;
    alignas(std::max_align_t) unsigned char Local[LocalBlockSize];
    // A function with further parameters can need more room or stricter alignment than Local
    // offers; FFunctionParams then supplies the block.
    if (Function->ParmsSize > LocalBlockSize || Function->ParmsAlignment > int32(alignof(std::max_align_t)))
    {
        FFunctionParams Params(Function);
        FillHitParams(*Function, Params.GetData(), OtherActor, OtherComp, NormalImpulse, Hit);
        Params.Call(Object);
        return;
    }
    // Local starts as raw bytes, so each parameter, not just the four hit ones, must be
    // initialized before FillHitParams assigns to it. The loop after the call destroys the same
    // set.
    for (const auto& Param : Function->GetParams())
    {
        Param->InitializeValue(Param->ParamPtr(Local));
    }
    FillHitParams(*Function, Local, OtherActor, OtherComp, NormalImpulse, Hit);
    Object->ProcessEvent(Function, Local);
    for (const auto& Param : Function->GetParams())
    {
        Param->DestroyValue(Param->ParamPtr(Local));
    }
}
} // namespace

void FComponentHitSignature::AddDynamicInternal(UObject* Object, const char* QualifiedFunctionName)
{
    const char* Name = QualifiedFunctionName;
    // Strips every scope, leaving what follows the last "::": "Game::AFoo::OnHit" becomes
    // "AFoo::OnHit", then "OnHit". A name without a scope is kept whole.
    for (const char* Scope = std::strstr(Name, "::"); Scope; Scope = std::strstr(Name, "::"))
    {
        Name = Scope + 2;
    }
    // Duplicates are not looked for: a pair added twice is called twice per hit.
    Bindings.push_back({Object, FName(Name)});
}

// Drops every binding of Object, whatever the function, and keeps the others in their order, which
// is the order Broadcast calls them in.
void FComponentHitSignature::RemoveAll(UObject* Object)
{
    std::vector<FBinding> Kept;
    for (const FBinding& Binding : Bindings)
    {
        if (Binding.Object != Object)
        {
            Kept.push_back(Binding);
        }
    }
    Bindings.swap(Kept);
}

void FComponentHitSignature::Broadcast(AActor* OtherActor, UPrimitiveComponent* OtherComp,
                                       FVector NormalImpulse, const FHitResult& Hit) const
{
    // Index loop: a handler may add or remove bindings. The event itself outlives the call, because
    // the world removes destroyed actors only at the end of the frame.
    for (size_t Index = 0; Index < Bindings.size(); ++Index)
    {
        // Read into locals before the call, since a handler that adds a binding can make the
        // vector reallocate and leave references into it dangling.
        UObject* Object = Bindings[Index].Object;
        UFunction* Function = Object ? Object->FindFunction(Bindings[Index].FunctionName) : nullptr;
        if (Function && HasHitSignature(*Function))
        {
            CallHitFunction(Object, Function, OtherActor, OtherComp, NormalImpulse, Hit);
        }
    }
}
