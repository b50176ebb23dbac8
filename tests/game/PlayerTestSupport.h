#pragma once

// What the player tests share: a world with a possessed Tibbet character, the pawn Blueprint's bomb
// class, and reflected access to the character's fields as the Blueprint has it.

#include "engine/gameplay/PlayerController.h"
#include "engine/object/FunctionParams.h"
#include "game/Skarnet.h"
#include "game/player/StinkBomb.h"
#include "game/player/TibbetCharacter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace PlayerTest
{
/// A Blueprint class built on the stink bomb, as the pawn Blueprint's ProjectileClass names one.
inline UClass* BlueprintBombClass()
{
    static UClass* const Class = CreateContentClass(UPackage::FindOrCreate("/Game/Tests/BP_TestStinkBomb"),
                                                    "BP_TestStinkBomb_C", AStinkBomb::StaticClass());
    return Class;
}

/// A reflected field of Object, or nullptr when it is missing or of another kind.
template <class T>
T* FindField(UObject* Object, const char* Name)
{
    FProperty* Property = Object->GetClass()->FindPropertyByName(Name);
    return Property && FFunctionParams::Matches<T>(*Property) ? Property->ContainerPtrToValuePtr<T>(Object)
                                                              : nullptr;
}

inline testing::AssertionResult VectorNear(const FVector& Actual, const FVector& Expected, float Tolerance)
{
    if (std::abs(Actual.X - Expected.X) <= Tolerance && std::abs(Actual.Y - Expected.Y) <= Tolerance &&
        std::abs(Actual.Z - Expected.Z) <= Tolerance)
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << Actual << " is not within " << Tolerance << " of " << Expected;
}

inline float Radians(float Degrees)
{
    return Degrees * 3.14159265358979f / 180.0f;
}

/// Sets GEngine to nullptr for its lifetime, as a process without the usual engine set-up has it.
class FNoEngine
{
public:
    FNoEngine() : Saved(GEngine) { GEngine = nullptr; }
    ~FNoEngine() { GEngine = Saved; }
    FNoEngine(const FNoEngine&) = delete;
    FNoEngine& operator=(const FNoEngine&) = delete;
    UEngine* Engine() const { return Saved; }

private:
    UEngine* Saved;
};

/// A world with the player's character, possessed by a player controller, its input set up. Play has not
/// begun, so placed-instance edits can be made before BeginPlay.
class PlayerWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GEngine, nullptr);
        GEngine->ClearMessages();
        World = NewObject<UWorld>();
        Character = World->SpawnActor<ATibbetCharacter>(ATibbetCharacter::StaticClass(), FVector(0, 0, 100),
                                                        FRotator::ZeroRotator);
        ASSERT_NE(Character, nullptr);
        Controller = World->SpawnActor<APlayerController>(APlayerController::StaticClass(),
                                                          FVector::ZeroVector, FRotator::ZeroRotator);
        ASSERT_NE(Controller, nullptr);
        // Possessing makes the pawn's input component and has the character bind its input on it.
        Controller->Possess(Character);
        Input = Character->InputComponent;
        ASSERT_NE(Input, nullptr);

        ShouldThrow = FindField<bool>(Character, "ShouldThrow");
        IsActionHeld = FindField<bool>(Character, "IsActionHeld");
        TibbetPoints = FindField<float>(Character, "TibbetPoints");
        MuzzleOffset = FindField<FVector>(Character, "MuzzleOffset");
        ProjectileClass = FindField<TSubclassOf<AStinkBomb>>(Character, "ProjectileClass");
        ASSERT_TRUE(ShouldThrow && IsActionHeld && TibbetPoints && MuzzleOffset && ProjectileClass);
    }

    void TearDown() override { DestroyObject(World); }

    std::vector<AStinkBomb*> Bombs() const
    {
        std::vector<AStinkBomb*> Found;
        for (AActor* Actor : World->GetActors())
        {
            if (auto* Bomb = Cast<AStinkBomb>(Actor))
            {
                Found.push_back(Bomb);
            }
        }
        return Found;
    }

    bool IsInWorld(const AActor* Actor) const
    {
        for (AActor* Each : World->GetActors())
        {
            if (Each == Actor)
            {
                return true;
            }
        }
        return false;
    }

    UWorld* World = nullptr;
    ATibbetCharacter* Character = nullptr;
    APlayerController* Controller = nullptr;
    UInputComponent* Input = nullptr;

    bool* ShouldThrow = nullptr;
    bool* IsActionHeld = nullptr;
    float* TibbetPoints = nullptr;
    FVector* MuzzleOffset = nullptr;
    TSubclassOf<AStinkBomb>* ProjectileClass = nullptr;
};
} // namespace PlayerTest
