// The messages the game redraws every frame ("In Wander State", the principals' directions) reach the
// session only when something reads them: the printed output, the trace's messages, or a listener.
// Otherwise the engine says they are not wanted, and the game formats none.

#include "sim/play/PlaySession.h"

#include "engine/runtime/Engine.h"
#include "sim/play/DemoLevel.h"
#include "tests/sim/SkarnetProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
// Runs a session inside the test process for each combination of readers and asks the engine,
// between BeginPlay and Run, whether frame messages are wanted. It then checks that the messages
// arrived at the reader that asked for them.
TEST(PlayFrameMessages, AreWantedExactlyWhenSomethingReadsThem)
{
    const struct
    {
        const char* Name;
        bool bQuiet;
        bool bTrace;
        // Matters only when a trace is written: with None, the trace does not count as a reader.
        EMessageFilter TraceMessages;
        bool bListener;
        bool bWanted;
    } Cases[] = {
        {"printed", false, false, EMessageFilter::All, false, true},
        {"quiet, no trace", true, false, EMessageFilter::All, false, false},
        {"quiet, traced", true, true, EMessageFilter::All, false, true},
        {"quiet, traced with changed messages", true, true, EMessageFilter::Changes, false, true},
        {"quiet, traced without messages", true, true, EMessageFilter::None, false, false},
        {"quiet, no trace, a listener", true, false, EMessageFilter::All, true, true},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTempDir Dir;
        std::ostringstream Out;
        std::ostringstream Err;
        // Declared outside the session's block, because the listener holds a reference to it for
        // as long as the session lives.
        int FrameMessagesHeard = 0;
        {
            // The inner block ends the session's life before the engine is asked again below.
            FPlaySession Session(Out, Err);
            FPlayOptions Options;
            Options.bQuiet = Case.bQuiet;
            Options.Frames = 30;
            Options.TraceMessages = Case.TraceMessages;
            Options.TracePath = Case.bTrace ? Dir.File("trace.jsonl") : "";
            ASSERT_EQ(Session.LoadText(Options, GetDemoLevelText(), DemoLevelFileName), 0) << Err.str();
            if (Case.bListener)
            {
                // Counts only messages with a display time of zero, the ones redrawn each frame;
                // longer-lasting messages would blur the count.
                Session.SetMessageListener([&FrameMessagesHeard](const FOnScreenMessage& Message)
                                           { FrameMessagesHeard += Message.TimeToDisplay == 0.0f ? 1 : 0; });
            }
            ASSERT_EQ(Session.BeginPlay(), 0) << Err.str();
            EXPECT_EQ(GEngine->WantsFrameMessages(), Case.bWanted);
            Session.Run();
            EXPECT_EQ(Session.Finish(), 0) << Err.str();
        }
        // Needed between cases too, since they share the one global engine and a refusal left
        // behind would reach the next session.
        EXPECT_TRUE(GEngine->WantsFrameMessages()) << "the session gives the engine back as it was";
        if (Case.bListener)
        {
            // More than 30 in 30 frames means that some frames delivered more than one message.
            EXPECT_GT(FrameMessagesHeard, 30) << "the principals' per-frame messages reach the listener";
        }
        if (!Case.bQuiet)
        {
            EXPECT_NE(Out.str().find("In Wander State"), std::string::npos);
        }
        // Changes is included: a message that repeats must still be in the trace at least once.
        if (Case.bTrace && Case.TraceMessages != EMessageFilter::None)
        {
            EXPECT_NE(ReadText(Dir.File("trace.jsonl")).find("In Wander State"), std::string::npos);
        }
    }
}
} // namespace
