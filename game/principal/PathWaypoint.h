#pragma once

#include "engine/core/Array.h"
#include "engine/world/Actor.h"

class FPathSearchGraph;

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
    friend class FPathSearchGraph;

    /// This waypoint's entry in the searches' copy of the graph (PrincipalPathSearch.h), as the copy
    /// last read it. Only the waypoint's own word: the copy trusts an entry for this waypoint only when
    /// the two agree, so that no other entry can stand for it. [-1 before any search]
    int32 SearchGraphIndex = INDEX_NONE;
};
