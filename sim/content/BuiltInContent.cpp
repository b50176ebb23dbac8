#include "sim/content/BlueprintAccess.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/content/Graphs.h"

#include "engine/gameplay/Character.h"
#include "engine/runtime/ContentRegistry.h"
#include "engine/world/ShapeComponents.h"
#include "engine/world/SkeletalMeshComponent.h"

#include <nlohmann/json.hpp>

namespace
{
/// The right hand, in the mesh's space: ahead of the capsule (radius 34) so that a bomb of radius 15
/// leaves it clear of the thrower, and high enough that the 50 cm OnFire takes off stays above the hips.
const FVector ThrowSocketOffset{55.0f, 20.0f, 60.0f};

/// The balloon's collision sphere. [cm]
constexpr float BalloonRadius = 60.0f;

struct FDefaultValue
{
    const char* Property;
    float Value;
};

/// A principal that looks 45 degrees either way, 15 m far (its graph's defaults), and rests two seconds
/// where its route has an even number of waypoints left. Its pace is the native walk and run scale.
const FDefaultValue PrincipalDefaults[] = {
    {"MaxSpeed", 300.0f},        {"MaxForce", 600.0f},           {"Deceleration", 3.0f},
    {"SeekWeight", 1.0f},        {"ArriveWeight", 1.0f},         {"PursueWeight", 1.0f},
    {"WanderWeight", 0.0f},      {"AvoidObstaclesWeight", 0.0f}, {"SightAngle", 45.0f},
    {"PrincipalIdleTime", 2.0f},
};

void SetDefaultFloat(UObject& Object, const char* Name, float Value)
{
    FProperty* Property = Content::FindAccessibleProperty(Object.GetClass(), Name, EPropertyKind::Float,
                                                          Content::EAccess::EditDefaults);
    if (Property)
    {
        *Property->ContainerPtrToValuePtr<float>(&Object) = Value;
    }
}

void ApplyPawnDefaults(UObject* Object)
{
    if (auto* Character = Cast<ACharacter>(Object); Character && Character->GetMesh())
    {
        Character->GetMesh()->SetSocket("Throw_Socket", ThrowSocketOffset);
    }
    FProperty* Property = Content::FindAccessibleProperty(
        Object->GetClass(), "ProjectileClass", EPropertyKind::Class, Content::EAccess::EditDefaults);
    UClass* Bomb = Property
                       ? StaticLoadClass(Property->PropertyClass, nullptr, Content::StinkBombBlueprintPath)
                       : nullptr;
    if (Bomb)
    {
        Property->SetObjectValue(Property->ContainerPtrToValuePtr(Object), Bomb);
    }
}

void ApplyPrincipalDefaults(UObject* Object)
{
    for (const FDefaultValue& Default : PrincipalDefaults)
    {
        SetDefaultFloat(*Object, Default.Property, Default.Value);
    }
}

// The Blueprint gives the balloon its body; the native class has none.
void ApplyBalloonDefaults(UObject* Object)
{
    auto* Actor = Cast<AActor>(Object);
    if (!Actor || Actor->GetRootComponent())
    {
        return;
    }
    auto* Sphere = Actor->CreateDefaultSubobject<USphereComponent>("BalloonSphere");
    Sphere->SetSphereRadius(BalloonRadius);
    // World dynamic: bombs rest on it, but it does not hide the player from a principal.
    Sphere->SetCollisionProfileName("BlockAllDynamic");
    Actor->SetRootComponent(Sphere);
}

std::function<std::unique_ptr<FClassScript>()> GraphMaker(const char* Behavior)
{
    return [Behavior]() -> std::unique_ptr<FClassScript>
    {
        const Content::FBehaviorInfo* Info = Content::FindBehavior(Behavior);
        return Info ? Info->Make(nlohmann::json::object()) : nullptr;
    };
}
} // namespace

std::string Content::GetBuiltInGraph(const std::string& ContentPath)
{
    if (ContentPath == PawnBlueprintPath)
    {
        return TibbetThrowBehavior;
    }
    if (ContentPath == PrincipalBlueprintPath)
    {
        return PrincipalSightBehavior;
    }
    return "";
}

void Content::RegisterBuiltInContent()
{
    RegisterBehavior(MakeTibbetThrowBehavior());
    RegisterBehavior(MakePrincipalSightBehavior());

    FContentRegistry::Register({PawnBlueprintPath,
                                "/Script/Skarnet.TibbetCharacter",
                                {&ApplyPawnDefaults},
                                GraphMaker(TibbetThrowBehavior)});
    FContentRegistry::Register({StinkBombBlueprintPath, "/Script/Skarnet.StinkBomb", {}, {}});
    FContentRegistry::Register({PrincipalBlueprintPath,
                                "/Script/Skarnet.PrincipalCharacter",
                                {&ApplyPrincipalDefaults},
                                GraphMaker(PrincipalSightBehavior)});
    FContentRegistry::Register(
        {BalloonSmokeBlueprintPath, "/Script/Skarnet.BalloonSmokeActor", {&ApplyBalloonDefaults}, {}});
}
