/*
 * Computes one steering vector from state that the caller pushes in through setters: the owner's
 * place, a target point or actor, limits, weights and a switch per behaviour. CalcForce tests the
 * switches, scales the vector of each enabled behaviour by its weight, adds them up and passes the
 * sum through Truncate. Nothing here asks the owner for its location, so it has to be set again
 * before CalcForce whenever the owner has moved. Wander and obstacle avoidance can be switched on
 * but add zero.
 */
#include "game/principal/SteeringBehaviors.h"

#include "game/Skarnet.h"

IMPLEMENT_CLASS(USteeringBehaviors, SKARNET_PACKAGE, "SteeringBehaviors", nullptr, CLASS_None)
void USteeringBehaviors::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_PROPERTY(SeekOn, Protected);
    BIND_PROPERTY(ArriveOn, Protected);
    BIND_PROPERTY(PursueOn, Protected);
    BIND_PROPERTY(WanderOn, Protected);
    BIND_PROPERTY(AvoidObstaclesOn, Protected);
    BIND_PROPERTY(OwnerLocation, Protected);
    BIND_PROPERTY(OwnerVelocity, Protected);
    BIND_PROPERTY(OwnerRotation, Protected);
    BIND_PROPERTY(ChaseActor, Protected);
    BIND_PROPERTY(TargetLocation, Protected);
    BIND_PROPERTY(MaxSpeed, Protected);
    BIND_PROPERTY(MaxForce, Protected);
    BIND_PROPERTY(Deceleration, Protected);
    BIND_PROPERTY(SeekWeight, Protected);
    BIND_PROPERTY(ArriveWeight, Protected);
    BIND_PROPERTY(PursueWeight, Protected);
    BIND_PROPERTY(WanderWeight, Protected);
    BIND_PROPERTY(AvoidObstaclesWeight, Protected);

    // The strings are the parameter names of the declaration, in order, so a parameter that is
    // renamed, added or removed has to be changed here as well.
    BIND_FUNCTION(Seek, None, "Target");
    BIND_FUNCTION(Arrive, None, "Target");
    BIND_FUNCTION(Pursue, None, "target");
    BIND_FUNCTION(Wander, None);
    BIND_FUNCTION(AvoidObstacles, None);
    BIND_FUNCTION(CalcForce, None);
    BIND_FUNCTION(DoSeek, None);
    BIND_FUNCTION(DoArrive, None);
    BIND_FUNCTION(DoPursue, None);
    BIND_FUNCTION(DoWander, None);
    BIND_FUNCTION(DoAvoidObstacles, None);
    BIND_FUNCTION(SetSeek, None, "on");
    BIND_FUNCTION(SetArrive, None, "on");
    BIND_FUNCTION(SetPursue, None, "on");
    BIND_FUNCTION(SetWander, None, "on");
    BIND_FUNCTION(SetAvoidObstacles, None, "on");
    BIND_FUNCTION(SetSeekWeight, None, "newSeekWeight");
    BIND_FUNCTION(SetArriveWeight, None, "newArriveWeight");
    BIND_FUNCTION(SetPursueWeight, None, "newPursueWeight");
    BIND_FUNCTION(SetWanderWeight, None, "newWanderWeight");
    BIND_FUNCTION(SetAvoidObstaclesWeight, None, "newAvoidWeight");
    BIND_FUNCTION(SetMaxSpeed, None, "newMaxSpeed");
    BIND_FUNCTION(SetMaxForce, None, "newMaxForce");
    BIND_FUNCTION(SetDeceleration, None, "newDeceleration");
    BIND_FUNCTION(SetOwnerLocation, None, "Location");
    BIND_FUNCTION(SetOwnerVelocity, None, "Velocity");
    BIND_FUNCTION(SetOwnerRotation, None, "Rotation");
    BIND_FUNCTION(SetTargetLocation, None, "target");
    BIND_FUNCTION(SetTargetBody, None, "chaseTarget");
    BIND_FUNCTION(Truncate, Protected, "V", "Max");
}

// The switches start off, and the limits and weights keep the zero of their declarations.
// CalcForce then returns the zero vector: an empty sum with MaxForce 0 makes 0 / 0 in Truncate,
// which comes back as zero.
USteeringBehaviors::USteeringBehaviors(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    SeekOn = false;
    ArriveOn = false;
    PursueOn = false;
    WanderOn = false;
    AvoidObstaclesOn = false;
    ChaseActor = nullptr;
}

const FVector USteeringBehaviors::Seek(FVector Target)
{
    return Target - OwnerLocation;
}

const FVector USteeringBehaviors::Arrive(FVector Target)
{
    const FVector& O = OwnerLocation;
    const float DX = FMath::Abs(O.X) - FMath::Abs(Target.X);
    const float DY = FMath::Abs(O.Y) - FMath::Abs(Target.Y);
    const float DZ = FMath::Abs(O.Z) - FMath::Abs(Target.Z);
    const float Distance = FMath::Sqrt(DX * DX + DY * DY + DZ * DZ);
    // A larger Deceleration asks for less speed: 500 cm at 2 s gives 250 cm/s, at 0.5 s 1000 cm/s.
    // A zero makes the quotient infinite for a distance above zero, and the cap below brings it to
    // MaxSpeed.
    float Speed = Distance / Deceleration;
    // "Not below" on purpose: 0 / 0 (standing on the target with no deceleration) takes MaxSpeed.
    if (!(Speed < MaxSpeed))
    {
        Speed = MaxSpeed;
    }
    // Speed acts as a least length, since Truncate does not shorten. From the origin to (300, 400,
    // 0), a speed of 800 gives the factor 800 / 500 = 1.6 and the result (480, 640, 0); a speed of
    // 250 gives 0.5, raised to 1, and the plain displacement comes back.
    return Truncate(Target - O, Speed);
}

const FVector USteeringBehaviors::Pursue(AActor* target)
{
    if (!target)
    {
        return FVector::ZeroVector;
    }
    const FVector TargetLocationNow = target->GetActorLocation();
    const FVector TargetVelocity = target->GetVelocity();
    const FVector ToTarget = TargetLocationNow - OwnerLocation;
    // With 1000 cm to cover, a MaxSpeed of 300 and a target moving at 200 cm/s, this is 1000 / 500
    // = 2 s, so the aim point lies 400 cm ahead of the target along its velocity.
    float LookAhead = ToTarget.Size() / (MaxSpeed + TargetVelocity.Size());
    // A zero closing speed gives no time to look ahead by: seek where the target stands.
    if (!FMath::IsFinite(LookAhead))
    {
        // An infinite time multiplied by a zero velocity component would put NaN into the result,
        // and from there into CalcForce's sum.
        LookAhead = 0.0f;
    }
    return (TargetLocationNow + TargetVelocity * LookAhead) - OwnerLocation;
}

const FVector USteeringBehaviors::Wander()
{
    return FVector::ZeroVector;
}

const FVector USteeringBehaviors::AvoidObstacles()
{
    return FVector::ZeroVector;
}

const FVector USteeringBehaviors::CalcForce()
{
    // The weights are applied before the bound, so they set both the mix of directions and the raw
    // length. A negative weight turns a behaviour's push around.
    FVector Sum = FVector::ZeroVector;
    if (SeekOn)
    {
        Sum += Seek(TargetLocation) * SeekWeight;
    }
    if (ArriveOn)
    {
        Sum += Arrive(TargetLocation) * ArriveWeight;
    }
    if (PursueOn)
    {
        // ChaseActor may be null here: Pursue then adds zero.
        Sum += Pursue(ChaseActor) * PursueWeight;
    }
    if (WanderOn)
    {
        Sum += Wander() * WanderWeight;
    }
    if (AvoidObstaclesOn)
    {
        Sum += AvoidObstacles() * AvoidObstaclesWeight;
    }
    // A sum of length 50 with MaxForce 200 is stretched to 200, and one of length 500 stays at
    // 500. Behaviours that cancel out to zero leave no direction to stretch, so the result is
    // zero.
    return Truncate(Sum, MaxForce);
}

FVector USteeringBehaviors::Truncate(FVector V, float Max)
{
    const float Length = V.Size();
    float Factor = Max / Length;
    // Raising a smaller factor to 1 is what makes Max a lower bound. NaN fails this comparison and
    // goes on to the finite test.
    if (Factor < 1.0f)
    {
        Factor = 1.0f;
    }
    if (!FMath::IsFinite(Factor))
    {
        return FVector::ZeroVector;
    }
    return V * Factor;
}

// Reports the switch that CalcForce tests and computes no steering.
bool USteeringBehaviors::DoSeek()
{
    return SeekOn;
}

bool USteeringBehaviors::DoArrive()
{
    return ArriveOn;
}

bool USteeringBehaviors::DoPursue()
{
    return PursueOn;
}

bool USteeringBehaviors::DoWander()
{
    return WanderOn;
}

bool USteeringBehaviors::DoAvoidObstacles()
{
    return AvoidObstaclesOn;
}

void USteeringBehaviors::SetSeek(bool on)
{
    SeekOn = on;
}

void USteeringBehaviors::SetArrive(bool on)
{
    ArriveOn = on;
}

void USteeringBehaviors::SetPursue(bool on)
{
    PursueOn = on;
}

void USteeringBehaviors::SetWander(bool on)
{
    WanderOn = on;
}

void USteeringBehaviors::SetAvoidObstacles(bool on)
{
    AvoidObstaclesOn = on;
}

void USteeringBehaviors::SetSeekWeight(float newSeekWeight)
{
    SeekWeight = newSeekWeight;
}

void USteeringBehaviors::SetArriveWeight(float newArriveWeight)
{
    ArriveWeight = newArriveWeight;
}

void USteeringBehaviors::SetPursueWeight(float newPursueWeight)
{
    PursueWeight = newPursueWeight;
}

void USteeringBehaviors::SetWanderWeight(float newWanderWeight)
{
    WanderWeight = newWanderWeight;
}

void USteeringBehaviors::SetAvoidObstaclesWeight(float newAvoidWeight)
{
    AvoidObstaclesWeight = newAvoidWeight;
}

// A higher value raises Arrive's cap and shortens Pursue's look-ahead.
void USteeringBehaviors::SetMaxSpeed(float newMaxSpeed)
{
    MaxSpeed = newMaxSpeed;
}

void USteeringBehaviors::SetMaxForce(float newMaxForce)
{
    MaxForce = newMaxForce;
}

void USteeringBehaviors::SetDeceleration(float newDeceleration)
{
    Deceleration = newDeceleration;
}

void USteeringBehaviors::SetOwnerLocation(FVector Location)
{
    OwnerLocation = Location;
}

void USteeringBehaviors::SetOwnerVelocity(FVector Velocity)
{
    OwnerVelocity = Velocity;
}

void USteeringBehaviors::SetOwnerRotation(FRotator Rotation)
{
    OwnerRotation = Rotation;
}

// A fixed point that does not follow anything: for a moving target the caller sets it again,
// whereas Pursue asks its actor for the place on each call.
void USteeringBehaviors::SetTargetLocation(FVector target)
{
    TargetLocation = target;
}

void USteeringBehaviors::SetTargetBody(AActor* chaseTarget)
{
    ChaseActor = chaseTarget;
}
