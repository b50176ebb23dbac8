#pragma once

#include "engine/gameplay/Pawn.h"
#include "engine/object/SubclassOf.h"
#include "engine/world/Actor.h"

class AController;
class AGameSession;
class APlayerController;

/// The match's states, in the order a match goes through them.
namespace MatchState
{
extern const FName EnteringMap;
extern const FName WaitingToStart;
extern const FName InProgress;
extern const FName WaitingPostMatch;
extern const FName LeavingMap;
extern const FName Aborted;
} // namespace MatchState

/// An actor that holds information and has no place of its own.
class AInfo : public AActor
{
    DECLARE_CLASS(AInfo, AActor)
    explicit AInfo(const FObjectInitializer& ObjectInitializer);
};

/// The default pawn a player gets when the game mode names no other.
class ADefaultPawn : public APawn
{
    DECLARE_CLASS(ADefaultPawn, APawn)
    explicit ADefaultPawn(const FObjectInitializer& ObjectInitializer);
};

/// Decides how a session handles requests; the default takes none of them over.
class AGameSession : public AInfo
{
    DECLARE_CLASS(AGameSession, AInfo)
    explicit AGameSession(const FObjectInitializer& ObjectInitializer);

    /// True when the session takes over the start of the match.
    virtual bool HandleStartMatchRequest();
};

/// Sets a level's match up: which pawn players get, and when the match starts.
class AGameMode : public AInfo
{
    DECLARE_CLASS(AGameMode, AInfo)
    explicit AGameMode(const FObjectInitializer& ObjectInitializer);

    /// The pawn class spawned for each player who joins.
    TSubclassOf<APawn> DefaultPawnClass;
    TSubclassOf<AGameSession> GameSessionClass;
    /// The controller class each player gets; APlayerController unless set.
    TSubclassOf<APlayerController> PlayerControllerClass;
    AGameSession* GameSession = nullptr;
    /// Holds the match in WaitingToStart until something starts it.
    bool bDelayedStart = false;
    int32 NumPlayers = 0;
    int32 NumBots = 0;

    /// Creates the game session. The world calls it when the game mode is made for a level.
    virtual void InitGame();
    /// The world's start of play: leaves EnteringMap, and starts the match when it is ready.
    virtual void StartPlay();
    virtual bool ReadyToStartMatch();
    /// Moves the match to InProgress, unless it has started or the game session takes the request.
    virtual void StartMatch();
    bool HasMatchStarted() const;
    bool IsMatchInProgress() const { return MatchState == MatchState::InProgress; }
    const FName& GetMatchState() const { return MatchState; }

    /// A player joins: spawns its controller of PlayerControllerClass and counts it in NumPlayers.
    /// Before the match starts it waits for its pawn; once it runs, the player restarts at once.
    virtual APlayerController* Login();
    /// A player's controller leaves the world.
    virtual void Logout(AController* Exiting);
    /// Spawns the player's pawn of DefaultPawnClass at FindPlayerStart and possesses it, unless the
    /// player already has a pawn or no pawn class is set.
    virtual void RestartPlayer(APlayerController* NewPlayer);
    /// The first APlayerStart of the world, in spawn order; nullptr when there is none.
    virtual AActor* FindPlayerStart(AController* Player);
    /// At StartSpot's location facing its yaw, or at the origin facing +X without one.
    virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot);
    const std::vector<APlayerController*>& GetPlayerControllers() const { return PlayerControllers; }

protected:
    void SetMatchState(const FName& NewState);
    virtual void HandleMatchIsWaitingToStart();
    virtual void HandleMatchHasStarted();

private:
    FName MatchState = MatchState::EnteringMap;
    std::vector<APlayerController*> PlayerControllers;
};
