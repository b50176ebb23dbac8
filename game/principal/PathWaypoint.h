#pragma once

#include "engine/core/Array.h"
#include "engine/world/Actor.h"

class APrincipalCharacter;

/// A point of the principals' route graph, placed by the level designer. Its place is that of whatever
/// root component a Blueprint or the level gives it (the origin without one).
///
/// The search fields are shared by every principal: each search writes them and nothing resets them.
UCLASS()
class APathWaypoint : public AActor
{
    DECLARE_CLASS(APathWaypoint, AActor)

    explicit APathWaypoint(const FObjectInitializer& ObjectInitializer);

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    /// Waypoints a principal may walk to straight from this one. One-way; the order decides ties
    /// between routes of equal length.
    UPROPERTY(EditAnywhere)
    TArray<APathWaypoint*> NearbyNodes;

    /// Distance to the searched goal plus 800 per place of the predecessor in the search's list, as
    /// the last search that discovered this waypoint left it. [cm]
    UPROPERTY()
    float DistFromSource = 0.0f;

    /// Where the last search that discovered this waypoint came from. Not owned.
    UPROPERTY()
    APathWaypoint* PathPredecessor = nullptr;

private:
    friend class APrincipalCharacter;

    /// The index this waypoint got in the CheckedNodes of the last search that discovered it. Only a
    /// hint: the searcher trusts it when its list holds this waypoint at that index, so stale values
    /// from other principals' searches cost nothing. [-1 before any search]
    int32 CheckedIndex = INDEX_NONE;
    /// Distance to the goal of the search that gave CheckedIndex, kept so that the later looks of that
    /// search at this waypoint need not measure it again. Trusted exactly when CheckedIndex is. [cm]
    float CheckedGoalDistance = 0.0f;
};
