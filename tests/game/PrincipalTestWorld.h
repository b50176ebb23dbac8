#pragma once

// A small world for the principal's tests: waypoints with a place, principals that record what they
// feed their movement, and the player to chase.

#include "game/player/TibbetCharacter.h"
#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"
#include "game/principal/PrincipalStateMachine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

/// A principal that keeps every AddMovementInput call, so that the direction and the scale it was
/// given can be read back even when the direction is zero.
class ARecordingPrincipal : public APrincipalCharacter
{
    DECLARE_CLASS(ARecordingPrincipal, APrincipalCharacter)
    explicit ARecordingPrincipal(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}

    struct FMoveInput
    {
        FVector Direction;
        float Scale = 0.0f;
        bool bForce = false;
    };
    std::vector<FMoveInput> MoveInputs;

    void AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce) override;
};

class FPrincipalTestWorld : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A waypoint with a root component at Location (placed waypoints get theirs from the level).
    APathWaypoint* SpawnWaypoint(const FVector& Location);
    static void Link(APathWaypoint* From, std::initializer_list<APathWaypoint*> To);
    ARecordingPrincipal* SpawnPrincipal(const FVector& Location, APathWaypoint* Start, APathWaypoint* Goal);
    ATibbetCharacter* SpawnPlayer(const FVector& Location);

    /// A fresh, empty world in place of the current one, for cases that each need play to begin anew.
    void ResetWorld();
    /// Begins play for everything spawned so far, then forgets the messages that produced.
    void BeginPlayQuietly();
    /// The texts of the messages shown so far, in order.
    static std::vector<FString> MessageTexts();

    UWorld* World = nullptr;

private:
    /// The world's tick asks the caches ahead for every actor, whatever the crowd's size.
    void AskAheadEveryFrame();
};
