/*
 * Carries an actor through begin-play, ticks, hits, its life span and its removal. Transform calls
 * go to the root component and give zero or false without one. Begin-play, ticks and hits are
 * passed on to the class's script when it has one. Removal is asked of the owning world, which
 * also refreshes its frame lists when a life span is set during play.
 */
#include "engine/world/Actor.h"

#include "engine/object/ClassBinder.h"
#include "engine/world/ActorScript.h"
#include "engine/world/PrimitiveComponent.h"
#include "engine/world/World.h"

IMPLEMENT_CLASS(AActor, "/Script/Engine", "Actor", "Engine", CLASS_None)
void AActor::StaticBindReflection(TClassBinder<ThisClass>&) {}

// The script comes from the class, not the instance, so each Receive call is handed its actor. The
// cast is unchecked: an actor class's script must be an FActorScript or null.
FActorScript* FindActorScript(const AActor& Actor)
{
    return static_cast<FActorScript*>(Actor.GetClass()->FindScript());
}

AActor::AActor(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer) {}

void AActor::BeginPlay()
{
    // Set first, because SetLifeSpan only stores its value until this flag is on.
    bActorHasBegunPlay = true;
    SetLifeSpan(InitialLifeSpan);
    std::vector<UActorComponent*> Components;
    GetComponents(Components);
    for (UActorComponent* Component : Components)
    {
        // A component may have begun play already through RegisterComponent, which starts it at
        // once now that the actor counts as playing.
        if (!Component->HasBegunPlay())
        {
            Component->BeginPlay();
        }
    }
    if (FActorScript* Script = FindActorScript(*this))
    {
        Script->ReceiveBeginPlay(*this);
    }
}

void AActor::Tick(float DeltaSeconds)
{
    if (FActorScript* Script = FindActorScript(*this))
    {
        Script->ReceiveTick(*this, DeltaSeconds);
    }
}

void AActor::EndPlay(EEndPlayReason::Type)
{
    std::vector<UActorComponent*> Components;
    GetComponents(Components);
    for (UActorComponent* Component : Components)
    {
        if (Component->HasBegunPlay())
        {
            Component->EndPlay();
        }
    }
    // Dropped last, so HasActorBegunPlay still holds while the components end play.
    bActorHasBegunPlay = false;
}

FRotator AActor::GetActorRotation() const
{
    return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

bool AActor::SetActorLocation(const FVector& NewLocation)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldLocation(NewLocation);
    return true;
}

bool AActor::SetActorRotation(const FRotator& NewRotation)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldRotation(NewRotation);
    return true;
}

void AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation)
{
    SetActorLocation(NewLocation);
    SetActorRotation(NewRotation);
}

FVector AActor::GetVelocity() const
{
    return RootComponent ? RootComponent->ComponentVelocity : FVector::ZeroVector;
}

void AActor::GetComponents(std::vector<UActorComponent*>& OutComponents) const
{
    OutComponents.clear();
    for (UObject* Inner : GetInnerObjects())
    {
        if (auto* Component = Cast<UActorComponent>(Inner))
        {
            OutComponents.push_back(Component);
        }
    }
}

bool AActor::Destroy(bool, bool)
{
    // Read before the removal, while the world can still tell that this actor's hit is being
    // dispatched.
    const bool bFromHit = OwningWorld && OwningWorld->IsDispatchingHitFor(this);
    return DestroyWithCause(bFromHit ? EDestroyCause::Hit : EDestroyCause::Destroyed);
}

bool AActor::DestroyWithCause(EDestroyCause Cause)
{
    return OwningWorld && OwningWorld->DestroyActor(this, Cause);
}

void AActor::SetLifeSpan(float InLifespan)
{
    InitialLifeSpan = InLifespan;
    // Before begin-play the stored value is enough: BeginPlay calls this again with it.
    if (!bActorHasBegunPlay || !OwningWorld)
    {
        return;
    }
    // Set at game time 12.5, a span of 3 ends at 15.5. Zero, negative, infinite and NaN spans
    // leave the flag off, and the end time then has no meaning.
    bHasLifeSpan = InLifespan > 0.0f && FMath::IsFinite(InLifespan);
    LifeSpanEndSeconds = OwningWorld->GetPreciseTimeSeconds() + double(InLifespan);
    OwningWorld->RefreshFrameLists(*this);
}

float AActor::GetLifeSpan() const
{
    if (!bHasLifeSpan || !OwningWorld)
    {
        return 0.0f;
    }
    // Clamped because the clock can pass the end before the world removes the actor: an end of
    // 15.5 read at 15.6 gives 0, not -0.1.
    return static_cast<float>(FMath::Max(LifeSpanEndSeconds - OwningWorld->GetPreciseTimeSeconds(), 0.0));
}

void AActor::NotifyHit(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComp, bool, FVector,
                       FVector, FVector, const FHitResult& Hit)
{
    if (FActorScript* Script = FindActorScript(*this))
    {
        Script->ReceiveHit(*this, Other, OtherComp, Hit);
    }
}

void AActor::DispatchBlockingHit(UPrimitiveComponent* MyComp, UPrimitiveComponent* OtherComp, bool bSelfMoved,
                                 const FHitResult& Hit)
{
    AActor* Other = OtherComp ? OtherComp->GetOwner() : nullptr;
    NotifyHit(MyComp, Other, OtherComp, bSelfMoved, Hit.ImpactPoint, Hit.ImpactNormal, FVector::ZeroVector,
              Hit);
    // NotifyHit may run script or subclass code that destroys this actor, so the check has to come
    // after it.
    if (!IsPendingKillPending() && MyComp)
    {
        MyComp->OnComponentHit.Broadcast(Other, OtherComp, FVector::ZeroVector, Hit);
    }
}
