#include "engine/runtime/Engine.h"

#include "engine/object/ClassBinder.h"

UEngine* GEngine = nullptr;

IMPLEMENT_CLASS(UEngine, "/Script/Engine", "Engine", nullptr, CLASS_Transient)
void UEngine::StaticBindReflection(TClassBinder<ThisClass>&) {}

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                      const FString& DebugMessage)
{
    FOnScreenMessage Message{Key, TimeToDisplay, DisplayColor, DebugMessage,
                             GameTimeSource ? *GameTimeSource : 0.0f};
    if (!bKeepMessages)
    {
        if (OnMessage)
        {
            OnMessage(Message, OnMessageUser);
        }
        return;
    }
    if (Key != -1)
    {
        for (FOnScreenMessage& Existing : Messages)
        {
            if (Existing.Key == Key)
            {
                Existing = Message;
                if (OnMessage)
                {
                    OnMessage(Message, OnMessageUser);
                }
                return;
            }
        }
    }
    Messages.push_back(Message);
    if (OnMessage)
    {
        OnMessage(Message, OnMessageUser);
    }
}
