#pragma once

// What the player reads off the game's own classes, kept in one place.

class AActor;

namespace PlayQueries
{
bool IsPrincipal(const AActor& Actor);
bool IsPlayerCharacter(const AActor& Actor);
bool IsStinkBomb(const AActor& Actor);
bool IsWaypoint(const AActor& Actor);

/// The principal's current state: "Wander", "Chase", or "" before begin-play made its state machine.
const char* GetPrincipalStateName(const AActor& Principal);
} // namespace PlayQueries
