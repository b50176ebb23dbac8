#pragma once

// From a read level to a world at play. Order of use:
//   RegisterLevelContent(Level)   before FEngineLoop::Start (class defaults look content up)
//   ValidateLevel(Level)          after the engine started: classes, properties, kinds, references
//   SpawnLevel(Level, World)      places every actor and sets its properties through reflection

#include "level/LevelDesc.h"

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
std::vector<FLevelDiagnostic> ValidateLevel(const FLevelDesc& Level);

struct FSpawnedLevel
{
    UWorld* World = nullptr;
    AGameMode* GameMode = nullptr;
    /// Placed actors by their level names, and "player" once the game mode has spawned the pawn.
    std::map<std::string, AActor*> ActorsByName;
    /// The level name of each placed actor.
    std::map<const AActor*, std::string> NamesByActor;
};

/// Spawns the game mode and every actor, sets their properties, and logs the player in. Play has not
/// begun when it returns; UWorld::BeginPlay starts it. False, with errors, on a fault ValidateLevel
/// would have reported.
bool SpawnLevel(const FLevelDesc& Level, UWorld* World, FSpawnedLevel& Out, std::vector<FLevelDiagnostic>& OutErrors);

/// Sets one property of an actor from a level value through reflection (scripted property changes
/// use it too). Fills OutError and returns false on a value of the wrong kind.
bool SetPropertyFromLevelValue(AActor* Actor, const FPropertyValueDesc& Value, const FSpawnedLevel& Level,
                               std::string& OutError);
