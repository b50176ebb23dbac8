// Where the engine's on-screen messages go: kept by the engine, or handed to the sink a guard sets for
// as long as it lives.

#include "engine/runtime/Engine.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
// GEngine is shared by the tests, so its messages are cleared on both sides of each one; a
// leftover would upset the checks on what the engine keeps.
class OnScreenMessageTest : public testing::Test
{
protected:
    void SetUp() override { GEngine->ClearMessages(); }
    void TearDown() override { GEngine->ClearMessages(); }

    // One second makes this a lasting message. Zero would make it a frame message, which a sink
    // may decline.
    static void Show(int32 Key, const char* Text)
    {
        GEngine->AddOnScreenDebugMessage(Key, 1.0f, FColor::Red, Text);
    }

    /// A sink that writes each message's text into Into, after Tag.
    static FOnScreenMessageSink Collect(std::vector<std::string>& Into, const char* Tag)
    {
        // The sink holds a reference to Into and the bare Tag pointer, so both must outlive it.
        // The tests pass the fixture's Seen or a vector like it, and string literals.
        return [&Into, Tag](const FOnScreenMessage& Message)
        { Into.push_back(Tag + std::string(*Message.Text)); };
    }

    std::vector<std::string> Seen;
};

TEST_F(OnScreenMessageTest, ASinkTakesEveryMessageInOrderAndTheEngineKeepsNone)
{
    {
        // The inner block ends the guard's life, so the posts after it show what happens once the
        // sink is gone.
        const FScopedOnScreenMessageSink Sink(Collect(Seen, ""));
        Show(-1, "one");
        Show(7, "two");
        Show(7, "three");
        EXPECT_TRUE(GEngine->GetMessages().empty());
    }
    EXPECT_EQ(Seen, (std::vector<std::string>{"one", "two", "three"}))
        << "a keyed message reaches it each time";
    Show(7, "four");
    // Same key as "four", so the engine replaces that text and keeps one message, whereas the sink
    // above got both posts made with key 7.
    Show(7, "five");
    ASSERT_EQ(GEngine->GetMessages().size(), 1u) << "without a sink the engine keeps them again";
    EXPECT_EQ(GEngine->GetMessages()[0].Text, "five");
    EXPECT_EQ(Seen.size(), 3u);
}

TEST_F(OnScreenMessageTest, GuardsNestAndEachPutsThePreviousSinkBack)
{
    {
        const FScopedOnScreenMessageSink Outer(Collect(Seen, "outer:"));
        Show(-1, "a");
        {
            // The inner sink replaces the outer one and does not add to it: "b" must reach the
            // inner sink alone.
            const FScopedOnScreenMessageSink Inner(Collect(Seen, "inner:"));
            Show(-1, "b");
        }
        Show(-1, "c");
    }
    Show(-1, "d");
    EXPECT_EQ(Seen, (std::vector<std::string>{"outer:a", "inner:b", "outer:c"}));
    ASSERT_EQ(GEngine->GetMessages().size(), 1u);
    EXPECT_EQ(GEngine->GetMessages()[0].Text, "d");
}

TEST_F(OnScreenMessageTest, AGuardSetWithoutAnEngineLeavesTheEnginesSinkAlone)
{
    const FScopedOnScreenMessageSink Outer(Collect(Seen, "outer:"));
    UEngine* const Engine = GEngine;
    GEngine = nullptr;
    {
        // This guard is made while there is no engine, so it has no previous sink to save. The
        // engine is back before the guard ends, and its destructor must still leave that engine
        // alone; putting back an empty sink would cut off Outer, and "a" would stay in the engine.
        const FScopedOnScreenMessageSink WithoutEngine(Collect(Seen, "lost:"));
        GEngine = Engine;
    }
    Show(-1, "a");
    EXPECT_EQ(Seen, (std::vector<std::string>{"outer:a"}));
}

/// Where a frame message (0 seconds) and a lasting one go, and whether the engine says frame messages
/// are wanted: without a sink, with one that takes them, with one that does not.
TEST_F(OnScreenMessageTest, FrameMessagesReachOnlyASinkThatTakesThem)
{
    enum class ESink
    {
        None,
        TakesFrameMessages,
        LastingOnly,
    };
    const struct
    {
        const char* Name;
        ESink Sink;
        bool bWanted;
        std::vector<std::string> Reached;
    } Cases[] = {
        {"no sink: the engine keeps both", ESink::None, true, {"frame", "lasting"}},
        {"a sink that takes frame messages", ESink::TakesFrameMessages, true, {"frame", "lasting"}},
        {"a sink for lasting messages only", ESink::LastingOnly, false, {"lasting"}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        GEngine->ClearMessages();
        Seen.clear();
        // Optional, so that a case can run with no guard at all. It ends with each round, which
        // returns the engine to having no sink before the next case.
        std::optional<FScopedOnScreenMessageSink> Sink;
        if (Case.Sink != ESink::None)
        {
            Sink.emplace(Collect(Seen, ""), Case.Sink == ESink::TakesFrameMessages);
        }
        EXPECT_EQ(GEngine->WantsFrameMessages(), Case.bWanted);
        GEngine->AddOnScreenDebugMessage(-1, 0.0f, FColor::Black, "frame");
        GEngine->AddOnScreenDebugMessage(-1, 5.0f, FColor::Red, "lasting");
        // Adds what the engine kept to what the sink saw, so one list covers both routes. In the
        // lasting-only case "frame" is in neither: it is dropped, not kept by the engine instead.
        for (const FOnScreenMessage& Kept : GEngine->GetMessages())
        {
            Seen.push_back(*Kept.Text);
        }
        EXPECT_EQ(Seen, Case.Reached);
    }
}

/// Writes what a frame recorder is handed into Into: "text" or "unformatted" and the text.
class FCollectingRecorder final : public IFrameMessageRecorder
{
public:
    explicit FCollectingRecorder(std::vector<std::string>& InInto) : Into(InInto) {}
    // Takes messages posted as ready text. The key is written out too, so a test can see that it
    // arrives unchanged.
    void RecordFrameMessage(int32 Key, FColor, const FString& Text) override
    {
        Into.push_back("recorded " + std::to_string(Key) + " " + Text.ToStd());
    }
    // Takes messages posted as a format with its numbers. The text is made only here, by the
    // recorder; the word "unformatted" in the entry proves that this overload was called.
    void RecordFrameMessage(int32 Key, FColor, const FFixedFormat& Text) override
    {
        Into.push_back("recorded unformatted " + std::to_string(Key) + " " + Text.ToString().ToStd());
    }

private:
    std::vector<std::string>& Into;
};

TEST_F(OnScreenMessageTest, AFrameRecorderTakesTheFrameMessagesAsTheyArePostedAndTheSinkTheRest)
{
    enum class ESink
    {
        None,
        TakesFrameMessages,
        LastingOnly,
        WithRecorder,
        LastingOnlyWithRecorder,
    };
    const struct
    {
        const char* Name;
        ESink Sink;
        // Entries in the order they arrive, with those kept by the engine last. The two recorder
        // cases expect the same list, because the recorder takes frame messages whether or not the
        // sink would.
        std::vector<std::string> Reached;
    } Cases[] = {
        {"no sink: the engine keeps all as texts",
         ESink::None,
         {"frame", "0.500000 s", "lasting", "5.000000 s"}},
        {"a sink that takes frame messages",
         ESink::TakesFrameMessages,
         {"frame", "0.500000 s", "lasting", "5.000000 s"}},
        {"a sink for lasting messages only", ESink::LastingOnly, {"lasting", "5.000000 s"}},
        {"a recorder: a frame message's numbers unformatted",
         ESink::WithRecorder,
         {"recorded 3 frame", "recorded unformatted -1 0.500000 s", "lasting", "5.000000 s"}},
        {"a recorder beside a sink for lasting messages",
         ESink::LastingOnlyWithRecorder,
         {"recorded 3 frame", "recorded unformatted -1 0.500000 s", "lasting", "5.000000 s"}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        GEngine->ClearMessages();
        Seen.clear();
        // Declared before the guard, so it is destroyed after it; the engine never points at a
        // dead recorder.
        FCollectingRecorder Recorder(Seen);
        const bool bRecorder =
            Case.Sink == ESink::WithRecorder || Case.Sink == ESink::LastingOnlyWithRecorder;
        std::optional<FScopedOnScreenMessageSink> Sink;
        if (Case.Sink != ESink::None)
        {
            const bool bFrame = Case.Sink == ESink::TakesFrameMessages || Case.Sink == ESink::WithRecorder;
            Sink.emplace(Collect(Seen, ""), bFrame, bRecorder ? &Recorder : nullptr);
        }
        EXPECT_EQ(GEngine->GetFrameMessageRecorder(), bRecorder ? &Recorder : nullptr);
        // Only a lasting-only sink with no recorder makes frame messages unwanted; a recorder
        // beside such a sink turns the answer back to true.
        EXPECT_EQ(GEngine->WantsFrameMessages(), Case.Sink != ESink::LastingOnly);
        GEngine->AddOnScreenDebugMessage(3, 0.0f, FColor::Black, "frame");
        // Zero seconds and a format: a recorder gets the format itself, while a sink or the engine
        // gets the finished text "0.500000 s".
        GEngine->AddOnScreenDebugMessage(-1, 0.0f, FColor::Black, FFixedFormat("%f s", {0.5f}));
        GEngine->AddOnScreenDebugMessage(-1, 5.0f, FColor::Red, "lasting");
        // The same kind of format, but lasting, so it passes the recorder by and reaches the sink
        // as text.
        GEngine->AddOnScreenDebugMessage(-1, 5.0f, FColor::Red, FFixedFormat("%f s", {5.0f}));
        for (const FOnScreenMessage& Kept : GEngine->GetMessages())
        {
            Seen.push_back(Kept.Text.ToStd());
        }
        EXPECT_EQ(Seen, Case.Reached);
    }
    EXPECT_EQ(GEngine->GetFrameMessageRecorder(), nullptr) << "the last guard put the engine back";
}

TEST_F(OnScreenMessageTest, AGuardPutsBackTheFrameRecorderItReplaced)
{
    FCollectingRecorder Outer(Seen);
    FCollectingRecorder Inner(Seen);
    {
        const FScopedOnScreenMessageSink OuterSink(Collect(Seen, "outer:"), false, &Outer);
        {
            // Given no recorder, this guard sets none; it does not inherit Outer. That is why "a"
            // goes to the inner sink and is not recorded.
            const FScopedOnScreenMessageSink InnerSink(Collect(Seen, "inner:"), true);
            EXPECT_EQ(GEngine->GetFrameMessageRecorder(), nullptr);
            GEngine->AddOnScreenDebugMessage(-1, 0.0f, FColor::Black, "a");
            {
                // Nothing is posted under this guard. It only adds a third level, so that the
                // recorders are put back over two steps, from Inner to none and then to Outer.
                const FScopedOnScreenMessageSink Innermost(Collect(Seen, "innermost:"), true, &Inner);
                EXPECT_EQ(GEngine->GetFrameMessageRecorder(), &Inner);
            }
        }
        EXPECT_EQ(GEngine->GetFrameMessageRecorder(), &Outer);
        EXPECT_TRUE(GEngine->WantsFrameMessages()) << "the recorder wants them";
        GEngine->AddOnScreenDebugMessage(-1, 0.0f, FColor::Black, "b");
    }
    EXPECT_EQ(GEngine->GetFrameMessageRecorder(), nullptr);
    // No entry starts with "outer:", since that sink declines frame messages and "b" went to its
    // recorder.
    EXPECT_EQ(Seen, (std::vector<std::string>{"inner:a", "recorded -1 b"}));
}

TEST_F(OnScreenMessageTest, AGuardPutsBackWhetherFrameMessagesWereWanted)
{
    {
        const FScopedOnScreenMessageSink Outer(Collect(Seen, "outer:"), false);
        {
            const FScopedOnScreenMessageSink Inner(Collect(Seen, "inner:"), true);
            EXPECT_TRUE(GEngine->WantsFrameMessages());
            GEngine->AddOnScreenDebugMessage(-1, 0.0f, FColor::Black, "a");
        }
        EXPECT_FALSE(GEngine->WantsFrameMessages());
        // Lost on purpose: the outer sink declines it, and the engine keeps nothing while a sink
        // is set.
        GEngine->AddOnScreenDebugMessage(-1, 0.0f, FColor::Black, "b");
    }
    EXPECT_TRUE(GEngine->WantsFrameMessages()) << "without a sink every message is kept";
    EXPECT_EQ(Seen, (std::vector<std::string>{"inner:a"}));
}

TEST_F(OnScreenMessageTest, HandingAMessageToASinkAllocatesNothing)
{
    int32 Count = 0;
    // Captures one reference and only counts, so the sink adds no allocation of its own to the
    // measurement.
    const FScopedOnScreenMessageSink Sink([&Count](const FOnScreenMessage&) { ++Count; });
    // Posted before the count is read, so that one-time costs of a first message stay out of it.
    Show(-1, "warm");
    const int64_t Before = AllocationCounter::Count();
    for (int32 I = 0; I < 100; ++I)
    {
        // The key runs through -1, 0 and 1, so messages with and without a key are both measured.
        Show(I % 3 - 1, "short text");
    }
    EXPECT_EQ(AllocationCounter::Count() - Before, 0);
    // 100 from the loop and the warm-up one. This shows that the messages did arrive, and that the
    // zero above is not due to dropped posts.
    EXPECT_EQ(Count, 101);
}
} // namespace
