/*
 * Registers the waypoint class with reflection and gives each waypoint, at begin-play, the
 * distance it shows until a search discovers it.
 */
#include "game/principal/PathWaypoint.h"

#include "game/Skarnet.h"

IMPLEMENT_CLASS(APathWaypoint, SKARNET_PACKAGE, "PathWaypoint", nullptr, CLASS_None)
void APathWaypoint::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_PROPERTY(NearbyNodes, EditAnywhere);
    BIND_PROPERTY(DistFromSource, None);
    BIND_PROPERTY(PathPredecessor, None);
}

APathWaypoint::APathWaypoint(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    PrimaryActorTick.bCanEverTick = false;
}

void APathWaypoint::BeginPlay()
{
    // A search that ran earlier loses its distance here but keeps its predecessor links, the only
    // thing routes are rebuilt from.
    Super::BeginPlay();
    // The largest finite float (bits 0x7F7FFFFF): farther than any route.
    DistFromSource = 3.4028235e38f;
}

void APathWaypoint::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
}
