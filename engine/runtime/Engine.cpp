/*
 * Routes on-screen messages to an installed sink, or keeps them in Messages while there is none.
 * KeepOrHand drops frame messages nobody wants, then hands the rest over through HandToSink, which
 * reuses one stored message and raises bInSink while the sink runs. SetMessageSink swaps the sink
 * and works out again whether frame messages are wanted; the scoped sink uses it to install a sink
 * for its lifetime and put the earlier one back.
 */
#include "engine/runtime/Engine.h"

#include "engine/object/ClassBinder.h"
#include "engine/world/World.h"

UEngine* GEngine = nullptr;

IMPLEMENT_CLASS(UEngine, "/Script/Engine", "Engine", nullptr, CLASS_Transient)
void UEngine::StaticBindReflection(TClassBinder<ThisClass>&) {}

void UEngine::KeepOrHand(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage)
{
    // A display time of zero marks a frame message.
    if (TimeToDisplay == 0.0f && !bFrameMessagesWanted)
    {
        return;
    }
    if (MessageSink && !bInSink)
    {
        HandToSink(Key, TimeToDisplay, DisplayColor, DebugMessage);
        return;
    }
    const FOnScreenMessage Message{Key, TimeToDisplay, DisplayColor, DebugMessage, GetGameTime()};
    if (MessageSink)
    {
        // Reached when the running sink posts a message itself. SinkMessage is still in use by the
        // outer call, so this one travels in a local.
        MessageSink(Message);
        return;
    }
    // Key -1 is appended without a search. Another key overwrites the kept message that has it, in
    // the same position, so repeated posts do not pile up.
    if (Key != -1)
    {
        for (FOnScreenMessage& Existing : Messages)
        {
            if (Existing.Key == Key)
            {
                Existing = Message;
                return;
            }
        }
    }
    Messages.push_back(Message);
}

void UEngine::KeepOrHand(int32 Key, float TimeToDisplay, FColor DisplayColor, const FFixedFormat& Text)
{
    // The same test as in the text overload, made before ToString so that a dropped message costs
    // no formatting.
    if (TimeToDisplay == 0.0f && !bFrameMessagesWanted)
    {
        return;
    }
    KeepOrHand(Key, TimeToDisplay, DisplayColor, Text.ToString());
}

void UEngine::HandToSink(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& Text)
{
    // The sink sees the message in storage kept from the last one: no allocation once it has held
    // the longest text. A sink that posts a message of its own gets a fresh one.
    SinkMessage.Key = Key;
    SinkMessage.TimeToDisplay = TimeToDisplay;
    SinkMessage.DisplayColor = DisplayColor;
    SinkMessage.Text = Text;
    SinkMessage.GameTime = GetGameTime();
    bInSink = true;
    // The destructor lowers bInSink even if the sink throws; left raised, it would make later
    // messages count as nested.
    const struct FLeaveSink
    {
        bool& bIn;
        ~FLeaveSink() { bIn = false; }
    } Leave{bInSink};
    MessageSink(SinkMessage);
}

FOnScreenMessageSink UEngine::SetMessageSink(FOnScreenMessageSink Sink, bool bTakesFrameMessages,
                                             IFrameMessageRecorder* InFrameRecorder)
{
    FOnScreenMessageSink Old = std::move(MessageSink);
    MessageSink = std::move(Sink);
    FrameRecorder = InFrameRecorder;
    // Kept messages are kept whatever their time.
    bFrameMessagesWanted = !MessageSink || bTakesFrameMessages || FrameRecorder;
    return Old;
}

void UEngine::ForgetPlayWorld(const UWorld* World)
{
    // A world that is not the current play world changes nothing. After a match GetGameTime
    // returns 0.
    if (PlayWorld == World)
    {
        PlayWorld = nullptr;
    }
}

float UEngine::GetGameTime() const
{
    return PlayWorld ? PlayWorld->GetTimeSeconds() : 0.0f;
}

FScopedOnScreenMessageSink::FScopedOnScreenMessageSink(FOnScreenMessageSink Sink, bool bTakesFrameMessages,
                                                       IFrameMessageRecorder* FrameRecorder)
    : Engine(GEngine)
{
    if (Engine)
    {
        // These settings are read before SetMessageSink replaces them, since it returns only the
        // old sink.
        bPreviousTakesFrameMessages = Engine->WantsFrameMessages();
        PreviousFrameRecorder = Engine->GetFrameMessageRecorder();
        Previous = Engine->SetMessageSink(std::move(Sink), bTakesFrameMessages, FrameRecorder);
    }
}

FScopedOnScreenMessageSink::~FScopedOnScreenMessageSink()
{
    // Restores only while the engine seen at construction is still the global one. Nested scopes
    // have to end in reverse order, as each puts back what it found.
    if (Engine && Engine == GEngine)
    {
        Engine->SetMessageSink(std::move(Previous), bPreviousTakesFrameMessages, PreviousFrameRecorder);
    }
}
