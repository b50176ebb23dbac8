#pragma once

#include "engine/object/Class.h"

#include <functional>
#include <vector>

class UWorld;

/// One on-screen debug message as the game asked for it.
struct FOnScreenMessage
{
    /// -1 adds a new line; any other key replaces the line shown under that key.
    int32 Key = -1;
    /// Seconds on screen.
    float TimeToDisplay = 0.0f;
    FColor DisplayColor;
    FString Text;
    /// Game seconds when it was asked for (the playing world's time, 0 before play).
    float GameTime = 0.0f;
};

/// Takes each on-screen message as it arrives.
using FOnScreenMessageSink = std::function<void(const FOnScreenMessage& Message)>;

/// Takes the frame messages (shown for 0 seconds) straight from the engine, in place of the sink: a
/// play's trace records a few a frame for every principal, and one call is all each costs it. A
/// message of a format and numbers comes as they are, its text made where it is read.
class IFrameMessageRecorder
{
public:
    virtual void RecordFrameMessage(int32 Key, FColor DisplayColor, const FString& Text) = 0;
    /// Text is valid for the call only.
    virtual void RecordFrameMessage(int32 Key, FColor DisplayColor, const FFixedFormat& Text) = 0;

protected:
    ~IFrameMessageRecorder() = default;
};

/// The engine object. Keeps every on-screen message for whoever shows them, or hands each to a sink as
/// it comes; the headless player prints them, tests read them.
class UEngine : public UObject
{
    DECLARE_CLASS(UEngine, UObject)
    explicit UEngine(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer) {}

    /// A frame message goes to the frame recorder in place: a play's trace takes a few every frame for
    /// every principal, and the rest of the way is not for them.
    void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                 const FString& DebugMessage)
    {
        if (TimeToDisplay == 0.0f && FrameRecorder)
        {
            FrameRecorder->RecordFrameMessage(Key, DisplayColor, DebugMessage);
            return;
        }
        KeepOrHand(Key, TimeToDisplay, DisplayColor, DebugMessage);
    }
    /// The message whose text Text makes: a frame recorder gets a frame message's format and numbers
    /// as they are, everyone else the text.
    void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                 const FFixedFormat& Text)
    {
        if (TimeToDisplay == 0.0f && FrameRecorder)
        {
            FrameRecorder->RecordFrameMessage(Key, DisplayColor, Text);
            return;
        }
        KeepOrHand(Key, TimeToDisplay, DisplayColor, Text);
    }

    /// The messages kept so far, in order (one per key other than -1). None are kept while a sink takes
    /// them, so that a long play does not hold every message it ever showed.
    const std::vector<FOnScreenMessage>& GetMessages() const { return Messages; }
    void ClearMessages() { Messages.clear(); }

    /// Hands every message to Sink from now on (an empty sink: keep them again) and returns the sink it
    /// replaces. A sink that does not take frame messages (shown for 0 seconds, redrawn every frame)
    /// never sees them; with a FrameRecorder, the frame messages go to it instead (it must outlive its
    /// time here). Set it through FScopedOnScreenMessageSink, which puts the previous one back.
    FOnScreenMessageSink SetMessageSink(FOnScreenMessageSink Sink, bool bTakesFrameMessages = true,
                                        IFrameMessageRecorder* FrameRecorder = nullptr);

    /// Whether a message shown for 0 seconds reaches anyone. Without a sink the engine keeps every
    /// message; a sink says whether it takes them. Callers that format such a message every frame ask
    /// first, so that nothing is formatted for nobody.
    bool WantsFrameMessages() const { return bFrameMessagesWanted; }
    IFrameMessageRecorder* GetFrameMessageRecorder() const { return FrameRecorder; }

    /// The world whose clock stamps the messages: the one that began play last, while it lives.
    const UWorld* GetPlayWorld() const { return PlayWorld; }
    void SetPlayWorld(const UWorld* World) { PlayWorld = World; }
    /// Called by a world as it goes: forgets it if it is the playing one.
    void ForgetPlayWorld(const UWorld* World);
    /// The playing world's time in game seconds; 0 without one.
    float GetGameTime() const;

private:
    /// Every message but a frame message with a frame recorder: to the sink, or kept.
    void KeepOrHand(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& Text);
    void KeepOrHand(int32 Key, float TimeToDisplay, FColor DisplayColor, const FFixedFormat& Text);
    /// Hands the message to the sink in the storage kept for it.
    void HandToSink(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& Text);

    std::vector<FOnScreenMessage> Messages;
    FOnScreenMessageSink MessageSink;
    /// The message being handed to the sink, kept for the next.
    FOnScreenMessage SinkMessage;
    bool bInSink = false;
    IFrameMessageRecorder* FrameRecorder = nullptr;
    bool bFrameMessagesWanted = true;
    const UWorld* PlayWorld = nullptr;
};

/// The global engine object; nullptr where no engine was started.
extern UEngine* GEngine;

/// Hands GEngine's on-screen messages to a sink for as long as it lives, then puts the previous sink
/// back. Does nothing where there is no engine.
class FScopedOnScreenMessageSink
{
public:
    explicit FScopedOnScreenMessageSink(FOnScreenMessageSink Sink, bool bTakesFrameMessages = true,
                                        IFrameMessageRecorder* FrameRecorder = nullptr);
    ~FScopedOnScreenMessageSink();
    FScopedOnScreenMessageSink(const FScopedOnScreenMessageSink&) = delete;
    FScopedOnScreenMessageSink& operator=(const FScopedOnScreenMessageSink&) = delete;

private:
    /// The engine it was set on; the previous sink goes back only while that engine is still GEngine.
    UEngine* Engine;
    FOnScreenMessageSink Previous;
    bool bPreviousTakesFrameMessages = true;
    IFrameMessageRecorder* PreviousFrameRecorder = nullptr;
};
