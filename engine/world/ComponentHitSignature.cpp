#include "world/ComponentHitSignature.h"

#include "object/FunctionParams.h"
#include "world/Actor.h"
#include "world/PrimitiveComponent.h"

#include <cstring>

namespace
{
bool HasHitSignature(const UFunction& Function)
{
    const auto& P = Function.GetParams();
    return Function.NumInputParams() == 4 && P[0]->Kind == EPropertyKind::Object &&
           P[1]->Kind == EPropertyKind::Object && P[2]->StructName == "Vector" && P[3]->StructName == "HitResult";
}
} // namespace

void FComponentHitSignature::AddDynamicInternal(UObject* Object, const char* QualifiedFunctionName)
{
    const char* Name = QualifiedFunctionName;
    for (const char* Scope = std::strstr(Name, "::"); Scope; Scope = std::strstr(Name, "::"))
    {
        Name = Scope + 2;
    }
    Bindings.push_back({Object, FName(Name)});
}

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

void FComponentHitSignature::Broadcast(AActor* OtherActor, UPrimitiveComponent* OtherComp, FVector NormalImpulse,
                                       const FHitResult& Hit) const
{
    // Copy: a handler may destroy what owns this event.
    const std::vector<FBinding> Current = Bindings;
    for (const FBinding& Binding : Current)
    {
        UFunction* Function = Binding.Object ? Binding.Object->FindFunction(Binding.FunctionName) : nullptr;
        if (!Function || !HasHitSignature(*Function))
        {
            continue;
        }
        FFunctionParams Params(Function);
        const auto& P = Function->GetParams();
        P[0]->SetObjectValue(P[0]->ParamPtr(Params.GetData()), OtherActor);
        P[1]->SetObjectValue(P[1]->ParamPtr(Params.GetData()), OtherComp);
        *static_cast<FVector*>(P[2]->ParamPtr(Params.GetData())) = NormalImpulse;
        *static_cast<FHitResult*>(P[3]->ParamPtr(Params.GetData())) = Hit;
        Params.Call(Binding.Object);
    }
}
