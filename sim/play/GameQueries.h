#pragma once

// What the player reads off the game's own classes, kept in one place.

#include "engine/core/CoreMinimal.h"

#include <vector>

class AActor;

namespace PlayQueries
{
bool IsPrincipal(const AActor& Actor);
bool IsPlayerCharacter(const AActor& Actor);
bool IsStinkBomb(const AActor& Actor);
bool IsWaypoint(const AActor& Actor);
/// The actors in a reflected array of actors (ShortestPath, NearbyNodes), in order; an unset entry
/// reads nullptr, and a property that is missing or of another kind reads empty.
std::vector<const AActor*> GetActorArray(const AActor& Actor, const char* PropertyName);
/// The waypoint's NearbyNodes, in order; an unset entry reads nullptr.
std::vector<const AActor*> GetWaypointLinks(const AActor& Waypoint);

/// What the trace and the replay page call the actor: "principal", "player", "bomb", "waypoint",
/// "box" (a static box), "balloon", "playerStart", "pawn" or "other".
const char* GetKindName(const AActor& Actor);

/// What a bomb at BombLocation hit, as the summary counts it: "principal", "player", "floor" (a box
/// whose top is not above the bomb), "wall" (any other box), "balloon", or "other"; "nothing" for null.
const char* GetHitKindName(const AActor* Other, const FVector& BombLocation);

/// The principal's current state: "Wander", "Chase", or "" before begin-play made its state machine.
const char* GetPrincipalStateName(const AActor& Principal);
/// The principal's current state itself, nullptr before begin-play made its state machine: two reads
/// that give the same pointer give the same name. Principal must be one (IsPrincipal).
const void* GetStateOfPrincipal(const AActor& Principal);
} // namespace PlayQueries
