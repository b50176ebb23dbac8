/*
 * Takes a match through its states and gives players their controllers and pawns. StartPlay leaves
 * EnteringMap, which begins play for the world's actors, and then starts the match if it is ready.
 * Entering InProgress restarts the players logged in so far, while a later Login restarts its
 * player at once. RestartPlayer joins the steps: find a start, spawn the pawn there, let the
 * controller possess it. InitGame has to run before StartMatch if the game session is to have a
 * say in the start.
 */
#include "engine/gameplay/GameMode.h"

#include "engine/gameplay/PlayerController.h"
#include "engine/gameplay/PlayerStart.h"
#include "engine/object/ClassBinder.h"
#include "engine/world/World.h"

#include <algorithm>

const FName MatchState::EnteringMap = "EnteringMap";
const FName MatchState::WaitingToStart = "WaitingToStart";
const FName MatchState::InProgress = "InProgress";
const FName MatchState::WaitingPostMatch = "WaitingPostMatch";
const FName MatchState::LeavingMap = "LeavingMap";
const FName MatchState::Aborted = "Aborted";

IMPLEMENT_CLASS(AInfo, "/Script/Engine", "Info", nullptr, CLASS_None)
void AInfo::StaticBindReflection(TClassBinder<ThisClass>&) {}
AInfo::AInfo(const FObjectInitializer& ObjectInitializer) : AActor(ObjectInitializer) {}

IMPLEMENT_CLASS(ADefaultPawn, "/Script/Engine", "DefaultPawn", nullptr, CLASS_None)
void ADefaultPawn::StaticBindReflection(TClassBinder<ThisClass>&) {}
ADefaultPawn::ADefaultPawn(const FObjectInitializer& ObjectInitializer) : APawn(ObjectInitializer)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("CollisionComponent");
}

IMPLEMENT_CLASS(AGameSession, "/Script/Engine", "GameSession", "Game",
                CLASS_Transient | CLASS_NotPlaceable | CLASS_Config)
void AGameSession::StaticBindReflection(TClassBinder<ThisClass>&) {}
AGameSession::AGameSession(const FObjectInitializer& ObjectInitializer) : AInfo(ObjectInitializer) {}

bool AGameSession::HandleStartMatchRequest()
{
    return false;
}

IMPLEMENT_CLASS(AGameMode, "/Script/Engine", "GameMode", "Game",
                CLASS_Transient | CLASS_NotPlaceable | CLASS_Config)
void AGameMode::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_PROPERTY(DefaultPawnClass, EditAnywhere | BlueprintReadOnly);
    BIND_PROPERTY(bDelayedStart, EditAnywhere | BlueprintReadWrite);
}

AGameMode::AGameMode(const FObjectInitializer& ObjectInitializer) : AInfo(ObjectInitializer)
{
    DefaultPawnClass = ADefaultPawn::StaticClass();
    GameSessionClass = AGameSession::StaticClass();
    PlayerControllerClass = APlayerController::StaticClass();
}

void AGameMode::InitGame()
{
    // A second call keeps the session that already exists.
    if (GameSession || !GetWorld())
    {
        return;
    }
    UClass* SessionClass = GameSessionClass.Get() ? GameSessionClass.Get() : AGameSession::StaticClass();
    GameSession =
        GetWorld()->SpawnActor<AGameSession>(SessionClass, FVector::ZeroVector, FRotator::ZeroRotator);
}

void AGameMode::StartPlay()
{
    // Two separate checks, so that one call can pass through both states: with one player logged
    // in and bDelayedStart off, it goes from EnteringMap over WaitingToStart to InProgress.
    // Readiness is asked after the actors have begun play, so a player who logs in during
    // begin-play counts. Without players the match stays in WaitingToStart, and a later call tries
    // again.
    if (MatchState == MatchState::EnteringMap)
    {
        SetMatchState(MatchState::WaitingToStart);
    }
    if (MatchState == MatchState::WaitingToStart && ReadyToStartMatch())
    {
        StartMatch();
    }
}

bool AGameMode::ReadyToStartMatch()
{
    if (bDelayedStart)
    {
        return false;
    }
    // Bots count like players: no players and one bot are enough.
    return MatchState == MatchState::WaitingToStart && NumPlayers + NumBots > 0;
}

// Doesn't ask ReadyToStartMatch itself, so a direct call also starts a match that bDelayedStart
// holds back.
void AGameMode::StartMatch()
{
    if (HasMatchStarted())
    {
        return;
    }
    // When the session takes the request, the state stays as it is and no pawns are spawned here.
    if (GameSession && GameSession->HandleStartMatchRequest())
    {
        return;
    }
    SetMatchState(MatchState::InProgress);
}

bool AGameMode::HasMatchStarted() const
{
    // Also true for the states after InProgress and for Aborted, so StartMatch can't restart a
    // match that is over. Use IsMatchInProgress to ask whether it is running.
    return MatchState != MatchState::EnteringMap && MatchState != MatchState::WaitingToStart;
}

void AGameMode::SetMatchState(const FName& NewState)
{
    // Setting the current state again must not run its handler a second time.
    if (MatchState == NewState)
    {
        return;
    }
    // Stored before the handler runs: a Login made from within HandleMatchHasStarted already finds
    // the match in progress and restarts its player.
    MatchState = NewState;
    if (MatchState == MatchState::WaitingToStart)
    {
        HandleMatchIsWaitingToStart();
    }
    else if (MatchState == MatchState::InProgress)
    {
        HandleMatchHasStarted();
    }
}

void AGameMode::HandleMatchIsWaitingToStart()
{
    if (UWorld* World = GetWorld())
    {
        World->BeginPlayForActors();
    }
}

void AGameMode::HandleMatchHasStarted()
{
    // Index loop: a pawn's begin-play may log another player in.
    for (size_t Index = 0; Index < PlayerControllers.size(); ++Index)
    {
        // A player who logged in during this loop has usually got a pawn from Login already;
        // RestartPlayer then passes over it when the index gets there.
        RestartPlayer(PlayerControllers[Index]);
    }
}

APlayerController* AGameMode::Login()
{
    UWorld* World = GetWorld();
    UClass* ControllerClass =
        PlayerControllerClass.Get() ? PlayerControllerClass.Get() : APlayerController::StaticClass();
    auto* Player = World ? World->SpawnActor<APlayerController>(ControllerClass, FVector::ZeroVector,
                                                                FRotator::ZeroRotator)
                         : nullptr;
    if (!Player)
    {
        return nullptr;
    }
    // Listed and counted before the restart, so code that runs while the pawn spawns already sees
    // this player.
    PlayerControllers.push_back(Player);
    ++NumPlayers;
    if (IsMatchInProgress())
    {
        RestartPlayer(Player);
    }
    return Player;
}

void AGameMode::Logout(AController* Exiting)
{
    // The count drops only for a listed controller, so a repeated logout or a controller that
    // never came through Login leaves NumPlayers alone.
    const auto It = std::find(PlayerControllers.begin(), PlayerControllers.end(), Exiting);
    if (It == PlayerControllers.end())
    {
        return;
    }
    PlayerControllers.erase(It);
    --NumPlayers;
}

void AGameMode::RestartPlayer(APlayerController* NewPlayer)
{
    // The world is checked here because SpawnDefaultPawnFor uses it unchecked.
    if (!NewPlayer || NewPlayer->GetPawn() || !DefaultPawnClass.Get() || !GetWorld())
    {
        return;
    }
    if (APawn* Pawn = SpawnDefaultPawnFor(NewPlayer, FindPlayerStart(NewPlayer)))
    {
        NewPlayer->Possess(Pawn);
    }
}

AActor* AGameMode::FindPlayerStart(AController*)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    for (AActor* Actor : World->GetActors())
    {
        // The first match wins and nothing marks a start as taken, so players share it while it
        // stays in the world.
        if (Actor->IsA(APlayerStart::StaticClass()) && !Actor->IsPendingKillPending())
        {
            return Actor;
        }
    }
    return nullptr;
}

APawn* AGameMode::SpawnDefaultPawnFor(AController*, AActor* StartSpot)
{
    const FVector Location = StartSpot ? StartSpot->GetActorLocation() : FVector::ZeroVector;
    // Only the yaw is taken over, so the pawn spawns upright: a start with pitch 30 and yaw 90
    // gives pitch 0, yaw 90, roll 0.
    const FRotator Rotation(0.0f, StartSpot ? StartSpot->GetActorRotation().Yaw : 0.0f, 0.0f);
    FActorSpawnParameters Parameters;
    Parameters.Instigator = Instigator;
    return GetWorld()->SpawnActor<APawn>(DefaultPawnClass.Get(), Location, Rotation, Parameters);
}
