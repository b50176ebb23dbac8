#pragma once

#include "world/Actor.h"

#include <vector>

class AGameMode;

struct FActorSpawnParameters
{
    /// "" gives a unique name.
    FName Name;
    AActor* Owner = nullptr;
    APawn* Instigator = nullptr;
};

/// A level at play: its actors, a fixed-step clock and the game mode.
///
/// Frames advance by a fixed step. Frame N (1 for the first tick) starts at game time (N - 1) * step,
/// computed from the frame number, never by summing steps, so life spans end on the same frame
/// whatever the step's rounding.
class UWorld : public UObject
{
    DECLARE_CLASS(UWorld, UObject)
    explicit UWorld(const FObjectInitializer& ObjectInitializer);
    ~UWorld() override;

    /// Places or spawns an actor. Actors spawned after play began begin play at once.
    AActor* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
                       const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
    template <class T>
    T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
                  const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(Class, Location, Rotation, SpawnParameters));
    }

    /// Starts play: the game mode's StartPlay, which begins play for every actor placed so far.
    void BeginPlay();
    bool HasBegunPlay() const { return bBegunPlay; }
    /// Begins play for every actor that has not yet. Called by the game mode's StartPlay.
    void BeginPlayForActors();

    /// One frame of DeltaSeconds (the world's fixed step unless a test passes another).
    void Tick(float DeltaSeconds);
    void Tick() { Tick(FixedDeltaSeconds); }

    /// Removes an actor at the end of the current frame (at once outside a frame).
    bool DestroyActor(AActor* Actor, EDestroyCause Cause = EDestroyCause::Destroyed);

    /// Seconds since play began, at the start of the current frame.
    float GetTimeSeconds() const { return TimeSeconds; }
    int64 GetFrameNumber() const { return FrameNumber; }
    float GetDeltaSeconds() const { return FixedDeltaSeconds; }
    void SetFixedDeltaSeconds(float Seconds) { FixedDeltaSeconds = Seconds; }

    const std::vector<AActor*>& GetActors() const { return Actors; }
    AActor* FindActorByName(const FName& Name) const;

    AGameMode* GetAuthGameMode() const { return GameMode; }
    void SetGameMode(AGameMode* InGameMode) { GameMode = InGameMode; }

    /// Told of every spawn and every destruction, for traces.
    struct FListener
    {
        virtual ~FListener() = default;
        virtual void OnActorSpawned(AActor& Actor) { (void)Actor; }
        virtual void OnActorDestroyed(AActor& Actor, EDestroyCause Cause)
        {
            (void)Actor;
            (void)Cause;
        }
    };
    void AddListener(FListener* Listener) { Listeners.push_back(Listener); }
    void RemoveListener(FListener* Listener);

private:
    void RemovePendingActors();
    void BeginPlayFor(AActor& Actor);

    std::vector<AActor*> Actors;
    std::vector<AActor*> PendingDestroy;
    std::vector<FListener*> Listeners;
    AGameMode* GameMode = nullptr;
    float FixedDeltaSeconds = 1.0f / 60.0f;
    float TimeSeconds = 0.0f;
    int64 FrameNumber = 0;
    bool bBegunPlay = false;
    bool bInTick = false;
};
