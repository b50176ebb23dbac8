#pragma once

// The hit event of a primitive component. Bindings name an object and one of its reflected functions;
// a broadcast calls each through ProcessEvent with (OtherActor, OtherComp, NormalImpulse, Hit), so the
// bound function must be registered under exactly that name.

#include "engine/object/Object.h"
#include "engine/world/HitResult.h"

#include <vector>

class FComponentHitSignature
{
public:
    /// "&AStinkBomb::OnHit" or "OnHit": the name after the last "::".
    void AddDynamicInternal(UObject* Object, const char* QualifiedFunctionName);
    void RemoveAll(UObject* Object);
    bool IsBound() const { return !Bindings.empty(); }
    int32 NumBindings() const { return static_cast<int32>(Bindings.size()); }

    void Broadcast(AActor* OtherActor, UPrimitiveComponent* OtherComp, FVector NormalImpulse,
                   const FHitResult& Hit) const;

private:
    struct FBinding
    {
        UObject* Object;
        FName FunctionName;
    };
    std::vector<FBinding> Bindings;
};

/// OnComponentHit.AddDynamic(this, &AStinkBomb::OnHit) binds by the function's reflected name.
#define AddDynamic(UserObject, FuncName) AddDynamicInternal(UserObject, #FuncName)
