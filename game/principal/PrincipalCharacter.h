#pragma once

#include "engine/core/Array.h"
#include "engine/gameplay/Character.h"
#include "game/principal/PrincipalStateMachine.h"

#include <optional>

class APathWaypoint;
class ATibbetCharacter;
class USteeringBehaviors;

/// The principal: patrols back and forth between Start and Goal over the waypoint graph, rests at
/// every other waypoint, stands while stunned, and chases the player for good once it sees him.
///
/// Its state machine decides where it is going, its tick follows the route, idles and stuns, and its
/// steering object turns the target into a direction. SeesPlayer and ShouldStun are raised by the
/// principal's Blueprint or the level; the module only reads them and clears them at begin-play.
UCLASS()
class APrincipalCharacter : public ACharacter
{
    DECLARE_CLASS(APrincipalCharacter, ACharacter)

    explicit APrincipalCharacter(const FObjectInitializer& ObjectInitializer);
    ~APrincipalCharacter() override;

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    /// Asks the caches for what the tick reads beyond the principal: its steering object, Goal's place (the
    /// wander state's test for the turn), and, where the tick will look at them, the route's last slot and
    /// TempGoal's place (the next waypoint while the principal stands at its target; where the idle step
    /// heads once the rest is over). The roots are those the tick last found. Only a hint: what the tick does
    /// is not decided here.
    void ReadAheadOfTick() const override;
    void SetupPlayerInputComponent(UInputComponent* InInputComponent) override;

    /// Searches the fewest-hop route from Start to Goal and pushes it onto ShortestPath, Goal first and
    /// Start last. Pushes nothing when either end is unset or Goal cannot be reached.
    UFUNCTION()
    void AStar();
    /// Pushes EndNode, its predecessor, ... Start onto ShortestPath, following the links the most
    /// recent search left in the waypoints. Pushes nothing unless those links lead back to Start.
    UFUNCTION()
    void CalcShortestPath(APathWaypoint* EndNode);
    /// A copy of the route.
    UFUNCTION()
    TArray<APathWaypoint*> GetShortestPath();

    /// Half the side of the arrival square: a principal is at a point once both its X and its Y are
    /// within this of the point's. [cm]
    static constexpr float ArrivalHalfSide = 50.0f;
    /// Whether Position lies in the arrival square around Point: X and Y differences in
    /// [-ArrivalHalfSide, ArrivalHalfSide], height ignored. A difference that is not a number is outside.
    static bool IsInArrivalSquare(const FVector& Position, const FVector& Point)
    {
        const float DX = Position.X - Point.X;
        const float DY = Position.Y - Point.Y;
        return -ArrivalHalfSide <= DX && DX <= ArrivalHalfSide && -ArrivalHalfSide <= DY &&
               DY <= ArrivalHalfSide;
    }

    /// Not read by the module; Blueprint sight logic uses it. [degrees]
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float SightAngle = 0.0f;
    UPROPERTY()
    USteeringBehaviors* Steering = nullptr;
    /// Handed to the steering object at begin-play.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float MaxForce = 0.0f;
    /// Handed to the steering object at begin-play. [cm/s]
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float MaxSpeed = 0.0f;
    /// Raised from outside the module; cleared at begin-play.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    bool SeesPlayer = false;
    /// True while an idle countdown runs.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    bool Idle = false;
    /// Raised from outside the module; cleared at begin-play. The principal stands while it is set.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    bool ShouldStun = false;
    /// Whom the chase state runs after. Not owned.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    ATibbetCharacter* Player = nullptr;
    /// Not used by the module.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    AActor* SoundActor = nullptr;
    /// Handed to the steering object at begin-play. [s]
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float Deceleration = 0.0f;
    /// Not read: the steering object always seeks with weight 1.
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float SeekWeight = 0.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float ArriveWeight = 0.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float PursueWeight = 0.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float WanderWeight = 0.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite)
    float AvoidObstaclesWeight = 0.0f;
    /// The point the principal steers towards.
    UPROPERTY()
    FVector TargetLocation;
    /// Handed to the steering object at begin-play; nothing in the module sets it.
    UPROPERTY()
    AActor* PursueBody = nullptr;
    /// Where the route starts. Not owned.
    UPROPERTY(EditAnywhere)
    APathWaypoint* Start = nullptr;
    /// Where the route ends. Not owned.
    UPROPERTY(EditAnywhere)
    APathWaypoint* Goal = nullptr;
    /// The waypoint taken last as the walking target. Not owned.
    UPROPERTY()
    APathWaypoint* TempGoal = nullptr;
    /// Movement input scale while the principal does not see the player. [0.33, bits 0x3EA8F5C3]
    UPROPERTY(EditAnywhere)
    float PrincipalWalkSpeed = 0.0f;
    /// Movement input scale while it sees the player.
    UPROPERTY(EditAnywhere)
    float PrincipalRunSpeed = 0.0f;
    /// Rest at a waypoint. [s]
    UPROPERTY(EditAnywhere)
    float PrincipalIdleTime = 0.0f;
    /// Rest left. [s; replaced by PrincipalIdleTime at begin-play and at each waypoint taken]
    UPROPERTY(EditAnywhere)
    float TimeToIdle = 0.0f;
    /// Made at begin-play. Held in the principal itself: the tick reads it every frame, and a record
    /// of its own elsewhere would be one more line to fetch for each principal.
    std::optional<FPrincipalStateMachine> StateMachine;
    /// The current search's discoveries, Start first, in discovery order; the order breaks ties.
    UPROPERTY()
    TArray<APathWaypoint*> CheckedNodes;
    /// The route as a stack: the last element is the next waypoint. A waypoint destroyed during play
    /// leaves null in its place, which the route step and the wander state pass over.
    UPROPERTY()
    TArray<APathWaypoint*> ShortestPath;

private:
    /// Scales a vector shorter than max down by its length / max; longer ones come back unchanged.
    /// Kept for content; the module never calls it.
    UFUNCTION()
    FVector Truncate(FVector v, float max);

    // The path (PrincipalPathSearch.cpp).
    bool LeadsBackToStart(APathWaypoint* EndNode) const;

    // The per-frame step.
    /// Removes the route's last waypoint and makes its location the target; null elements (waypoints
    /// destroyed since the search) are removed on the way. Null, with the target kept, when none is left.
    APathWaypoint* TakeNextWaypoint();
    void AdvanceAlongRoute();
    void RunIdleStep(float DeltaSeconds);
    FVector SteeringDirection();

    /// Roots of Goal and TempGoal as the tick last found them, for ReadAheadOfTick to ask the caches
    /// for. Never read through: a stale one costs a wasted request, nothing else.
    const void* GoalRootHint = nullptr;
    const void* TempGoalRootHint = nullptr;
};
