/*
 * Builds a projectile from a collision sphere and a movement component, launches it and decides
 * what a hit does to it. The constructor ties the sphere's hit event to OnHit, and whoever spawns
 * the bomb then calls InitVelocity to send it off. After that the bomb ends either in OnHit or
 * when its life span runs out.
 */
#include "game/player/StinkBomb.h"

#include "game/Skarnet.h"

#include "game/BalloonSmokeActor.h"

IMPLEMENT_CLASS(AStinkBomb, SKARNET_PACKAGE, "StinkBomb", nullptr, CLASS_None)
void AStinkBomb::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_PROPERTY(CollisionComp, VisibleDefaultsOnly);
    BIND_PROPERTY(ProjectileMovement, VisibleAnywhere | BlueprintReadOnly);
    // The constructor's AddDynamic relies on this entry, so renaming OnHit means changing both.
    BIND_FUNCTION(OnHit, Private, "OtherActor", "OtherComp", "NormalImpulse", "Hit");
}

AStinkBomb::AStinkBomb(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    CollisionComp = ObjectInitializer.CreateDefaultSubobject<USphereComponent>(this, TEXT("SphereComp"));
    CollisionComp->InitSphereRadius(15.0f);
    CollisionComp->BodyInstance.SetCollisionProfileName("Projectile");
    CollisionComp->OnComponentHit.AddDynamic(this, &AStinkBomb::OnHit);
    RootComponent = CollisionComp;

    ProjectileMovement =
        ObjectInitializer.CreateDefaultSubobject<UProjectileMovementComponent>(this, TEXT("ProjectileComp"));
    ProjectileMovement->UpdatedComponent = CollisionComp;
    ProjectileMovement->InitialSpeed = 800.0f;
    ProjectileMovement->MaxSpeed = 1000.0f;
    ProjectileMovement->bRotationFollowsVelocity = true;
    ProjectileMovement->bShouldBounce = false;

    // Bounds a bomb that hits nothing: at the 1000 cm/s maximum it covers no more than 3000 cm.
    InitialLifeSpan = 3.0f;
}

void AStinkBomb::BeginPlay()
{
    Super::BeginPlay();
}

void AStinkBomb::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
}

void AStinkBomb::InitVelocity(const FVector& ShootDirection)
{
    if (ProjectileMovement)
    {
        // The vector's length scales the speed: (1, 0, 0) gives 800 cm/s, while (2, 0, 0) would
        // ask for 1600.
        ProjectileMovement->Velocity = ShootDirection * ProjectileMovement->InitialSpeed;
    }
}

void AStinkBomb::OnHit(AActor* OtherActor, UPrimitiveComponent* /*OtherComp*/, FVector /*NormalImpulse*/,
                       const FHitResult& /*Hit*/)
{
    // Balloon smoke catches the bomb: it stays where it stopped until its life span ends.
    if (OtherActor && OtherActor->IsA(ABalloonSmokeActor::StaticClass()))
    {
        return;
    }
    Destroy();
}
