#pragma once

// From a read level to a world at play. Order of use:
//   RegisterLevelContent(Level)   before FEngineLoop::Start (class defaults look content up)
//   ValidateLevel(Level)          after the engine started: classes, properties, kinds, references
//   SpawnLevel(Level, World)      places every actor and sets its properties through reflection

#include "sim/level/LevelDesc.h"

#include "engine/world/World.h"

#include <map>
#include <string>
#include <vector>

class AActor;
class AGameMode;
class APawn;
class UWorld;

/// Registers the level's content classes with the content registry.
void RegisterLevelContent(const FLevelDesc& Level);

/// Every fault of meaning: unknown class or property, a value of the wrong kind or not finite, a
/// property the editor may not set on a placed instance (or on class defaults, for content), a
/// reference to an actor that does not exist, a duplicate name. Errors only; the level checker adds
/// gameplay faults on top.
void ValidateLevel(const FLevelDesc& Level, FDiagnosticSink& Sink);
/// The same, sorted and capped.
std::vector<FLevelDiagnostic> ValidateLevel(const FLevelDesc& Level);

/// A placed actor's property value that names "player", to be set once the pawn exists.
struct FPendingPlayerValue
{
    AActor* Actor = nullptr;
    FPropertyValueDesc Value;
};

struct FSpawnedLevel
{
    UWorld* World = nullptr;
    AGameMode* GameMode = nullptr;
    /// Placed actors by their level names, and "player" once BindPlayerPawn found the pawn.
    std::map<std::string, AActor*> ActorsByName;
    /// The level name of each placed actor (and of the player's pawn, once bound).
    std::map<const AActor*, std::string> NamesByActor;
    /// Placed actors' values that name "player". The pawn is spawned when the match starts, after
    /// SpawnLevel; until BindPlayerPawn sets them, those references (or array entries) are null.
    std::vector<FPendingPlayerValue> PlayerValues;
};

/// Forgets each actor of a spawned level as the world destroys it, so that the names lead only to
/// actors still in the world. Add it to the world's listeners for as long as the level plays.
class FSpawnedLevelTracker : public UWorld::FListener
{
public:
    explicit FSpawnedLevelTracker(FSpawnedLevel& InLevel) : Level(InLevel) {}
    void OnActorDestroyed(AActor& Actor, EDestroyCause Cause) override;

private:
    FSpawnedLevel& Level;
};

/// Spawns the game mode and every actor, sets their properties, and logs the player in. Play has not
/// begun when it returns; UWorld::BeginPlay starts it. False, with errors added to Errors (validation's
/// among them), when Errors holds an error.
///
/// Each actor is spawned under its level name, in file order, at its location and rotation; an actor
/// whose class gives it no root component gets a USceneComponent "DefaultSceneRoot" first, as the
/// editor gives placed actors one, so that it has a place. Properties are set in a second pass, so
/// that references may point forward.
bool SpawnLevel(const FLevelDesc& Level, UWorld* World, FSpawnedLevel& Out, FDiagnosticSink& Errors);
/// SpawnLevel for a level that ValidateLevel (or CheckLevelLoads) found no error in, with this engine and
/// this content: the same, without validating it a second time. On a level that was not validated it
/// still reports each class it cannot load and each value it cannot write, in words of its own.
bool SpawnValidatedLevel(const FLevelDesc& Level, UWorld* World, FSpawnedLevel& Out, FDiagnosticSink& Errors);

/// The player's pawn: the pawn of the first of the game mode's player controllers that has one.
APawn* FindPlayerPawn(const FSpawnedLevel& Level);

/// Call once play has begun (the match start spawned the pawn): names the pawn "player" in the maps
/// and sets the placed actors' values that refer to it. False, with errors, when such values exist
/// but no player has a pawn.
bool BindPlayerPawn(FSpawnedLevel& Level, FDiagnosticSink& Errors);

/// Sets one property of an actor from a level value through reflection (scripted property changes
/// use it too). Actor names are looked up at the time of the call; "player" is the player's pawn
/// then. Fills OutError and returns false, changing nothing, on an unknown property or a value that
/// does not fit.
bool SetPropertyFromLevelValue(AActor* Actor, const FPropertyValueDesc& Value, const FSpawnedLevel& Level,
                               std::string& OutError);
