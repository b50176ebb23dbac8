#include "sim/content/SightLine.h"

#include "engine/world/CollisionProfile.h"
#include "engine/world/HitResult.h"
#include "engine/world/World.h"

namespace
{
/// A line that only static geometry stops: walls and floors (object type WorldStatic) block it;
/// pawns, bombs and the balloon's smoke (WorldDynamic) do not.
FCollisionProfile MakeSightProfile()
{
    FCollisionProfile Profile;
    Profile.Name = "Sight";
    Profile.CollisionEnabled = ECollisionEnabled::QueryOnly;
    Profile.ObjectType = ECC_Visibility;
    for (ECollisionResponse& Response : Profile.Responses)
    {
        Response = ECR_Ignore;
    }
    Profile.Responses[ECC_WorldStatic] = ECR_Block;
    return Profile;
}
} // namespace

bool Content::HasClearSightLine(UWorld& World, const FVector& From, const FVector& To, const AActor* IgnoreA,
                                const AActor* IgnoreB)
{
    static const FCollisionProfile SightProfile = MakeSightProfile();
    FHitResult Hit;
    if (!World.SweepSphere(Hit, From, To, 0.0f, SightProfile, IgnoreA))
    {
        return true;
    }
    return Hit.GetActor() == IgnoreB;
}
