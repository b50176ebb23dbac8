// A process whose content has no pawn Blueprint. The class finder lives for the whole process, so this
// case runs in a program of its own.

#include "engine/runtime/ConstructorHelpers.h"
#include "engine/runtime/EngineLoop.h"
#include "game/Skarnet.h"
#include "game/TibbetGameMode.h"

#include <gtest/gtest.h>

namespace
{
// Filled by the sink in main and never cleared, so both tests see everything written since the
// engine started.
std::vector<FString> DebugOutput;

// Nothing here triggers the lookup: the line is already present when the test begins, because
// starting the engine builds the game mode's default object.
TEST(MissingPawnBlueprint, TheFailureIsLoggedOnceAndTheDefaultPawnKept)
{
    const FString Expected = "CDO Constructor (TibbetGameMode): Failed to find "
                             "/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C\n";
    ASSERT_EQ(DebugOutput.size(), 1u);
    EXPECT_EQ(DebugOutput[0], Expected);
    ASSERT_EQ(FDefaultPropertiesErrors::GetLines().size(), 1u);
    EXPECT_EQ(FDefaultPropertiesErrors::GetLines()[0], Expected);

    auto* Defaults = Cast<ATibbetGameMode>(ATibbetGameMode::StaticClass()->GetDefaultObject());
    EXPECT_EQ(Defaults->DefaultPawnClass.Get(), ADefaultPawn::StaticClass());
}

// Registers the path with a class that exists, so a second lookup would now succeed. The unchanged
// pawn class and the counts still at one show that neither a new search nor a new log line
// happened.
TEST(MissingPawnBlueprint, LaterGameModesDoNotLookAgain)
{
    // Even once the asset exists, the process keeps the first answer.
    FContentRegistry::Register(
        {"/Game/Blueprints/BP_TibbetCharacter.BP_TibbetCharacter_C", "/Script/Engine.DefaultPawn", {}, {}});
    UWorld* World = NewObject<UWorld>();
    auto* Mode = World->SpawnActor<ATibbetGameMode>(ATibbetGameMode::StaticClass(), FVector::ZeroVector,
                                                    FRotator::ZeroRotator);
    ASSERT_NE(Mode, nullptr);
    EXPECT_EQ(Mode->DefaultPawnClass.Get(), ADefaultPawn::StaticClass());
    EXPECT_EQ(DebugOutput.size(), 1u);
    EXPECT_EQ(FDefaultPropertiesErrors::GetLines().size(), 1u);

    World->SetGameMode(Mode);
    Mode->InitGame();
    World->BeginPlay();
    EXPECT_EQ(Mode->GetMatchState(), MatchState::InProgress) << "play still starts";
    DestroyObject(World);
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The sink must be in place before the engine starts, or the failure line would be written
    // before anyone listens.
    const FDebugOutput::FScopedSink Capture([](const FString& Text) { DebugOutput.push_back(Text); });
    FEngineLoop::Start();
    const int Result = RUN_ALL_TESTS();
    FEngineLoop::Shutdown();
    return Result;
}
