/*
 * Takes a game mode through world set-up, the start of play and the start of the match, and checks
 * when each player controller gets its pawn, of which class and where. SetupGame already logs one
 * player in, but the pawn comes only with the match. BeginPlay starts the match too, unless
 * bDelayedStart holds it back for StartMatch, so settings on the mode go between SetupGame and
 * BeginPlay.
 */
#include "tests/engine/WorldFixture.h"

namespace
{
using GameModeSpawnTest = FWorldFixture;

TEST_F(GameModeSpawnTest, SetupGameLogsOnePlayerInAndTheMatchGivesItThePawnAtThePlayerStart)
{
    Spawn<APlayerStart>(FVector(100.0f, 200.0f, 300.0f), FRotator(10.0f, 90.0f, 5.0f), "Start");
    // Differs from the first start in place and rotation, so the checks on the pawn tell which of
    // the two was used.
    Spawn<APlayerStart>(FVector(-100.0f, 0.0f, 0.0f), FRotator(), "Second");
    AGameMode* Mode = World->SetupGame(AGameMode::StaticClass());
    ASSERT_NE(Mode, nullptr);
    EXPECT_EQ(World->GetAuthGameMode(), Mode);
    EXPECT_NE(Mode->GameSession, nullptr);
    EXPECT_EQ(Mode->NumPlayers, 1);
    ASSERT_EQ(Mode->GetPlayerControllers().size(), 1u);
    APlayerController* Player = Mode->GetPlayerControllers()[0];
    EXPECT_EQ(Player->GetClass(), APlayerController::StaticClass());
    EXPECT_EQ(Player->GetPawn(), nullptr) << "the pawn waits for the match";
    Mode->DefaultPawnClass = ATestCharacter::StaticClass();

    World->BeginPlay();
    EXPECT_TRUE(Mode->IsMatchInProgress());
    auto* Pawn = Cast<ATestCharacter>(Player->GetPawn());
    ASSERT_NE(Pawn, nullptr);
    EXPECT_TRUE(Pawn->HasActorBegunPlay());
    EXPECT_EQ(Pawn->Controller, Player);
    EXPECT_NE(Pawn->InputComponent, nullptr);
    EXPECT_EQ(Pawn->GetActorLocation(), FVector(100.0f, 200.0f, 300.0f)) << "the first player start";
    // The start's pitch of 10 and roll of 5 are dropped: a tilted start must tilt neither the pawn
    // nor the view.
    EXPECT_EQ(Pawn->GetActorRotation(), FRotator(0.0f, 90.0f, 0.0f)) << "facing its yaw";
    EXPECT_EQ(Player->GetControlRotation(), FRotator(0.0f, 90.0f, 0.0f));
}

TEST_F(GameModeSpawnTest, WithoutAPlayerStartThePawnStartsAtTheOrigin)
{
    AGameMode* Mode = World->SetupGame(AGameMode::StaticClass());
    World->BeginPlay();
    APawn* Pawn = Mode->GetPlayerControllers()[0]->GetPawn();
    ASSERT_NE(Pawn, nullptr);
    EXPECT_EQ(Pawn->GetClass(), ADefaultPawn::StaticClass());
    EXPECT_EQ(Pawn->GetActorLocation(), FVector::ZeroVector);
    EXPECT_EQ(Pawn->GetActorRotation(), FRotator::ZeroRotator);
}

TEST_F(GameModeSpawnTest, ADelayedMatchSpawnsNothingUntilItStartsAndLatePlayersJoinAtOnce)
{
    AGameMode* Mode = World->SetupGame(AGameMode::StaticClass());
    Mode->bDelayedStart = true;
    World->BeginPlay();
    APlayerController* First = Mode->GetPlayerControllers()[0];
    EXPECT_TRUE(First->HasActorBegunPlay()) << "placed actors begin play while the match waits";
    EXPECT_EQ(First->GetPawn(), nullptr);
    Mode->StartMatch();
    EXPECT_NE(First->GetPawn(), nullptr);

    // The match is running by now, so Login itself must hand out the pawn; no second StartMatch
    // follows.
    APlayerController* Late = Mode->Login();
    ASSERT_NE(Late, nullptr);
    EXPECT_EQ(Mode->NumPlayers, 2);
    EXPECT_NE(Late->GetPawn(), nullptr);
    EXPECT_NE(Late->GetPawn(), First->GetPawn());

    Late->Destroy();
    EXPECT_EQ(Mode->NumPlayers, 1) << "a controller that leaves logs out";
}

TEST_F(GameModeSpawnTest, OnlyAGameModeClassSetsTheGameUp)
{
    EXPECT_EQ(World->SetupGame(nullptr), nullptr);
    EXPECT_EQ(World->SetupGame(AActor::StaticClass()), nullptr);
    // Both refusals must come before anything is spawned, or a half-made game would be left in the
    // world.
    EXPECT_TRUE(World->GetActors().empty());
}
} // namespace
