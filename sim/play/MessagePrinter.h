#pragma once

// The on-screen messages on standard output, as the game shows them: one line each, with the game
// time of its frame, in the message's colour when colour is on.
//
// Messages shown for 0 seconds are redrawn every frame ("In Wander State", "%f seconds left to idle",
// "%f, %f, %f"). By default a frame whose messages differ from the last printed frame's only in their
// numbers is not printed; the run of such frames is summed up in one line, "(xN frames alike ...)".
// Quiet leaves those per-frame messages out altogether.

#include "engine/runtime/Engine.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class FMessagePrinter
{
public:
    FMessagePrinter(std::ostream& InOut, bool bInColor, bool bInQuiet);

    /// Called before each line is printed (to clear a progress line from the terminal).
    void SetBeforePrint(std::function<void()> InBeforePrint) { BeforePrint = std::move(InBeforePrint); }

    void OnMessage(const FOnScreenMessage& Message, float FrameStartSeconds);
    /// Prints the frame's messages, or counts the frame as one more like the last.
    void EndFrame();
    /// Ends the last run of alike frames.
    void Finish();

    /// How a message's text reads on the terminal: in its colour when colour is on. Black, the per-frame
    /// messages' colour, would vanish on a dark terminal and is shown faint instead.
    static std::string Paint(const FOnScreenMessage& Message, bool bColor);
    /// The text with every number in it replaced by '#', for telling frames alike.
    static void AppendShape(std::string& Out, const std::string& Text);

private:
    void Print(const FOnScreenMessage& Message, float FrameStartSeconds);
    void FlushRun();
    void StartLine();

    std::ostream& Out;
    std::function<void()> BeforePrint;
    bool bColor;
    bool bQuiet;

    std::vector<FOnScreenMessage> Frame;
    float FrameStartSeconds = 0.0f;
    bool bFrameHasLasting = false;
    std::string FrameShape;
    std::string LastShape;
    int64 RunFrames = 0;
    float RunEndSeconds = 0.0f;
};
