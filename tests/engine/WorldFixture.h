#pragma once

// A small world for the engine's world tests: spawn what a case needs, start play, step frames.

#include "tests/support/TestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// Remembers every destruction the world reports, with its frame and cause.
struct FDestroyRecorder : UWorld::FListener
{
    struct FEntry
    {
        std::string Name;
        EDestroyCause Cause;
        int64 Frame;
        FVector Location;
    };
    std::vector<FEntry> Entries;

    void OnActorDestroyed(AActor& Actor, EDestroyCause Cause) override
    {
        Entries.push_back(
            {Actor.GetName().ToStd(), Cause, Actor.GetWorld()->GetFrameNumber(), Actor.GetActorLocation()});
    }
    const FEntry* Find(const std::string& Name) const
    {
        for (const FEntry& Entry : Entries)
        {
            if (Entry.Name == Name)
            {
                return &Entry;
            }
        }
        return nullptr;
    }
};

class FWorldFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        World = NewObject<UWorld>();
        World->AddListener(&Destroyed);
        TestLog().clear();
    }
    void TearDown() override { DestroyObject(World); }

    template <class T>
    T* Spawn(const FVector& Location = FVector(), const FRotator& Rotation = FRotator(),
             const char* Name = "")
    {
        FActorSpawnParameters Parameters;
        Parameters.Name = Name;
        return World->SpawnActor<T>(T::StaticClass(), Location, Rotation, Parameters);
    }

    /// A static box; its extent holds whether or not play has begun.
    AStaticBoxActor* SpawnBox(const FVector& Center, const FVector& Extent, const char* Name = "")
    {
        auto* Box = Spawn<AStaticBoxActor>(Center, FRotator(), Name);
        Box->BoxExtent = Extent;
        Box->BoxComponent->InitBoxExtent(Extent);
        return Box;
    }

    /// A floor whose top is at Z = 0, 20000 units wide.
    AStaticBoxActor* SpawnFloor()
    {
        return SpawnBox(FVector(0.0f, 0.0f, -50.0f), FVector(10000.0f, 10000.0f, 50.0f), "Floor");
    }

    void Step(int32 Frames)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            World->Tick();
        }
    }

    UWorld* World = nullptr;
    FDestroyRecorder Destroyed;
};
