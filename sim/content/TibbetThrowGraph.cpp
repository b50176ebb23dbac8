/*
 * Turns the release of "Throw" into a call of the Blueprint's OnFire, provided ShouldThrow was
 * raised beforehand. The script keeps no state of its own between events; the request lives on the
 * actor.
 */
#include "sim/content/BlueprintAccess.h"
#include "sim/content/Graphs.h"

#include "engine/gameplay/InputComponent.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorScript.h"

namespace
{
class FTibbetThrowGraph final : public FActorScript
{
public:
    void SetupPlayerInput(AActor& Self, UInputComponent& Input) override
    {
        // The lambda runs long after this call returns, so the actor and this script must outlive
        // the binding.
        AActor* Pawn = &Self;
        Input.BindActionLambda("Throw", IE_Released, [this, Pawn] { OnThrowReleased(*Pawn); });
    }

private:
    // The press only raises the request (the native binding); the bomb leaves the hand on release.
    void OnThrowReleased(AActor& Self)
    {
        if (!ShouldThrow.GetBool(Self))
        {
            return;
        }
        Content::CallBlueprintFunction(Self, "OnFire");
        // Lowered after the call, so OnFire starts with the flag still raised, and another release
        // needs a new request.
        ShouldThrow.SetBool(Self, false);
    }

    Content::FPropertyHandle ShouldThrow{"ShouldThrow", EPropertyKind::Bool,
                                         Content::EAccess::BlueprintWrite};
};
} // namespace

Content::FBehaviorInfo Content::MakeTibbetThrowBehavior()
{
    FBehaviorInfo Info;
    Info.Name = TibbetThrowBehavior;
    Info.RequiredParent = "TibbetCharacter";
    Info.Make = [](const nlohmann::json&) -> std::unique_ptr<FClassScript>
    { return std::make_unique<FTibbetThrowGraph>(); };
    return Info;
}
