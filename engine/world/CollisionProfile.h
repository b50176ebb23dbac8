#pragma once

// Named collision profiles, as the project's collision settings define them: each gives a body an
// object type and a response to every object type. Two bodies block each other only when each blocks
// the other's object type.

#include "engine/core/CoreMinimal.h"

/// The object type of a body, and the channel other bodies respond to.
enum ECollisionChannel : uint8
{
    ECC_WorldStatic,
    ECC_WorldDynamic,
    ECC_Pawn,
    ECC_Visibility,
    ECC_Camera,
    ECC_PhysicsBody,
    ECC_Vehicle,
    ECC_Destructible,
    ECC_MAX,
};

/// Ordered: the weaker of two responses wins.
enum ECollisionResponse : uint8
{
    ECR_Ignore,
    ECR_Overlap,
    ECR_Block,
};

namespace ECollisionEnabled
{
enum Type : uint8
{
    NoCollision,
    QueryOnly,
    PhysicsOnly,
    QueryAndPhysics,
};
}

struct FCollisionProfile
{
    FName Name;
    ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::NoCollision;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    ECollisionResponse Responses[ECC_MAX] = {};

    ECollisionResponse GetResponseToChannel(ECollisionChannel Channel) const { return Responses[Channel]; }
    /// Sweeps and other queries see the body.
    bool IsQueryEnabled() const
    {
        return CollisionEnabled == ECollisionEnabled::QueryOnly ||
               CollisionEnabled == ECollisionEnabled::QueryAndPhysics;
    }
    /// The response of this body and Other to each other: the weaker of the two.
    ECollisionResponse GetMutualResponse(const FCollisionProfile& Other) const;
    bool Blocks(const FCollisionProfile& Other) const { return GetMutualResponse(Other) == ECR_Block; }
};

/// The profiles the project defines: "NoCollision", "BlockAll", "OverlapAll", "BlockAllDynamic",
/// "OverlapAllDynamic", "Pawn", "CharacterMesh", "Projectile".
namespace FCollisionProfiles
{
/// nullptr for a name the project does not define.
const FCollisionProfile* Find(const FName& Name);
/// What a body with an unknown profile name gets.
const FCollisionProfile& NoCollision();
int32 Num();
/// [0 <= Index < Num()], in the order above.
const FCollisionProfile& Get(int32 Index);
} // namespace FCollisionProfiles

/// The collision settings of one primitive component: its profile, by name.
struct FBodyInstance
{
    FBodyInstance();

    /// An unknown name keeps the name (for reports) and collides as "NoCollision".
    void SetCollisionProfileName(const FName& InCollisionProfileName);
    const FName& GetCollisionProfileName() const { return CollisionProfileName; }
    const FCollisionProfile& GetCollisionProfile() const { return *Profile; }
    bool IsCollisionProfileKnown() const { return bProfileKnown; }

private:
    FName CollisionProfileName;
    const FCollisionProfile* Profile = nullptr;
    bool bProfileKnown = false;
};
