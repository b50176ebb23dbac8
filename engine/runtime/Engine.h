#pragma once

#include "engine/object/Class.h"

#include <vector>

/// One on-screen debug message as the game asked for it.
struct FOnScreenMessage
{
    /// -1 adds a new line; any other key replaces the line shown under that key.
    int32 Key = -1;
    /// Seconds on screen.
    float TimeToDisplay = 0.0f;
    FColor DisplayColor;
    FString Text;
    /// Game seconds when it was asked for (the world's time, 0 before play).
    float GameTime = 0.0f;
};

/// The engine object. Keeps every on-screen message for whoever shows them; the headless player
/// prints them, tests read them.
class UEngine : public UObject
{
    DECLARE_CLASS(UEngine, UObject)
    explicit UEngine(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer) {}

    void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                 const FString& DebugMessage);

    /// The messages kept so far, in order (one per key other than -1); empty of those sent while
    /// keeping was off.
    const std::vector<FOnScreenMessage>& GetMessages() const { return Messages; }
    void ClearMessages() { Messages.clear(); }
    /// Whether messages are kept for GetMessages (the default) or only passed to OnMessage: a listener
    /// that takes each message as it comes turns keeping off, so that a long play does not hold
    /// every message it ever showed.
    void SetKeepMessages(bool bKeep) { bKeepMessages = bKeep; }
    bool IsKeepingMessages() const { return bKeepMessages; }
    /// Called for each message as it arrives.
    void (*OnMessage)(const FOnScreenMessage& Message, void* User) = nullptr;
    void* OnMessageUser = nullptr;

    /// Read for the messages' GameTime; the world points it at its clock.
    const float* GameTimeSource = nullptr;

private:
    std::vector<FOnScreenMessage> Messages;
    bool bKeepMessages = true;
};

/// The global engine object; nullptr where no engine was started.
extern UEngine* GEngine;
