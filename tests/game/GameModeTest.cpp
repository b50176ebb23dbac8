/*
 * Checks how a game mode takes a match from waiting to in progress when the world begins play,
 * which pawn class it uses, and which on-screen message it leaves. A test puts a mode into a fresh
 * world, initialises it, calls BeginPlay and then reads the match state and the messages held by
 * GEngine. GEngine is shared between tests, so its messages are cleared before each one.
 */
#include "engine/runtime/ConstructorHelpers.h"
#include "game/Skarnet.h"
#include "game/SkarnetGameMode.h"
#include "game/TibbetGameMode.h"

#include <gtest/gtest.h>

namespace
{
/// A session that keeps the start of the match for itself.
class AHoldingGameSession : public AGameSession
{
    DECLARE_CLASS(AHoldingGameSession, AGameSession)
    explicit AHoldingGameSession(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}
    // True tells the game mode that the session has taken over the request, so the mode does not
    // start the match itself.
    bool HandleStartMatchRequest() override { return true; }
};
IMPLEMENT_CLASS(AHoldingGameSession, "/Script/SkarnetTests", "HoldingGameSession", nullptr, CLASS_None)
void AHoldingGameSession::StaticBindReflection(TClassBinder<ThisClass>&) {}
FRegisterCompiledInClasses GRegisterSessionClasses("/Script/SkarnetTests",
                                                   {COMPILED_IN_CLASS(AHoldingGameSession)});

const char* PawnBlueprintPath = "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C";

class GameModeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GEngine, nullptr);
        GEngine->ClearMessages();
        World = NewObject<UWorld>();
    }
    void TearDown() override { DestroyObject(World); }

    // The mode is made the world's own before InitGame, and BeginPlay is left to the caller so
    // that a test can look at the mode or change its surroundings before the match may start.
    template <class T>
    T* SpawnGameMode()
    {
        auto* Mode = World->SpawnActor<T>(T::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
        World->SetGameMode(Mode);
        Mode->InitGame();
        return Mode;
    }

    UWorld* World = nullptr;
};

TEST_F(GameModeTest, TibbetGameModeUsesThePawnBlueprintFoundAtStartUp)
{
    UClass* Blueprint = LoadClass<APawn>(nullptr, PawnBlueprintPath);
    ASSERT_NE(Blueprint, nullptr);
    EXPECT_EQ(Blueprint->GetName(), "BP_TibbetCharacter_C");
    EXPECT_FALSE(Blueprint->IsNative());

    auto* Defaults = Cast<ATibbetGameMode>(ATibbetGameMode::StaticClass()->GetDefaultObject());
    // The class default object already holds the blueprint, before this test has spawned a mode.
    EXPECT_EQ(Defaults->DefaultPawnClass.Get(), Blueprint);
    auto* Mode = SpawnGameMode<ATibbetGameMode>();
    EXPECT_EQ(Mode->DefaultPawnClass.Get(), Blueprint)
        << "a level's game mode sets it again from the same finder";
    EXPECT_TRUE(FDefaultPropertiesErrors::GetLines().empty());
}

TEST_F(GameModeTest, TibbetGameModeStartsAWaitingMatchAndSaysSoOnce)
{
    auto* Mode = SpawnGameMode<ATibbetGameMode>();
    ASSERT_FALSE(Mode->ReadyToStartMatch()) << "no player has joined, so the base would leave it waiting";
    World->BeginPlay();

    EXPECT_EQ(Mode->GetMatchState(), MatchState::InProgress);
    ASSERT_EQ(GEngine->GetMessages().size(), 1u);
    const FOnScreenMessage& Message = GEngine->GetMessages()[0];
    EXPECT_EQ(Message.Text, "Using TibbetGameMode");
    EXPECT_EQ(Message.Key, -1);
    EXPECT_EQ(Message.TimeToDisplay, 5.0f);
    EXPECT_EQ(Message.DisplayColor, FColor(255, 0, 255, 255));
}

TEST_F(GameModeTest, WithoutAnEngineObjectTheMatchStillStarts)
{
    auto* Mode = SpawnGameMode<ATibbetGameMode>();
    UEngine* Saved = GEngine;
    // Null for the length of BeginPlay only. It is put back before the checks, which read GEngine
    // themselves, as does the SetUp of later tests.
    GEngine = nullptr;
    World->BeginPlay();
    GEngine = Saved;
    EXPECT_EQ(Mode->GetMatchState(), MatchState::InProgress);
    EXPECT_TRUE(GEngine->GetMessages().empty());
}

TEST_F(GameModeTest, AGameSessionThatTakesTheRequestKeepsTheMatchWaiting)
{
    // Spelled out instead of calling SpawnGameMode, because the session class has to be set before
    // InitGame runs.
    auto* Mode = World->SpawnActor<ATibbetGameMode>(ATibbetGameMode::StaticClass(), FVector::ZeroVector,
                                                    FRotator::ZeroRotator);
    World->SetGameMode(Mode);
    Mode->GameSessionClass = AHoldingGameSession::StaticClass();
    Mode->InitGame();
    World->BeginPlay();
    EXPECT_EQ(Mode->GetMatchState(), MatchState::WaitingToStart);
    ASSERT_EQ(GEngine->GetMessages().size(), 1u) << "the message does not depend on the start";
}

TEST_F(GameModeTest, StartMatchHasNoEffectOnceStarted)
{
    auto* Mode = SpawnGameMode<ATibbetGameMode>();
    World->BeginPlay();
    ASSERT_TRUE(Mode->HasMatchStarted());
    Mode->StartMatch();
    EXPECT_EQ(Mode->GetMatchState(), MatchState::InProgress);
}

TEST_F(GameModeTest, SkarnetGameModeIsThePlainEngineGameMode)
{
    auto* Mode = SpawnGameMode<ASkarnetGameMode>();
    EXPECT_EQ(Mode->DefaultPawnClass.Get(), ADefaultPawn::StaticClass());
    World->BeginPlay();
    // With no player the base mode is not ready to start, the same condition under which
    // ATibbetGameMode starts its match.
    EXPECT_EQ(Mode->GetMatchState(), MatchState::WaitingToStart)
        << "nobody joined and nothing forces the start";
    EXPECT_TRUE(GEngine->GetMessages().empty());
}
} // namespace
