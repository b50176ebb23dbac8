#include "sim/play/OnScreenLines.h"

#include <algorithm>

void FOnScreenLines::Add(const FOnScreenMessage& Message)
{
    FLine Line{Message.Key, Message.Text.ToStd(), Message.DisplayColor, Message.GameTime,
               std::max(0.0f, Message.TimeToDisplay)};
    if (Message.Key == -1)
    {
        Lines.insert(Lines.begin(), std::move(Line));
        return;
    }
    for (FLine& Shown : Lines)
    {
        if (Shown.Key == Message.Key)
        {
            Shown = std::move(Line);
            return;
        }
    }
    Lines.push_back(std::move(Line));
}

void FOnScreenLines::Expire(float Now)
{
    // A 0-second line posted at Now - step is gone at Now; a 5-second one posted at 0 is gone at 5.
    std::erase_if(Lines, [Now](const FLine& Line) { return !(Line.ShownAt + Line.Seconds > Now); });
}
