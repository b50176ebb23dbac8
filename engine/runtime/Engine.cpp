#include "engine/runtime/Engine.h"

#include "engine/object/ClassBinder.h"
#include "engine/world/World.h"

UEngine* GEngine = nullptr;

IMPLEMENT_CLASS(UEngine, "/Script/Engine", "Engine", nullptr, CLASS_Transient)
void UEngine::StaticBindReflection(TClassBinder<ThisClass>&) {}

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                      const FString& DebugMessage)
{
    if (TimeToDisplay == 0.0f && !bFrameMessagesWanted)
    {
        return;
    }
    if (MessageSink && !bInSink)
    {
        HandToSink(Key, TimeToDisplay, DisplayColor, &DebugMessage, nullptr);
        return;
    }
    const FOnScreenMessage Message{Key, TimeToDisplay, DisplayColor, DebugMessage, GetGameTime()};
    if (MessageSink)
    {
        MessageSink(Message);
        return;
    }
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

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                      const FFixedFormat& Text)
{
    if (TimeToDisplay == 0.0f && bUnformattedWanted && MessageSink && !bInSink)
    {
        HandToSink(Key, TimeToDisplay, DisplayColor, nullptr, &Text);
        return;
    }
    if (TimeToDisplay == 0.0f && !bFrameMessagesWanted)
    {
        return;
    }
    AddOnScreenDebugMessage(Key, TimeToDisplay, DisplayColor, Text.ToString());
}

void UEngine::HandToSink(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString* Text,
                         const FFixedFormat* Unformatted)
{
    // The sink sees the message in storage kept from the last one: no allocation once it has held
    // the longest text. A sink that posts a message of its own gets a fresh one.
    SinkMessage.Key = Key;
    SinkMessage.TimeToDisplay = TimeToDisplay;
    SinkMessage.DisplayColor = DisplayColor;
    if (Text)
    {
        SinkMessage.Text = *Text;
    }
    else
    {
        SinkMessage.Text.Reset();
    }
    SinkMessage.GameTime = GetGameTime();
    SinkMessage.Unformatted = Unformatted;
    bInSink = true;
    const struct FLeaveSink
    {
        bool& bIn;
        const FFixedFormat*& Unformatted;
        ~FLeaveSink()
        {
            bIn = false;
            Unformatted = nullptr;
        }
    } Leave{bInSink, SinkMessage.Unformatted};
    MessageSink(SinkMessage);
}

FOnScreenMessageSink UEngine::SetMessageSink(FOnScreenMessageSink Sink, bool bTakesFrameMessages,
                                             bool bTakesUnformatted)
{
    FOnScreenMessageSink Old = std::move(MessageSink);
    MessageSink = std::move(Sink);
    // Kept messages are kept whatever their time.
    bFrameMessagesWanted = !MessageSink || bTakesFrameMessages;
    bUnformattedWanted = MessageSink && bTakesFrameMessages && bTakesUnformatted;
    return Old;
}

void UEngine::ForgetPlayWorld(const UWorld* World)
{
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
                                                       bool bTakesUnformatted)
    : Engine(GEngine)
{
    if (Engine)
    {
        bPreviousTakesFrameMessages = Engine->WantsFrameMessages();
        bPreviousTakesUnformatted = Engine->WantsUnformattedFrameMessages();
        Previous = Engine->SetMessageSink(std::move(Sink), bTakesFrameMessages, bTakesUnformatted);
    }
}

FScopedOnScreenMessageSink::~FScopedOnScreenMessageSink()
{
    if (Engine && Engine == GEngine)
    {
        Engine->SetMessageSink(std::move(Previous), bPreviousTakesFrameMessages, bPreviousTakesUnformatted);
    }
}
