/*
 * Answers questions about actors by their class and reflected properties, so that callers need not
 * include the game's headers. The kind names build on the class tests, and the hit names build on
 * the kind names. Names are returned as string literals, so callers never free them.
 */
#include "sim/play/GameQueries.h"

#include "game/BalloonSmokeActor.h"
#include "game/player/StinkBomb.h"
#include "game/player/TibbetCharacter.h"
#include "game/principal/ChaseState.h"
#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"
#include "game/principal/PrincipalStateMachine.h"
#include "game/principal/WanderState.h"

#include "engine/gameplay/PlayerStart.h"
#include "engine/object/Class.h"
#include "engine/world/ShapeComponents.h"
#include "engine/world/StaticBoxActor.h"

#include <string_view>

bool PlayQueries::IsPrincipal(const AActor& Actor)
{
    return Actor.IsA<APrincipalCharacter>();
}

bool PlayQueries::IsPlayerCharacter(const AActor& Actor)
{
    return Actor.IsA<ATibbetCharacter>();
}

bool PlayQueries::IsStinkBomb(const AActor& Actor)
{
    return Actor.IsA<AStinkBomb>();
}

bool PlayQueries::IsWaypoint(const AActor& Actor)
{
    return Actor.IsA<APathWaypoint>();
}

const void* PlayQueries::GetStateOfPrincipal(const AActor& Principal)
{
    // The cast is unchecked: an actor of another class here is undefined behaviour, so test with
    // IsPrincipal first.
    const auto& Character = static_cast<const APrincipalCharacter&>(Principal);
    return Character.StateMachine ? Character.StateMachine->CurrentState : nullptr;
}

const char* PlayQueries::GetPrincipalStateName(const AActor& Actor)
{
    // Unlike GetStateOfPrincipal this accepts any actor; one that is not a principal gets the
    // empty name.
    const auto* Principal = Cast<APrincipalCharacter>(&Actor);
    const FPrincipalState* State =
        Principal && Principal->StateMachine ? Principal->StateMachine->CurrentState : nullptr;
    if (!State)
    {
        return "";
    }
    // States are told apart by address, which relies on Instance() returning the same object at
    // each call.
    if (State == FWanderState::Instance())
    {
        return "Wander";
    }
    return State == FChaseState::Instance() ? "Chase" : "Other";
}

const char* PlayQueries::GetKindName(const AActor& Actor)
{
    if (IsPrincipal(Actor))
    {
        return "principal";
    }
    if (IsPlayerCharacter(Actor))
    {
        return "player";
    }
    if (IsStinkBomb(Actor))
    {
        return "bomb";
    }
    if (IsWaypoint(Actor))
    {
        return "waypoint";
    }
    if (Actor.IsA<AStaticBoxActor>())
    {
        return "box";
    }
    if (Actor.IsA<ABalloonSmokeActor>())
    {
        return "balloon";
    }
    if (Actor.IsA<APlayerStart>())
    {
        return "playerStart";
    }
    // The broad pawn test comes last, so an actor that matches a narrower class above keeps that
    // class's name.
    return Actor.IsA<APawn>() ? "pawn" : "other";
}

const char* PlayQueries::GetHitKindName(const AActor* Other, const FVector& BombLocation)
{
    if (!Other)
    {
        return "nothing";
    }
    const auto* Box = Cast<UBoxComponent>(Other->GetRootComponent());
    // A static box whose root is not a box component has no extent to compare; it falls through
    // and ends as "other".
    if (Other->IsA<AStaticBoxActor>() && Box)
    {
        // The extent is measured from the centre: a box at Z 50 with extent 50 has its top at 100,
        // so a bomb at 100 hit the floor and one at 99 a wall. The box's rotation is not
        // considered.
        const float Top = Other->GetActorLocation().Z + Box->GetScaledBoxExtent().Z;
        return BombLocation.Z >= Top ? "floor" : "wall";
    }
    const char* Kind = GetKindName(*Other);
    // Compared as string_view, since comparing the char pointers would compare addresses. Kinds
    // such as "waypoint" or "pawn" are counted as "other".
    const bool bNamed = std::string_view(Kind) == "principal" || std::string_view(Kind) == "player" ||
                        std::string_view(Kind) == "balloon";
    return bNamed ? Kind : "other";
}

std::vector<const AActor*> PlayQueries::GetActorArray(const AActor& Actor, const char* PropertyName)
{
    std::vector<const AActor*> Actors;
    FProperty* Property = Actor.GetClass()->FindPropertyByName(PropertyName);
    // The order matters: Inner is read only once the property is known to be an array.
    if (!Property || Property->Kind != EPropertyKind::Array || Property->Inner->Kind != EPropertyKind::Object)
    {
        return Actors;
    }
    void* Array = Property->ContainerPtrToValuePtr(const_cast<AActor*>(&Actor));
    for (int32 Index = 0; Index < Property->ArrayNum(Array); ++Index)
    {
        // The check above proves objects, not actors, so PropertyName must name an array whose
        // elements are actors.
        Actors.push_back(static_cast<const AActor*>(
            Property->Inner->GetObjectValue(Property->ArrayElement(Array, Index))));
    }
    return Actors;
}

std::vector<const AActor*> PlayQueries::GetWaypointLinks(const AActor& Waypoint)
{
    // The name must match the reflected property exactly; a mismatch gives an empty list, not an
    // error.
    return GetActorArray(Waypoint, "NearbyNodes");
}
