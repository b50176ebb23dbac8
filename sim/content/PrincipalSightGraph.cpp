/*
 * Drives two flags on a principal actor. Each tick first runs down the stun timer, then recomputes
 * SeesPlayer from distance, view angle and a clear line, in that order, so the world query runs
 * only for a target that passed the cheaper tests. A stink bomb's hit raises ShouldStun and starts
 * the timer that a later tick ends. Timers are kept per actor, so one script object can serve
 * several principals.
 */
#include "sim/content/BlueprintAccess.h"
#include "sim/content/Graphs.h"
#include "sim/content/SightLine.h"

#include "engine/runtime/ContentRegistry.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorScript.h"

#include <algorithm>
#include <vector>

namespace
{
class FPrincipalSightGraph final : public FActorScript
{
public:
    FPrincipalSightGraph(float InSightRange, float InStunSeconds)
        : SightRange(InSightRange), StunSeconds(InStunSeconds)
    {
        Stuns.reserve(16);
    }

    void ReceiveTick(AActor& Self, float DeltaSeconds) override
    {
        CountDownStun(Self, DeltaSeconds);
        SeesPlayer.SetBool(Self, CanSeePlayer(Self));
    }

    void ReceiveHit(AActor& Self, AActor* Other, UPrimitiveComponent*, const FHitResult&) override
    {
        if (!Other || !IsStinkBomb(*Other))
        {
            return;
        }
        ShouldStun.SetBool(Self, true);
        for (FStun& Stun : Stuns)
        {
            // A repeated hit restarts the countdown instead of adding to it: with 3 seconds set
            // and 1 left, it goes back to 3, not 4. This also keeps one entry per principal, which
            // the erase in CountDownStun relies on.
            if (Stun.Principal == &Self)
            {
                Stun.SecondsLeft = StunSeconds;
                return;
            }
        }
        Stuns.push_back({&Self, StunSeconds});
    }

private:
    struct FStun
    {
        // Used only as a key to compare addresses.
        const AActor* Principal;
        /// Seconds until ShouldStun is lowered. [> 0 while listed]
        float SecondsLeft;
    };

    void CountDownStun(AActor& Self, float DeltaSeconds)
    {
        const auto It = std::find_if(Stuns.begin(), Stuns.end(),
                                     [&Self](const FStun& S) { return S.Principal == &Self; });
        if (It == Stuns.end())
        {
            return;
        }
        It->SecondsLeft -= DeltaSeconds;
        if (It->SecondsLeft > 0.0f)
        {
            return;
        }
        // Lowered once, when the time runs out; a principal without an entry returns earlier and
        // its flag is not touched.
        ShouldStun.SetBool(Self, false);
        Stuns.erase(It);
    }

    bool CanSeePlayer(AActor& Self)
    {
        auto* Target = Cast<AActor>(Player.GetObject(Self));
        if (!Target || Target->IsPendingKillPending() || !Self.GetWorld())
        {
            return false;
        }
        const FVector Eye = Self.GetActorLocation();
        const FVector ToTarget = Target->GetActorLocation() - Eye;
        // Written as a negated test so that a NaN distance counts as out of range. Height counts
        // here: 1200 cm away and 900 cm up is exactly 1500.
        if (!(ToTarget.SizeSquared() <= SightRange * SightRange))
        {
            return false;
        }
        // The facing lies on the ground plane, so height is dropped before the angles are
        // compared.
        const FVector Flat(ToTarget.X, ToTarget.Y, 0.0f);
        // Standing on top of the principal: nowhere to look but at the player.
        if (Flat.SizeSquared() > 1.0f)
        {
            const float HalfAngle = SightAngle.GetFloat(Self, 0.0f);
            // The angle is measured to either side of the facing: 60 gives a cosine of 0.5, and
            // 180 gives -1, which accepts every direction.
            const float CosHalfAngle =
                FMath::Cos(FMath::DegreesToRadians(FMath::Clamp(HalfAngle, 0.0f, 180.0f)));
            if (!((Content::GetSightFacing(Self) | Flat.GetSafeNormal()) >= CosHalfAngle))
            {
                return false;
            }
        }
        return Content::HasClearSightLine(*Self.GetWorld(), Eye, Target->GetActorLocation(), &Self, Target);
    }

    bool IsStinkBomb(const AActor& Other)
    {
        // Looked up at the first hit and then kept; while the lookup yields null, no hit counts as
        // a bomb and the next one tries again.
        if (!StinkBombClass)
        {
            // The graph's "cast to StinkBomb" node names the native class.
            StinkBombClass = FindNativeClass("/Script/Skarnet.StinkBomb");
        }
        return StinkBombClass && Other.IsA(StinkBombClass);
    }

    /// cm.
    float SightRange;
    /// Seconds a bomb's hit keeps ShouldStun raised.
    float StunSeconds;
    std::vector<FStun> Stuns;
    UClass* StinkBombClass = nullptr;

    Content::FPropertyHandle SeesPlayer{"SeesPlayer", EPropertyKind::Bool, Content::EAccess::BlueprintWrite};
    Content::FPropertyHandle ShouldStun{"ShouldStun", EPropertyKind::Bool, Content::EAccess::BlueprintWrite};
    Content::FPropertyHandle SightAngle{"SightAngle", EPropertyKind::Float, Content::EAccess::BlueprintRead};
    Content::FPropertyHandle Player{"Player", EPropertyKind::Object, Content::EAccess::BlueprintRead};
};
} // namespace

Content::FBehaviorInfo Content::MakePrincipalSightBehavior()
{
    FBehaviorInfo Info;
    Info.Name = PrincipalSightBehavior;
    Info.RequiredParent = "PrincipalCharacter";
    Info.Settings = {
        {"SightRange", 1500.0f, 0.0f, "how far the principal sees, cm"},
        {"StunSeconds", 3.0f, 0.0f, "how long a stink bomb's hit stuns, seconds"},
    };
    // The lambda holds its own copy of Info, since the local one is gone by the time a script is
    // made.
    Info.Make = [Info](const nlohmann::json& Settings) -> std::unique_ptr<FClassScript>
    {
        return std::make_unique<FPrincipalSightGraph>(GetSetting(Info, Settings, "SightRange"),
                                                      GetSetting(Info, Settings, "StunSeconds"));
    };
    return Info;
}
