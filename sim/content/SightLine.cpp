#include "sim/content/SightLine.h"

#include "engine/world/CollisionProfile.h"
#include "engine/world/HitResult.h"
#include "engine/world/World.h"

namespace
{
/// Below this speed a principal counts as standing and looks along its actor's forward axis: the jitter
/// of a principal holding its place says nothing of where it looks. [cm/s]
constexpr float StandingSpeed = 20.0f;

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

FVector Content::GetSightFacing(const AActor& Principal)
{
    const FVector Velocity = Principal.GetVelocity();
    FVector Facing(Velocity.X, Velocity.Y, 0.0f);
    if (Facing.SizeSquared() <= StandingSpeed * StandingSpeed)
    {
        const FVector Forward = Principal.GetActorForwardVector();
        Facing = FVector(Forward.X, Forward.Y, 0.0f);
    }
    return Facing.GetSafeNormal();
}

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
