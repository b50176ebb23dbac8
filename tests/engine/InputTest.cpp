/*
 * Follows input from a player controller to the pawn it possesses. Axis values and actions are set
 * on the controller, and the next Step passes them to the functions bound on the pawn's input
 * component, which write to InputLog, move the pawn or turn the control rotation. The fixture's
 * pawn is of a content class whose script adds a binding, so native and graph bindings are tested
 * together. Possession must come first, since it is what makes the input component.
 */
#include "tests/engine/WorldFixture.h"

#include <cmath>
#include <limits>

namespace
{
/// A content graph that adds one binding of its own after the native set-up.
class FInputGraph : public FActorScript
{
public:
    // Notes how many axes are bound on entry, which shows whether the native set-up ran first. The
    // lambda keeps a reference to Self, so the actor must outlive the binding; the cast holds
    // because the script is only put on a class derived from ATestCharacter.
    void SetupPlayerInput(AActor& Self, UInputComponent& Input) override
    {
        AxisBindingsSeen = Input.NumAxisBindings();
        Input.BindActionLambda("Fire", IE_Pressed,
                               [&Self]
                               { static_cast<ATestCharacter&>(Self).InputLog.push_back("graph Fire"); });
    }
    // -1 means the set-up has not run, which 0 could not tell from a run before the native
    // bindings.
    int32 AxisBindingsSeen = -1;
};

// Makes the class once and finds it by name afterwards, so tests in one process share the class
// and its script. AxisBindingsSeen therefore holds the count from the latest set-up, not from a
// fresh start.
UClass* GraphCharacterClass()
{
    UPackage* Package = UPackage::FindOrCreate("/Game/EngineTests");
    if (auto* Existing = Cast<UClass>(Package->FindInnerObject("BP_InputCharacter_C")))
    {
        return Existing;
    }
    UClass* Class = CreateContentClass(Package, "BP_InputCharacter_C", ATestCharacter::StaticClass());
    Class->Script = std::make_unique<FInputGraph>();
    return Class;
}

class InputTest : public FWorldFixture
{
protected:
    void SetUp() override
    {
        FWorldFixture::SetUp();
        SpawnFloor();
        World->BeginPlay();
        // The pawn first: the controller must still tick before it.
        Pawn =
            World->SpawnActor<ATestCharacter>(GraphCharacterClass(), FVector(0.0f, 0.0f, 88.0f), FRotator());
        Player = Spawn<APlayerController>();
        Player->Possess(Pawn);
    }

    // The control rotation keeps pitch in [0, 360), where looking slightly down reads as a large
    // angle. This maps it to a signed one: 357.5 gives -2.5, while 180 and below stay as they are.
    float NormalizedPitch() const
    {
        const float Pitch = Player->GetControlRotation().Pitch;
        return Pitch > 180.0f ? Pitch - 360.0f : Pitch;
    }

    ATestCharacter* Pawn = nullptr;
    APlayerController* Player = nullptr;
};

TEST_F(InputTest, PossessionMakesTheInputComponentAndRunsTheNativeThenTheGraphSetUp)
{
    ASSERT_NE(Pawn->InputComponent, nullptr);
    EXPECT_EQ(Pawn->InputComponent->GetOuter(), Pawn);
    EXPECT_EQ(Pawn->InputComponent->NumAxisBindings(), 4);
    // The graph's own Fire is one of these four.
    EXPECT_EQ(Pawn->InputComponent->GetActionBindings().size(), 4u);
    EXPECT_EQ(static_cast<FInputGraph*>(GraphCharacterClass()->Script.get())->AxisBindingsSeen, 4);
    EXPECT_EQ(Pawn->Controller, Player);
    EXPECT_EQ(Player->GetPawn(), Pawn);

    UInputComponent* First = Pawn->InputComponent;
    Player->UnPossess();
    EXPECT_EQ(Pawn->Controller, nullptr);
    Player->Possess(Pawn);
    EXPECT_EQ(Pawn->InputComponent, First) << "bindings are made once per pawn";
    EXPECT_EQ(First->NumAxisBindings(), 4);
}

TEST_F(InputTest, EveryFrameCallsEachAxisWithItsHeldValueThenTheQueuedActionsInOrder)
{
    Player->SetAxisValue("MoveForward", 1.0f);
    Player->SetAxisValue("Turn", 0.5f);
    Player->SetAxisValue("NotBound", 3.0f);
    Player->PressAction("Fire");
    Player->PressAction("Use");
    Player->ReleaseAction("Fire");
    Player->PressAction("NotBound");
    EXPECT_EQ(Player->NumPendingActions(), 4);
    Step(1);
    // Bound axes are called even when never set, so MoveRight reports 0. Both Fire bindings answer
    // the one press, native before graph, and the release keeps its place after Use. Unbound names
    // leave no entry, though the unbound action did count as pending.
    EXPECT_EQ(Pawn->InputLog,
              (std::vector<std::string>{"MoveForward 1", "MoveRight 0", "Turn 0.5", "Fire pressed",
                                        "graph Fire", "Use pressed", "Fire released"}));
    EXPECT_EQ(Player->NumPendingActions(), 0);

    Pawn->InputLog.clear();
    Player->SetAxisValue("MoveForward", -0.25f);
    Step(1);
    EXPECT_EQ(Pawn->InputLog, (std::vector<std::string>{"MoveForward -0.25", "MoveRight 0", "Turn 0.5"}))
        << "values are held, actions happen once";
}

TEST_F(InputTest, ThePawnMovesOnTheInputOfTheSameFrame)
{
    Player->SetAxisValue("MoveForward", 1.0f);
    Step(1);
    // 2048 / 60 is about 34.13, the speed gained from rest in one frame. Had the movement ticked
    // before the controller, it would still be 0 here.
    EXPECT_NEAR(Pawn->GetVelocity().X, 2048.0f / 60.0f, 1e-3f)
        << "the controller ticked before its pawn's movement, though spawned after it";
}

TEST_F(InputTest, ViewInputTurnsTheControlRotationByThePlatformsScalesAndThePawnFollowsTheYaw)
{
    Player->SetAxisValue("Turn", 1.0f);
    Player->SetAxisValue("LookUp", 1.0f);
    Step(1);
    EXPECT_FLOAT_EQ(Player->GetControlRotation().Yaw, 2.5f);
    EXPECT_FLOAT_EQ(NormalizedPitch(), -2.5f) << "positive pitch input looks down";
    EXPECT_FLOAT_EQ(Player->GetControlRotation().Pitch, 357.5f) << "angles are kept in [0, 360)";
    EXPECT_FLOAT_EQ(Pawn->GetActorRotation().Yaw, 2.5f);
    EXPECT_EQ(Pawn->GetActorRotation().Pitch, 0.0f) << "a character takes only the yaw";

    Player->SetAxisValue("Turn", -2.0f);
    Player->SetAxisValue("LookUp", -10.0f);
    Step(20);
    // LookUp at -10 raises the pitch by 25 a frame: -2.5, 22.5, 47.5, 72.5, then the limit on the
    // fourth frame, where it stays for the other sixteen.
    EXPECT_FLOAT_EQ(NormalizedPitch(), 89.9f) << "the view stops short of straight up";
    EXPECT_NEAR(Player->GetControlRotation().Yaw, 360.0f + 2.5f - 20 * 5.0f, 1e-3f);
}

TEST_F(InputTest, ViewInputThatIsNotFiniteIsIgnored)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    Player->SetAxisValue("Turn", NaN);
    // These calls go to the pawn directly and bypass SetAxisValue, so the view input must reject
    // such values by itself.
    Pawn->AddControllerYawInput(std::numeric_limits<float>::infinity());
    Pawn->AddControllerPitchInput(NaN);
    Step(1);
    EXPECT_EQ(Player->GetControlRotation(), FRotator::ZeroRotator);
    EXPECT_EQ(Pawn->InputLog[2], "Turn 0") << "an axis set to NaN reads 0";
}

TEST_F(InputTest, OnlyAPlayerControllerTakesViewInput)
{
    auto* Other = Spawn<ATestCharacter>(FVector(500.0f, 0.0f, 88.0f));
    auto* Controller = Spawn<AController>();
    Controller->Possess(Other);
    // A plain AController can possess the pawn, but it makes no input component and its control
    // rotation ignores the yaw.
    Other->AddControllerYawInput(10.0f);
    Step(1);
    EXPECT_EQ(Controller->GetControlRotation(), FRotator::ZeroRotator);
    EXPECT_EQ(Other->InputComponent, nullptr);
}

TEST_F(InputTest, ADestroyedPawnLeavesItsController)
{
    Pawn->Destroy();
    EXPECT_EQ(Player->GetPawn(), nullptr);
    Player->SetAxisValue("MoveForward", 1.0f);
    Player->PressAction("Fire");
    Step(2);
    // The queue is emptied even without a pawn; otherwise old presses would wait for the next one
    // possessed.
    EXPECT_EQ(Player->NumPendingActions(), 0) << "with no pawn, input goes nowhere";
}
} // namespace
