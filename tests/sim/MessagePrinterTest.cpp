/*
 * Checks how messages shown during play become lines of text. Frames of messages are fed to a
 * printer over a string stream, each closed by EndFrame and the whole by Finish, and the text is
 * compared to the letter. A frame of short-lived messages that differs from the one before only in
 * its numbers is counted, and the count is printed once the run of such frames ends. Colouring and
 * the number-blind shape of a message are tested on their own as static functions.
 */
#include "sim/play/MessagePrinter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// A message with no key and a display time of 0, which is what makes the printer treat it as a
// per-frame one.
FOnScreenMessage Chatter(const char* Text)
{
    return {-1, 0.0f, FColor::Black, Text, 0.0f};
}

FOnScreenMessage Lasting(const char* Text, FColor Color = FColor::Red)
{
    return {-1, 5.0f, Color, Text, 0.0f};
}

struct FPrinterFixture : testing::Test
{
    std::ostringstream Out;

    // Finish must come last: a run still being counted when the frames end is only written then.
    void PlayFrames(FMessagePrinter& Printer, const std::vector<std::vector<FOnScreenMessage>>& Frames)
    {
        float Time = 0.0f;
        for (const auto& Frame : Frames)
        {
            for (const FOnScreenMessage& Message : Frame)
            {
                Printer.OnMessage(Message, Time);
            }
            Printer.EndFrame();
            // Half a second is exact in a float, so the printed times carry no rounding.
            Time += 0.5f;
        }
        Printer.Finish();
    }
};

TEST_F(FPrinterFixture, FramesThatDifferOnlyInNumbersAreCountedNotPrinted)
{
    FMessagePrinter Printer(Out, false, false);
    PlayFrames(Printer, {
                            {Chatter("In Wander State"), Chatter("1.900000 seconds left to idle")},
                            {Chatter("In Wander State"), Chatter("1.400000 seconds left to idle")},
                            {Chatter("In Wander State"), Chatter("-0.100000 seconds left to idle")},
                            {Chatter("In Wander State"), Chatter("0.000000, 1.000000, 0.000000")},
                        });
    // Frames 2 and 3 have the shape of frame 1, minus sign included, hence x2 up to 1.000. The
    // last frame has three numbers where there was one, so it is printed in full at 1.500.
    EXPECT_EQ(Out.str(), "    0.000  In Wander State\n"
                         "    0.000  1.900000 seconds left to idle\n"
                         "           (x2 frames alike but for their numbers, to 1.000)\n"
                         "    1.500  In Wander State\n"
                         "    1.500  0.000000, 1.000000, 0.000000\n");
}

TEST_F(FPrinterFixture, AMessageThatLastsIsNeverFoldedIntoARun)
{
    FMessagePrinter Printer(Out, false, false);
    PlayFrames(Printer, {
                            {Chatter("In Wander State")},
                            {Chatter("In Wander State"), Lasting("Exiting Wander State")},
                            {Chatter("In Chase State")},
                            {Chatter("In Chase State")},
                        });
    // The second frame repeats "In Wander State" in full because a lasting message shares the
    // frame. The last frame only repeats its predecessor and is reported by Finish as x1.
    EXPECT_EQ(Out.str(), "    0.000  In Wander State\n"
                         "    0.500  In Wander State\n"
                         "    0.500  Exiting Wander State\n"
                         "    1.000  In Chase State\n"
                         "           (x1 frames alike but for their numbers, to 1.500)\n");
}

TEST_F(FPrinterFixture, QuietLeavesOutOnlyThePerFrameMessages)
{
    FMessagePrinter Printer(Out, false, true);
    PlayFrames(Printer,
               {{Chatter("In Wander State"), Lasting("Entering Chase State")}, {Chatter("In Chase State")}});
    EXPECT_EQ(Out.str(), "    0.000  Entering Chase State\n");
}

TEST(MessagePrinter, PaintsInTheMessagesOwnColourOnlyWhenAskedTo)
{
    const FOnScreenMessage Magenta = Lasting("Using TibbetGameMode", FColor::Magenta);
    EXPECT_EQ(FMessagePrinter::Paint(Magenta, false), "Using TibbetGameMode");
    // Each colour component is padded to three digits, so 0 comes out as 000.
    EXPECT_EQ(FMessagePrinter::Paint(Magenta, true), "\x1b[38;2;255;000;255mUsing TibbetGameMode\x1b[0m");
    // Black on a dark terminal would be invisible.
    EXPECT_EQ(FMessagePrinter::Paint(Chatter("In Wander State"), true), "\x1b[2mIn Wander State\x1b[0m");
}

TEST(MessagePrinter, ShapeReplacesEveryNumberSignsAndDecimalsIncluded)
{
    std::string Shape;
    FMessagePrinter::AppendShape(Shape, "-0.707107, 0.707107, 0.000000");
    FMessagePrinter::AppendShape(Shape, "E is held down");
    EXPECT_EQ(Shape, "#, #, #\nE is held down\n");
}
} // namespace
