#include "game/principal/PrincipalCharacter.h"

#include "game/Skarnet.h"

#include "game/player/TibbetCharacter.h"
#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalStateMachine.h"
#include "game/principal/SteeringBehaviors.h"
#include "game/principal/WanderState.h"

#include "engine/core/PlatformMisc.h"

IMPLEMENT_CLASS(APrincipalCharacter, SKARNET_PACKAGE, "PrincipalCharacter", nullptr, CLASS_None)
void APrincipalCharacter::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_PROPERTY(SightAngle, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(Steering, None);
    BIND_PROPERTY(MaxForce, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(MaxSpeed, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(SeesPlayer, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(Idle, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(ShouldStun, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(Player, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(SoundActor, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(Deceleration, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(SeekWeight, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(ArriveWeight, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(PursueWeight, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(WanderWeight, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(AvoidObstaclesWeight, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(TargetLocation, None);
    BIND_PROPERTY(PursueBody, None);
    BIND_PROPERTY(Start, EditAnywhere);
    BIND_PROPERTY(Goal, EditAnywhere);
    BIND_PROPERTY(TempGoal, None);
    BIND_PROPERTY(PrincipalWalkSpeed, EditAnywhere);
    BIND_PROPERTY(PrincipalRunSpeed, EditAnywhere);
    BIND_PROPERTY(PrincipalIdleTime, EditAnywhere);
    BIND_PROPERTY(TimeToIdle, EditAnywhere);
    BIND_PROPERTY(CheckedNodes, None);
    BIND_PROPERTY(ShortestPath, None);

    BIND_FUNCTION(AStar, None);
    BIND_FUNCTION(CalcShortestPath, None, "EndNode");
    BIND_FUNCTION(GetShortestPath, None);
    BIND_FUNCTION(Truncate, Private, "v", "max");
}

namespace
{
/// Movement directions shorter than this, squared, are passed on as they are. [bits 0x322BCC77]
constexpr float NormaliseThreshold = 1e-8f;
/// 2^-96: brings the largest float (3.4e38) down to 4.3e9, whose square a float holds. Components
/// below 1e-16 become subnormal or zero, nothing beside the 1.8e19 that made the square overflow.
constexpr float LargeForceScale = 0x1p-96f;

/// The per-frame texts are formatted only when someone reads them.
bool WantsTickMessages()
{
    return GEngine && GEngine->WantsFrameMessages();
}

/// The text is made only where it is read: the play's trace takes the numbers as they are.
void ShowTickMessage(const FFixedFormat& Text)
{
    GEngine->AddOnScreenDebugMessage(-1, 0.0f, FColor::Black, Text);
}

} // namespace

APrincipalCharacter::APrincipalCharacter(const FObjectInitializer& ObjectInitializer)
    : Super(ObjectInitializer)
{
    PrimaryActorTick.bCanEverTick = true;
    Steering = CreateDefaultSubobject<USteeringBehaviors>("Steering");
    PrincipalWalkSpeed = 0.33f;
    PrincipalRunSpeed = 1.0f;
}

APrincipalCharacter::~APrincipalCharacter() = default;

void APrincipalCharacter::BeginPlay()
{
    Super::BeginPlay();

    StateMachine.emplace(this);
    StateMachine->CurrentState = FWanderState::Instance();
    StateMachine->CurrentState->Enter(StateMachine->Owner);

    SeesPlayer = false;
    ShouldStun = false;
    TimeToIdle = PrincipalIdleTime;

    if (Steering)
    {
        Steering->SetOwnerLocation(GetActorLocation());
        Steering->SetOwnerVelocity(GetVelocity());
        Steering->SetOwnerRotation(GetActorRotation());
        Steering->SetTargetLocation(TargetLocation);
        Steering->SetTargetBody(PursueBody);
        Steering->SetMaxSpeed(MaxSpeed);
        Steering->SetMaxForce(MaxForce);
        Steering->SetDeceleration(Deceleration);
        // Always 1: the principal's own SeekWeight is for content only.
        Steering->SetSeekWeight(1.0f);
        Steering->SetArriveWeight(ArriveWeight);
        Steering->SetPursueWeight(PursueWeight);
        Steering->SetWanderWeight(WanderWeight);
        Steering->SetAvoidObstaclesWeight(AvoidObstaclesWeight);
        Steering->SetSeek(true);
        Steering->SetArrive(false);
        Steering->SetPursue(false);
        Steering->SetWander(false);
        Steering->SetAvoidObstacles(false);
    }

    AStar();
    // Heads for Start, stored last; TempGoal waits for the first waypoint the tick takes.
    if (ShortestPath.Num() > 0)
    {
        TakeNextWaypoint();
    }
}

void APrincipalCharacter::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);

    // At its target, the wander state looks at the next waypoint and makes it TempGoal.
    const bool bAtTarget = IsInArrivalSquare(GetActorLocation(), TargetLocation);
    // Begin-play makes the state machine; a tick before it has no behaviour to run.
    if (StateMachine)
    {
        StateMachine->Update();
    }
    GoalRootHint = Goal ? Goal->GetRootComponent() : nullptr;
    if (bAtTarget && TempGoal && ShortestPath.Num() > 0)
    {
        TempGoalRootHint = TempGoal->GetRootComponent();
    }
    AdvanceAlongRoute();
    RunIdleStep(DeltaSeconds);
    if (ShouldStun)
    {
        TargetLocation = GetActorLocation();
    }

    const FVector Direction = SteeringDirection();
    AddMovementInput(Direction, SeesPlayer ? PrincipalRunSpeed : PrincipalWalkSpeed, false);
    if (WantsTickMessages())
    {
        ShowTickMessage(FFixedFormat("%f, %f, %f", {Direction.X, Direction.Y, Direction.Z}));
    }
}

void APrincipalCharacter::ReadAheadOfTick() const
{
    if (Steering)
    {
        // The steering object's own fields: its object header is not read on the way.
        FPlatformMisc::PrefetchBlock(reinterpret_cast<const char*>(Steering) + sizeof(UObject),
                                     int32(sizeof(USteeringBehaviors) - sizeof(UObject)));
    }
    PrefetchActorLocation(Goal, GoalRootHint);
    const int32 Count = ShortestPath.Num();
    const bool bAtTarget = Count > 0 && IsInArrivalSquare(GetActorLocation(), TargetLocation);
    if (bAtTarget)
    {
        // The next waypoint: TempGoal from the second frame at the target on.
        FPlatformMisc::Prefetch(&ShortestPath[Count - 1]);
    }
    if (bAtTarget || (!SeesPlayer && Count % 2 == 0 && !(TimeToIdle > 0.0f)))
    {
        PrefetchActorLocation(TempGoal, TempGoalRootHint);
    }
}

void APrincipalCharacter::SetupPlayerInputComponent(UInputComponent* InInputComponent)
{
    Super::SetupPlayerInputComponent(InInputComponent);
}

FVector APrincipalCharacter::Truncate(FVector v, float max)
{
    float R = max / v.Size();
    if (R < 1.0f)
    {
        R = 1.0f;
    }
    return v * (1.0f / R);
}

APathWaypoint* APrincipalCharacter::TakeNextWaypoint()
{
    // A waypoint destroyed since the search left null in the route: it is skipped.
    while (ShortestPath.Num() > 0)
    {
        // Keeps the storage: the route shrinks every few seconds and must not reallocate each time.
        if (APathWaypoint* Next = ShortestPath.Pop(false))
        {
            TargetLocation = Next->GetActorLocation();
            return Next;
        }
    }
    return nullptr;
}

void APrincipalCharacter::AdvanceAlongRoute()
{
    if (SeesPlayer || ShortestPath.Num() == 0 || !IsInArrivalSquare(GetActorLocation(), TargetLocation))
    {
        return;
    }
    // A route of destroyed waypoints only runs out: the principal keeps what it was heading for.
    if (APathWaypoint* Next = TakeNextWaypoint())
    {
        TempGoal = Next;
        TimeToIdle = PrincipalIdleTime;
    }
}

void APrincipalCharacter::RunIdleStep(float DeltaSeconds)
{
    // Rests whenever an even number of waypoints is left, none included: every other waypoint.
    if (SeesPlayer || ShortestPath.Num() % 2 != 0)
    {
        return;
    }
    Idle = true;
    if (TimeToIdle > 0.0f)
    {
        TargetLocation = GetActorLocation();
        TimeToIdle -= DeltaSeconds;
        if (WantsTickMessages())
        {
            ShowTickMessage(FFixedFormat("%f seconds left to idle", {TimeToIdle}));
        }
        return;
    }
    // With no waypoint taken yet there is nowhere to head for: keep the target.
    if (TempGoal)
    {
        TargetLocation = TempGoal->GetActorLocation();
        TempGoalRootHint = TempGoal->GetRootComponent();
    }
    Idle = false;
}

FVector APrincipalCharacter::SteeringDirection()
{
    if (!Steering)
    {
        return FVector::ZeroVector;
    }
    Steering->SetOwnerLocation(GetActorLocation());
    Steering->SetOwnerVelocity(GetVelocity());
    Steering->SetOwnerRotation(GetActorRotation());
    Steering->SetTargetLocation(TargetLocation);

    FVector Force = Steering->CalcForce();
    Force.Z = 0.0f;
    // Whatever the steering made of unusual settings, the character is never fed a non-number; a force
    // that is not finite has no direction.
    if (!FMath::IsFinite(Force.X) || !FMath::IsFinite(Force.Y))
    {
        return FVector::ZeroVector;
    }
    float SquareSum = Force.X * Force.X + Force.Y * Force.Y;
    const bool bOverflows = !FMath::IsFinite(SquareSum);
    if (bOverflows)
    {
        // A finite force of length 1.8e19 or more: scaled by a power of two, which keeps its direction
        // exactly, it squares without overflow, and it is far above the threshold all the same.
        Force.X *= LargeForceScale;
        Force.Y *= LargeForceScale;
        SquareSum = Force.X * Force.X + Force.Y * Force.Y;
    }
    if (bOverflows || SquareSum > NormaliseThreshold)
    {
        const float Scale = FMath::InvSqrt(SquareSum);
        Force.X *= Scale;
        Force.Y *= Scale;
    }
    return Force;
}
