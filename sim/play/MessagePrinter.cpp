/*
 * Buffers a frame's messages and prints them at its end, unless they repeat the last printed frame
 * but for numbers. OnMessage collects messages and their digit-free shape; EndFrame compares that
 * shape with the last printed one and either prints the frame or lengthens the run. Finish must
 * come last, or a pending frame and run summary stay unprinted.
 */
#include "sim/play/MessagePrinter.h"

#include <fmt/color.h>
#include <fmt/format.h>

#include <ostream>

namespace
{
bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}
} // namespace

FMessagePrinter::FMessagePrinter(std::ostream& InOut, bool bInColor, bool bInQuiet)
    : Out(InOut), bColor(bInColor), bQuiet(bInQuiet)
{
}

std::string FMessagePrinter::Paint(const FOnScreenMessage& Message, bool bColor)
{
    const std::string& Text = Message.Text.ToStd();
    if (!bColor)
    {
        return Text;
    }
    const FColor& C = Message.DisplayColor;
    if (C.R == 0 && C.G == 0 && C.B == 0)
    {
        return fmt::format(fmt::emphasis::faint, "{}", Text);
    }
    return fmt::format(fmt::fg(fmt::rgb(C.R, C.G, C.B)), "{}", Text);
}

void FMessagePrinter::AppendShape(std::string& Out, const std::string& Text)
{
    for (size_t I = 0; I < Text.size();)
    {
        // A minus belongs to the number only when a digit follows, so "-1.5 s" and "2 s" both
        // become "# s".
        const bool bSigned = Text[I] == '-' && I + 1 < Text.size() && IsDigit(Text[I + 1]);
        if (!IsDigit(Text[I]) && !bSigned)
        {
            Out += Text[I++];
            continue;
        }
        I += bSigned ? 1 : 0;
        while (I < Text.size() && (IsDigit(Text[I]) || Text[I] == '.'))
        {
            ++I;
        }
        Out += '#';
    }
    // Ends each message, so that two short messages never read as one long one.
    Out += '\n';
}

void FMessagePrinter::OnMessage(const FOnScreenMessage& Message, float InFrameStartSeconds)
{
    const bool bChatter = Message.TimeToDisplay == 0.0f;
    if (bChatter && bQuiet)
    {
        return;
    }
    // Quiet prints at once and buffers nothing, so EndFrame finds an empty frame.
    if (bQuiet)
    {
        Print(Message, InFrameStartSeconds);
        return;
    }
    FrameStartSeconds = InFrameStartSeconds;
    Frame.push_back(Message);
    bFrameHasLasting = bFrameHasLasting || !bChatter;
    AppendShape(FrameShape, Message.Text.ToStd());
}

void FMessagePrinter::EndFrame()
{
    // A frame without messages neither ends a run nor counts towards it.
    if (Frame.empty())
    {
        return;
    }
    if (!bFrameHasLasting && FrameShape == LastShape)
    {
        // Counts only unprinted frames: ten alike print once, then "x9".
        ++RunFrames;
        RunEndSeconds = FrameStartSeconds;
    }
    else
    {
        // The summary must precede the new frame's lines to keep the output in time order.
        FlushRun();
        for (const FOnScreenMessage& Message : Frame)
        {
            Print(Message, FrameStartSeconds);
        }
        LastShape.swap(FrameShape);
    }
    Frame.clear();
    FrameShape.clear();
    bFrameHasLasting = false;
}

void FMessagePrinter::Finish()
{
    EndFrame();
    FlushRun();
}

void FMessagePrinter::FlushRun()
{
    if (RunFrames == 0)
    {
        return;
    }
    StartLine();
    Out << fmt::format("{:>9}  (x{} frames alike but for their numbers, to {:.3f})\n", "", RunFrames,
                       RunEndSeconds);
    RunFrames = 0;
}

void FMessagePrinter::StartLine()
{
    if (BeforePrint)
    {
        BeforePrint();
    }
}

void FMessagePrinter::Print(const FOnScreenMessage& Message, float InFrameStartSeconds)
{
    StartLine();
    Out << fmt::format("{:9.3f}  {}\n", InFrameStartSeconds, Paint(Message, bColor));
}
