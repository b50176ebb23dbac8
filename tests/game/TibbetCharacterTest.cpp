/*
 * Drives the player character through its named inputs, its reflected functions and the start of
 * play, then checks the movement vector, view input, flags, on-screen messages and bombs that
 * result. The tests share the PlayerWorldTest fixture: its Character, Controller, Input and World,
 * and pointers such as ShouldThrow and ProjectileClass that reach the character's protected
 * fields. Movement tests set the view and clear the pending vector before they dispatch an axis,
 * because that vector is what they measure. Tests that count messages after the start of play
 * clear the list first, since BeginPlay shows one itself. The last two tests need no world and
 * read the class catalogue and the default object.
 */
#include "game/BalloonSmokeActor.h"
#include "game/Skarnet.h"
#include "tests/game/PlayerTestSupport.h"

#include "sim/commands/ClassCatalog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace
{
using namespace PlayerTest;

using TibbetCharacterTest = PlayerWorldTest;

// A movement mode and a view in degrees, with whether the pitch should reach the movement vector.
struct FForwardCase
{
    EMovementMode Mode;
    float Pitch;
    float Yaw;
    /// Walking and falling level the view; swimming and flying follow it.
    bool bKeepsPitch;
};

// The axis value scales a unit vector along the view. With value 0.5, pitch -45 and yaw 0,
// swimming gives about (0.354, 0, -0.354), while walking gives (0.5, 0, 0): a level mode drops the
// pitch instead of flattening the tilted vector, so looking down does not slow the walk.
TEST_F(TibbetCharacterTest, MoveForwardIsLevelWhileWalkingOrFallingAndFollowsTheViewOtherwise)
{
    const FForwardCase Cases[] = {
        {MOVE_Walking, -45.0f, 0.0f, false},   {MOVE_Walking, -45.0f, 120.0f, false},
        {MOVE_Falling, 30.0f, -60.0f, false},  {MOVE_Swimming, -45.0f, 0.0f, true},
        {MOVE_Swimming, -45.0f, 200.0f, true}, {MOVE_Flying, 60.0f, 45.0f, true},
    };
    for (const FForwardCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "mode " << int(Case.Mode) << " pitch " << Case.Pitch << " yaw " << Case.Yaw);
        Character->GetCharacterMovement()->SetMovementMode(Case.Mode);
        Controller->SetControlRotation(FRotator(Case.Pitch, Case.Yaw, 0.0f));
        // Empties the pending vector so that input from the previous case cannot add to this one.
        Character->ConsumeMovementInputVector();

        // The result counts the bindings that ran; exactly one must answer, or the vector below
        // would be missing or doubled.
        ASSERT_EQ(Input->DispatchAxis("MoveForward", 0.5f), 1);

        // A pitch of zero makes the cosine 1 and the sine 0, which keeps the full length in the
        // horizontal plane.
        const float P = Case.bKeepsPitch ? Radians(Case.Pitch) : 0.0f;
        const float Y = Radians(Case.Yaw);
        const FVector Expected =
            FVector(std::cos(P) * std::cos(Y), std::cos(P) * std::sin(Y), std::sin(P)) * 0.5f;
        EXPECT_TRUE(VectorNear(Character->GetPendingMovementInputVector(), Expected, 1e-5f));
    }
}

TEST_F(TibbetCharacterTest, MoveRightWithoutRollIsTheHorizontalRightOfTheViewForAnyPitch)
{
    // At 89 and -80 degrees the view is almost vertical, where a right axis that took in any of
    // the pitch would clearly shrink or tilt.
    const float Pitches[] = {0.0f, 45.0f, -45.0f, 89.0f, -80.0f};
    const float Yaws[] = {0.0f, 30.0f, 90.0f, 135.0f, -90.0f, 270.0f};
    // Swimming keeps the pitch for MoveForward; the right axis must ignore it all the same.
    Character->GetCharacterMovement()->SetMovementMode(MOVE_Swimming);
    for (float Pitch : Pitches)
    {
        for (float Yaw : Yaws)
        {
            SCOPED_TRACE(testing::Message() << "pitch " << Pitch << " yaw " << Yaw);
            Controller->SetControlRotation(FRotator(Pitch, Yaw, 0.0f));
            Character->ConsumeMovementInputVector();

            ASSERT_EQ(Input->DispatchAxis("MoveRight", -1.0f), 1);

            // The right of a view at yaw Y is (-sin Y, cos Y, 0), and the axis value -1 turns it
            // round. At yaw 90, right is (-1, 0, 0), so the expected vector is (1, 0, 0).
            const float Y = Radians(Yaw);
            EXPECT_TRUE(VectorNear(Character->GetPendingMovementInputVector(),
                                   FVector(std::sin(Y), -std::cos(Y), 0.0f), 1e-5f));
        }
    }
}

// The two conditions are tested apart. First the controller is present and the value is zero, then
// the value is 1 and the controller is gone, so each half has a single reason for the vector to
// stay zero.
TEST_F(TibbetCharacterTest, MovementNeedsAControllerAndANonZeroValue)
{
    Controller->SetControlRotation(FRotator(0.0f, 90.0f, 0.0f));
    for (const char* Axis : {"MoveForward", "MoveRight"})
    {
        SCOPED_TRACE(Axis);
        Input->DispatchAxis(Axis, 0.0f);
        EXPECT_EQ(Character->GetPendingMovementInputVector(), FVector::ZeroVector);
    }

    // The axes below are dispatched straight on Input rather than through the controller, so the
    // handlers themselves have to cope with a pawn that nobody controls.
    Controller->UnPossess();
    ASSERT_EQ(Character->GetController(), nullptr);
    for (const char* Axis : {"MoveForward", "MoveRight"})
    {
        SCOPED_TRACE(Axis);
        Input->DispatchAxis(Axis, 1.0f);
        EXPECT_EQ(Character->GetPendingMovementInputVector(), FVector::ZeroVector);
    }
}

// The two axes get different values, 4 and -2, so that swapping yaw and pitch would show. Each is
// multiplied by the controller's own scale, and the test does the same multiplication, which is
// why an exact comparison holds.
TEST_F(TibbetCharacterTest, TurnAndLookUpGoToTheControllersViewInput)
{
    Input->DispatchAxis("Turn", 4.0f);
    Input->DispatchAxis("LookUp", -2.0f);
    const FRotator Expected(-2.0f * Controller->InputPitchScale, 4.0f * Controller->InputYawScale, 0.0f);
    EXPECT_EQ(Controller->RotationInput, Expected);
    EXPECT_EQ(Character->GetPendingMovementInputVector(), FVector::ZeroVector) << "view input moves nothing";
}

// Covers the whole path that the other input tests shorten: values and presses go in at the
// controller and are carried to the character by the world's ticks.
TEST_F(TibbetCharacterTest, ThePlayersInputReachesTheCharacterThroughItsController)
{
    World->BeginPlay();
    // BeginPlay shows a message of its own; without this the count below would be two.
    GEngine->ClearMessages();
    Controller->SetAxisValue("MoveForward", 1.0f);
    Controller->SetAxisValue("Turn", 2.0f);
    Controller->PressAction("Throw");
    Controller->PressAction("Action");
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        World->Tick();
    }

    EXPECT_TRUE(*ShouldThrow);
    EXPECT_TRUE(*IsActionHeld);
    // One message after thirty frames shows that a press is delivered once, not again on each
    // tick.
    ASSERT_EQ(GEngine->GetMessages().size(), 1u);
    EXPECT_EQ(GEngine->GetMessages()[0].Text, "E is held down");
    EXPECT_GT(Controller->GetControlRotation().Yaw, 0.0f);
    // The subtracted vector is the place the character starts from. Size2D leaves out the height,
    // so falling or settling on the ground cannot pass for walking.
    const FVector Moved = Character->GetActorLocation() - FVector(0, 0, 100);
    EXPECT_GT(Moved.Size2D(), 1.0f) << "walked forward";
    EXPECT_GT(Moved.Y, 0.0f) << "along a view turning right, from +X towards +Y";
}

// An action binding and the one key edge that should trigger it.
struct FActionRow
{
    const char* Name;
    EInputEvent Event;
};

TEST_F(TibbetCharacterTest, InputSetUpBindsTheGameInputsInOrder)
{
    const char* Axes[] = {"MoveForward", "MoveRight", "Turn", "LookUp"};
    const FActionRow Actions[] = {{"Throw", IE_Pressed}, {"Action", IE_Pressed}, {"DisAction", IE_Released}};

    const auto& AxisBindings = Input->GetAxisBindings();
    // The count is asserted before the loop so that a missing binding stops the test instead of
    // indexing past the end. The same holds for the actions.
    ASSERT_EQ(AxisBindings.size(), std::size(Axes));
    for (size_t I = 0; I < std::size(Axes); ++I)
    {
        EXPECT_EQ(AxisBindings[I].AxisName, Axes[I]) << I;
    }
    const auto& ActionBindings = Input->GetActionBindings();
    ASSERT_EQ(ActionBindings.size(), std::size(Actions));
    for (size_t I = 0; I < std::size(Actions); ++I)
    {
        EXPECT_EQ(ActionBindings[I].ActionName, Actions[I].Name) << I;
        EXPECT_EQ(ActionBindings[I].KeyEvent, Actions[I].Event) << I;
    }

    // The other edge of each key does nothing.
    EXPECT_EQ(Input->DispatchAction("Throw", IE_Released), 0);
    EXPECT_EQ(Input->DispatchAction("Action", IE_Released), 0);
    EXPECT_EQ(Input->DispatchAction("DisAction", IE_Pressed), 0);
    EXPECT_FALSE(*ShouldThrow);
    EXPECT_FALSE(*IsActionHeld);
    EXPECT_TRUE(GEngine->GetMessages().empty());
}

// The bomb class is set first, so the absence of a bomb cannot be put down to a missing class: the
// press alone must not fire.
TEST_F(TibbetCharacterTest, ThrowPressOnlyRaisesTheRequest)
{
    *ProjectileClass = BlueprintBombClass();
    // The second press comes while the request is still raised and must leave it raised; a handler
    // that toggled the flag would fail here.
    for (int Press = 1; Press <= 2; ++Press)
    {
        SCOPED_TRACE(Press);
        ASSERT_EQ(Input->DispatchAction("Throw", IE_Pressed), 1);
        EXPECT_TRUE(*ShouldThrow);
        EXPECT_TRUE(Bombs().empty()) << "the pawn Blueprint decides when a bomb leaves";
    }
    EXPECT_TRUE(GEngine->GetMessages().empty());
}

// One step of a sequence, with the held state and the message expected straight after it.
struct FMessageRow
{
    const char* Action;
    EInputEvent Event;
    bool bHeldAfter;
    const char* Text;
};

TEST_F(TibbetCharacterTest, ActionKeyHeldAndReleasedSaysSoInBlue)
{
    // Repeats show the message again and set the same value again.
    const FMessageRow Rows[] = {
        {"Action", IE_Pressed, true, "E is held down"}, {"DisAction", IE_Released, false, "E is "},
        {"DisAction", IE_Released, false, "E is "},     {"Action", IE_Pressed, true, "E is held down"},
        {"Action", IE_Pressed, true, "E is held down"},
    };
    for (size_t I = 0; I < std::size(Rows); ++I)
    {
        SCOPED_TRACE(I);
        ASSERT_EQ(Input->DispatchAction(Rows[I].Action, Rows[I].Event), 1);
        EXPECT_EQ(*IsActionHeld, Rows[I].bHeldAfter);
        ASSERT_EQ(GEngine->GetMessages().size(), I + 1);
        const FOnScreenMessage& Message = GEngine->GetMessages().back();
        // Key -1 adds a new message each time; a real key would replace the earlier message with
        // that key, and the count would not grow.
        EXPECT_EQ(Message.Key, -1);
        EXPECT_EQ(Message.TimeToDisplay, 5.0f);
        EXPECT_EQ(Message.DisplayColor, FColor(0, 0, 255, 255));
        EXPECT_EQ(Message.Text, Rows[I].Text);
    }
}

// The fields are given values other than the reset ones before play starts, so that a reset can be
// told from a field never touched. MuzzleOffset is the exception that must survive.
TEST_F(TibbetCharacterTest, BeginPlaySaysSoAndResetsWhatAPlacedInstanceSet)
{
    *ShouldThrow = true;
    *IsActionHeld = true;
    *TibbetPoints = 42.0f;
    *MuzzleOffset = FVector(1, 2, 3);

    World->BeginPlay();

    EXPECT_FALSE(*ShouldThrow);
    EXPECT_FALSE(*IsActionHeld);
    EXPECT_EQ(*TibbetPoints, 0.0f);
    EXPECT_EQ(*MuzzleOffset, FVector(1, 2, 3)) << "left to the pawn Blueprint";
    ASSERT_EQ(GEngine->GetMessages().size(), 1u);
    const FOnScreenMessage& Message = GEngine->GetMessages()[0];
    EXPECT_EQ(Message.Key, -1);
    EXPECT_EQ(Message.TimeToDisplay, 5.0f);
    EXPECT_EQ(Message.DisplayColor, FColor(0, 255, 0, 255));
    EXPECT_EQ(Message.Text, "We are using TibbetCharacter");
}

// Showing a message is optional, changing state is not: a handler that returned early for want of
// an engine would leave the flags and points wrong.
TEST_F(TibbetCharacterTest, WithoutAnEngineNothingIsShownButTheStateStillChanges)
{
    *TibbetPoints = 7.0f;
    *ShouldThrow = true;
    {
        // For this scope there is no engine to show messages on. NoEngine still reaches the one
        // set aside, which lets the last check see that nothing was sent to it by another way.
        FNoEngine NoEngine;
        World->BeginPlay();
        EXPECT_EQ(*TibbetPoints, 0.0f);
        EXPECT_FALSE(*ShouldThrow);

        Input->DispatchAction("Action", IE_Pressed);
        EXPECT_TRUE(*IsActionHeld);
        Input->DispatchAction("DisAction", IE_Released);
        EXPECT_FALSE(*IsActionHeld);
        EXPECT_TRUE(NoEngine.Engine()->GetMessages().empty());
    }
}

// The bomb starts 50 units below the socket in world space: the turned socket offset (-10, 40, 60)
// added to (100, 200, 300) gives (90, 240, 360), and the expected height is 310.
TEST_F(TibbetCharacterTest, OnFireThrowsABombBelowTheSocketThirtyDegreesAboveTheFacing)
{
    Character->SetActorLocationAndRotation(FVector(100, 200, 300), FRotator(0.0f, 90.0f, 0.0f));
    Character->GetMesh()->SetSocket("Throw_Socket", FVector(40, 10, 60));
    // A separate pawn as instigator tells the bomb's two links apart: its owner is the character,
    // while its instigator is the character's own instigator and not the character.
    auto* Thrower =
        World->SpawnActor<APawn>(APawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    Character->Instigator = Thrower;
    *ProjectileClass = BlueprintBombClass();
    World->BeginPlay();
    GEngine->ClearMessages();

    // As the pawn Blueprint's graph calls it.
    UFunction* OnFire = Character->FindFunction("OnFire");
    ASSERT_NE(OnFire, nullptr);
    FFunctionParams Params(OnFire);
    Character->ProcessEvent(OnFire, Params.GetData());

    const std::vector<AStinkBomb*> Thrown = Bombs();
    ASSERT_EQ(Thrown.size(), 1u);
    AStinkBomb* Bomb = Thrown[0];
    EXPECT_EQ(Bomb->GetClass(), BlueprintBombClass());
    // Yaw 90 turns the socket's (40, 10, 60) into (-10, 40, 60) around the character.
    EXPECT_TRUE(VectorNear(Bomb->GetActorLocation(), FVector(90, 240, 310), 1e-3f));
    const FRotator Rotation = Bomb->GetActorRotation();
    EXPECT_FLOAT_EQ(Rotation.Pitch, 30.0f);
    EXPECT_FLOAT_EQ(Rotation.Yaw, 90.0f);
    EXPECT_FLOAT_EQ(Rotation.Roll, 0.0f);
    // With yaw 90 the facing is +Y, so a speed of 800 at 30 degrees splits into about 693 forward
    // and 400 up, with nothing along X.
    const float Up = Radians(30.0f);
    EXPECT_TRUE(VectorNear(Bomb->ProjectileMovement->Velocity,
                           FVector(0, std::cos(Up), std::sin(Up)) * 800.0f, 1e-2f));
    EXPECT_EQ(Bomb->GetOwner(), Character);
    EXPECT_EQ(Bomb->GetInstigator(), Thrower);
    EXPECT_FALSE(*ShouldThrow) << "the throw leaves the request to the Blueprint";
    EXPECT_TRUE(GEngine->GetMessages().empty());
}

// Each case takes away one thing that a throw needs and leaves the rest in place, so the refusal
// has one cause. The socket is set for the same reason.
TEST_F(TibbetCharacterTest, OnFireWithoutAStinkBombClassOrAWorldDoesNothing)
{
    Character->GetMesh()->SetSocket("Throw_Socket", FVector(40, 10, 60));
    World->BeginPlay();
    // Made with NewObject instead of being spawned, so it belongs to no world. It gets a valid
    // bomb class, which leaves the world as the only thing missing.
    auto* Loose = NewObject<ATibbetCharacter>();
    TSubclassOf<AStinkBomb>* LooseClass = FindField<TSubclassOf<AStinkBomb>>(Loose, "ProjectileClass");
    LooseClass->Raw() = BlueprintBombClass();

    struct FCase
    {
        const char* What;
        ATibbetCharacter* Thrower;
        UClass* Class;
    };
    const FCase Cases[] = {
        {"unset", Character, nullptr},
        {"a class that is no stink bomb", Character, ABalloonSmokeActor::StaticClass()},
        {"no world", Loose, BlueprintBombClass()},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        if (Case.Thrower == Character)
        {
            // Raw() writes the class pointer directly, which lets a case store a class that is not
            // a stink bomb. Loose keeps the class it was given above.
            ProjectileClass->Raw() = Case.Class;
        }
        GEngine->ClearMessages();
        // Counts objects of every class, because Bombs() would not notice a wrongly spawned smoke
        // actor. It is taken after the setup so that only the call lies between the two counts.
        const int32 ObjectsBefore = FObjectRegistry::NumObjects();

        CallFunctionByName(Case.Thrower, "OnFire");

        EXPECT_EQ(FObjectRegistry::NumObjects(), ObjectsBefore) << "nothing may be spawned";
        EXPECT_TRUE(Bombs().empty());
        EXPECT_TRUE(GEngine->GetMessages().empty());
    }
    // Loose is in no world that could clean it up, so the test that made it destroys it.
    DestroyObject(Loose);
}

// The expected catalogue entry of one field, spelled as the catalogue spells it.
struct FPropertyRow
{
    const char* Name;
    const char* Kind;
    const char* Editor;
    const char* Blueprint;
    const char* Access;
};

struct FFunctionRow
{
    const char* Name;
    std::vector<std::string> Flags;
    std::vector<std::string> Parameters;
};

nlohmann::json PropertyRows(std::initializer_list<FPropertyRow> Rows)
{
    // Starts from an explicit array because a default json value is null, which would not equal an
    // empty list.
    nlohmann::json Out = nlohmann::json::array();
    for (const FPropertyRow& Row : Rows)
    {
        Out.push_back({{"name", Row.Name},
                       {"kind", Row.Kind},
                       {"editor", Row.Editor},
                       {"blueprint", Row.Blueprint},
                       {"access", Row.Access}});
    }
    return Out;
}

/// The catalogue's properties without their flag words, which the rows above already imply.
nlohmann::json WithoutFlags(nlohmann::json List)
{
    // The list came in by value, so erasing changes this copy and leaves the caller's catalogue
    // whole.
    for (auto& Entry : List)
    {
        Entry.erase("flags");
    }
    return List;
}

// Arrays compare in order, so these lists fix the order as well as the contents. The functions are
// alphabetical and the properties are not. OnFire alone is callable from Blueprints.
TEST(TibbetCharacterReflection, CatalogueListsTheFieldsAndTheNativeTableAlphabetically)
{
    const nlohmann::json Class = Catalog::DescribeClass(ATibbetCharacter::StaticClass());
    EXPECT_EQ(WithoutFlags(Class["properties"]),
              PropertyRows({
                  {"ShouldThrow", "bool", "EditAnywhere", "ReadWrite", "protected"},
                  {"MuzzleOffset", "struct:Vector", "EditAnywhere", "ReadWrite", "protected"},
                  {"ProjectileClass", "class:StinkBomb", "EditDefaultsOnly", "None", "protected"},
                  {"IsActionHeld", "bool", "EditAnywhere", "ReadWrite", "protected"},
                  {"TibbetPoints", "float", "EditAnywhere", "ReadWrite", "protected"},
              }));

    // The outer braces make a list holding one parameter object, since parameters are compared as
    // lists even when there is just one.
    const nlohmann::json Val = {{{"name", "Val"}, {"kind", "float"}, {"role", "in"}, {"flags", {"Parm"}}}};
    const nlohmann::json None = nlohmann::json::array();
    const nlohmann::json Hidden = {"Native", "Final", "Protected"};
    const nlohmann::json Expected = {
        {{"name", "MoveForward"}, {"flags", Hidden}, {"parameters", Val}},
        {{"name", "MoveRight"}, {"flags", Hidden}, {"parameters", Val}},
        {{"name", "OffAction"}, {"flags", Hidden}, {"parameters", None}},
        {{"name", "OnAction"}, {"flags", Hidden}, {"parameters", None}},
        {{"name", "OnFire"},
         {"flags", {"Native", "Final", "Protected", "BlueprintCallable"}},
         {"parameters", None}},
        {{"name", "SetShouldThrow"}, {"flags", Hidden}, {"parameters", None}},
        {{"name", "Turn"}, {"flags", Hidden}, {"parameters", Val}},
    };
    EXPECT_EQ(Class["functions"], Expected);
    EXPECT_EQ(Class["functions"].size(), ATibbetCharacter::StaticClass()->GetFunctions().size())
        << "every reflected function has its native entry";
}

// Reads the class default object, which shows what construction alone sets, before any Blueprint
// or placed instance changes it.
TEST(TibbetCharacterReflection, ConstructorLeavesTheTickOnAndNoBombClass)
{
    auto* Defaults = Cast<ATibbetCharacter>(ATibbetCharacter::StaticClass()->GetDefaultObject());
    ASSERT_NE(Defaults, nullptr);
    EXPECT_TRUE(Defaults->PrimaryActorTick.bCanEverTick);
    EXPECT_EQ(FindField<TSubclassOf<AStinkBomb>>(Defaults, "ProjectileClass")->Raw(), nullptr);
    // Compares with the base class instead of a fixed number, so components added to ACharacter do
    // not break the test.
    const UObject* CharacterDefaults = ACharacter::StaticClass()->GetDefaultObject();
    EXPECT_EQ(Defaults->GetInnerObjects().size(), CharacterDefaults->GetInnerObjects().size())
        << "no component of its own";
}
} // namespace
