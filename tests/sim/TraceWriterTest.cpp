/*
 * Checks the exact bytes of a trace's JSON lines and that a writer leaves no partial file when an
 * event is refused. FJsonLine builds one line key by key and serves as the reference:
 * MessageLineByKeys spells out a message event with it, and the message calls of FTraceWriter must
 * give the same text. The fixture TraceToFileAndStream sends two writers through the same calls,
 * one to a file and one to a stream, and compares both with that reference. A writer is opened
 * first, then SetFrame gives the frame and time that the following events carry, and a file's new
 * text is read after Commit.
 */
#include "sim/play/TraceWriter.h"

#include "tests/sim/SkarnetProcess.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <variant>
#include <vector>

namespace
{
TEST(JsonLine, KeepsKeysInOrderAndFloatsInTheirShortestExactForm)
{
    FJsonLine Line;
    Line.Begin();
    // 0.1f is written as 0.1, the shortest digits that read back as the same float, rather than as
    // its longer decimal expansion 0.100000001. Negative zero loses its sign, and 1e20f takes an
    // exponent instead of twenty zeros.
    Line.Key("frame").Integer(3).Key("t").Number(0.1f).Key("v").Vector({1.0f, -0.0f, 1e20f});
    Line.Key("s").String("say \"hi\"\n\x01").Key("n").Null().Key("b").Bool(true);
    Line.End();
    EXPECT_TRUE(Line.IsFinite());
    EXPECT_EQ(Line.Text(), "{\"frame\":3,\"t\":0.1,\"v\":[1,0,1e+20],\"s\":\"say "
                           "\\\"hi\\\"\\n\\u0001\",\"n\":null,\"b\":true}\n");
    // Comparing text alone would not show that the line is valid JSON, so an independent parser
    // reads it back. The number is parsed as a double and narrowed, which must give exactly 0.1f
    // again.
    const nlohmann::json Parsed = nlohmann::json::parse(Line.Text());
    EXPECT_EQ(Parsed["t"].get<float>(), 0.1f);
    EXPECT_EQ(Parsed["s"], "say \"hi\"\n\x01");
}

TEST(JsonLine, EscapesWhatJsonMustAndKeepsTheRestAsItIs)
{
    const struct
    {
        std::string_view Text;
        const char* Written;
    } Cases[] = {
        {"", "\"\""},
        {"plain text, 1.5 cm", "\"plain text, 1.5 cm\""},
        {"\"", "\"\\\"\""},
        {"a\\b\tc\rd", "\"a\\\\b\\tc\\rd\""},
        {"ends in a line\n", "\"ends in a line\\n\""},
        {std::string_view("\0x\x1f", 3), "\"\\u0000x\\u001f\""},
        {"caf\xc3\xa9 \xe2\x80\x94 ok", "\"caf\xc3\xa9 \xe2\x80\x94 ok\""},
    };
    for (const auto& Case : Cases)
    {
        // The leading bracket shows that AppendJsonString adds to what the string already holds
        // instead of replacing it. It is cut off again before parsing, since the quoted text alone
        // is a complete JSON value.
        std::string Out = "[";
        AppendJsonString(Out, Case.Text);
        EXPECT_EQ(Out, std::string("[") + Case.Written);
        EXPECT_EQ(nlohmann::json::parse(Out.substr(1)).get<std::string>(), Case.Text);
    }
}

TEST(JsonLine, WritesIntegersWhole)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through floating point
    // would write it as ...992. The smallest int64 is here because its magnitude does not fit in
    // an int64, so code that negates the value and then prints the digits would overflow.
    const struct
    {
        int64 Value;
        const char* Written;
    } Cases[] = {{0, "0"},
                 {-1, "-1"},
                 {9007199254740993, "9007199254740993"},
                 {std::numeric_limits<int64>::min(), "-9223372036854775808"}};
    for (const auto& Case : Cases)
    {
        FJsonLine Line;
        Line.Begin();
        Line.Key("i").Integer(Case.Value);
        Line.End();
        EXPECT_EQ(Line.Text(), std::string("{\"i\":") + Case.Written + "}\n");
    }
}

// JSON has no way to write NaN or an infinity, so one such number spoils the whole trace and not
// just its own line. The valid P1 sample is lost along with the P2 sample, since a trace with a
// silent gap would mislead its reader.
TEST(TraceWriter, RefusesAnEventWithANumberThatIsNotFiniteAndWritesNothing)
{
    const float NotFinite[] = {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (const float Bad : NotFinite)
    {
        FTempDir Dir;
        const std::string Path = Dir.File("trace.jsonl");
        // An earlier trace at the same path must survive the refusal. Had Open or the first Sample
        // touched the file itself, this text would be gone by the time Commit fails.
        WriteText(Path, "good\n");
        FTraceWriter Trace;
        std::string Error;
        ASSERT_TRUE(Trace.Open(Path, Error)) << Error;
        Trace.SetFrame(7, 0.1f);
        Trace.Sample("P1", {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, 90.0f);
        Trace.Sample("P2", {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, Bad);
        // The refusal is known as soon as the event is recorded, before Commit, and names the
        // event's type, actor and frame, so the caller can tell which number to look for.
        EXPECT_EQ(Trace.GetRefusedEvent(), "sample event of P2 at frame 7");
        EXPECT_FALSE(Trace.Commit(Error));
        EXPECT_EQ(ReadText(Path), "good\n");
        // The old trace is the directory's sole entry, so a failed commit leaves no temporary file
        // behind either.
        EXPECT_EQ(Dir.List(), std::vector<std::string>{"trace.jsonl"});
    }
}

TEST(TraceWriter, WritesEachEventWithFrameTimeAndType)
{
    FTempDir Dir;
    const std::string Path = Dir.File("trace.jsonl");
    FTraceWriter Trace;
    std::string Error;
    ASSERT_TRUE(Trace.Open(Path, Error)) << Error;
    Trace.SetFrame(0, 0.0f);
    // BeginHeader has already written the frame, time and type when it returns, so the caller adds
    // just its own keys and then closes the line with EndHeader.
    Trace.BeginHeader().Key("version").Integer(2);
    Trace.EndHeader();
    Trace.Message("TibbetGameMode_1", {-1, 5.0f, FColor::Magenta, "Using TibbetGameMode", 0.0f});
    // An empty actor is written as null and not as an empty string. The same holds for the empty
    // former state in the State call below.
    Trace.Message("", {-1, 0.0f, FColor::Black, "nobody's", 0.0f});
    Trace.State("P1", "", "Wander");
    // 1/60 as a float is written 0.016666668, the shortest text that reads back as the same float.
    // Later events carry this frame and time until SetFrame is called again.
    Trace.SetFrame(2, 1.0f / 60.0f);
    Trace.Sample("P1", {1.0f, 2.0f, 3.0f}, {4.0f, -0.0f, 0.0f}, -90.5f);
    Trace.Destroy("BP_StinkBomb_C_1", "BP_StinkBomb_C", {1.0f, 2.0f, 3.0f}, "hit", "P1", "principal");
    // Without the last two arguments the event leaves out both the hit and hitKind keys, where the
    // destroy event before it writes them.
    Trace.Destroy("BP_StinkBomb_C_2", "BP_StinkBomb_C", {1.0f, 2.0f, 3.0f}, "lifespan");
    // BeginProperty stops after the value key, so exactly one value has to be written before
    // EndProperty; any JSON type will do, here a bool.
    Trace.BeginProperty("P1", "SeesPlayer").Bool(true);
    Trace.EndProperty();
    ASSERT_TRUE(Trace.Commit(Error)) << Error;
    EXPECT_EQ(ReadText(Path),
              "{\"frame\":0,\"t\":0,\"type\":\"header\",\"version\":2}\n"
              "{\"frame\":0,\"t\":0,\"type\":\"message\",\"actor\":\"TibbetGameMode_1\",\"text\":\"Using "
              "TibbetGameMode\",\"key\":-1,\"seconds\":5,"
              "\"color\":[255,0,255,255]}\n"
              "{\"frame\":0,\"t\":0,\"type\":\"message\",\"actor\":null,\"text\":\"nobody's\",\"key\":-1,"
              "\"seconds\":0,\"color\":[0,0,0,255]}\n"
              "{\"frame\":0,\"t\":0,\"type\":\"state\",\"actor\":\"P1\",\"from\":null,\"to\":\"Wander\"}\n"
              "{\"frame\":2,\"t\":0.016666668,\"type\":\"sample\",\"actor\":\"P1\",\"location\":[1,2,3],"
              "\"velocity\":[4,0,0],\"yaw\":-90.5}\n"
              "{\"frame\":2,\"t\":0.016666668,\"type\":\"destroy\",\"actor\":\"BP_StinkBomb_C_1\",\"class\":"
              "\"BP_StinkBomb_C\",\"location\":[1,2,3],\"reason\":\"hit\",\"hit\":\"P1\",\"hitKind\":"
              "\"principal\"}\n"
              "{\"frame\":2,\"t\":0.016666668,\"type\":\"destroy\",\"actor\":\"BP_StinkBomb_C_2\",\"class\":"
              "\"BP_StinkBomb_C\",\"location\":[1,2,3],\"reason\":\"lifespan\"}\n"
              "{\"frame\":2,\"t\":0.016666668,\"type\":\"property\",\"actor\":\"P1\",\"name\":\"SeesPlayer\","
              "\"value\":true}\n");
}
TEST(TraceWriter, WritesAPropertyEventFromMembersMadeBeforeAsItWouldKeyByKey)
{
    struct FCase
    {
        const char* Actor;
        const char* Name;
        float Value;
    };
    // Names JSON must escape, empty ones, long ones, and a value that is not finite (the event is
    // refused and says whose it was).
    const FCase Cases[] = {
        {"P1", "SeesPlayer", 1.5f},
        {"P \"2\"\n", "Back\\slash", -0.0f},
        {"", "", 3.0f},
        {"BP_Principal_C_12", "PrincipalWalkSpeed", 250.0f},
        {"P3", "MaxSpeed", std::numeric_limits<float>::infinity()},
    };
    // The reference text, made with FJsonLine alone. The infinite value adds nothing to it, so
    // four of the five cases give a line.
    std::string Expected;
    for (const FCase& Case : Cases)
    {
        if (std::isfinite(Case.Value))
        {
            FJsonLine Line;
            Line.Begin();
            Line.Key("frame").Integer(3).Key("t").Number(0.05f).Key("type").String("property");
            Line.Key("actor")
                .String(Case.Actor)
                .Key("name")
                .String(Case.Name)
                .Key("value")
                .Number(Case.Value);
            Line.End();
            Expected += Line.Text();
        }
    }
    // Both ways of starting a property event run over all cases, each with a fresh writer and
    // stream, so that neither run can lean on what the other left behind.
    for (const bool bMembersMadeBefore : {false, true})
    {
        std::ostringstream Written;
        FTraceWriter Trace;
        Trace.OpenStream(Written);
        for (const FCase& Case : Cases)
        {
            Trace.SetFrame(3, 0.05f);
            // The members made before hold actor and name, yet BeginPropertyAs is given the actor
            // again. The refused event of P3 must be named alike in both runs, whichever way the
            // line was begun.
            FJsonLine& Line = bMembersMadeBefore
                                  ? Trace.BeginPropertyAs(
                                        FTraceWriter::MakePropertyMembers(Case.Actor, Case.Name), Case.Actor)
                                  : Trace.BeginProperty(Case.Actor, Case.Name);
            Line.Number(Case.Value);
            Trace.EndProperty();
        }
        // The stream holds the four finite events and no part of the fifth. P3 comes last in the
        // table, so this does not show what happens to events after a refusal.
        EXPECT_EQ(Written.str(), Expected) << "members made before: " << bMembersMadeBefore;
        EXPECT_EQ(Trace.GetRefusedEvent(), "property event of P3 at frame 3");
    }
    // The comparisons above would pass if FJsonLine and the writer were wrong in the same way.
    // Spelling out the first line, up to and including its newline, ties the reference to literal
    // text.
    EXPECT_EQ(Expected.substr(0, Expected.find('\n') + 1),
              "{\"frame\":3,\"t\":0.05,\"type\":\"property\",\"actor\":\"P1\",\"name\":\"SeesPlayer\","
              "\"value\":1.5}\n");
}

/// A message event built key by key, as any other event is: what the writer's message lines must equal.
std::string MessageLineByKeys(int64 Frame, float Time, std::string_view Actor,
                              const FOnScreenMessage& Message, int64 Slot)
{
    FJsonLine Line;
    Line.Begin();
    Line.Key("frame").Integer(Frame).Key("t").Number(Time).Key("type").String("message");
    // An empty actor becomes null here, as the writer must make it, so test cases use "" for a
    // message that belongs to nobody.
    Line.Key("actor").StringOrNull(Actor).Key("text").String(Message.Text.View());
    Line.Key("key").Integer(Message.Key).Key("seconds").Number(Message.TimeToDisplay);
    const FColor& C = Message.DisplayColor;
    Line.Key("color").BeginArray().Integer(C.R).Integer(C.G).Integer(C.B).Integer(C.A).EndArray();
    // Slot 0 is a real slot and is written; a negative one, such as -1, leaves the key out
    // entirely.
    if (Slot >= 0)
    {
        Line.Key("slot").Integer(Slot);
    }
    Line.End();
    return Line.Text();
}

/// One writer to a file and one to a stream, both open: what the two hold must be the same bytes.
class TraceToFileAndStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stream is opened before the assertion, but a failed Open still keeps the test body
        // from running, because a fatal failure in SetUp skips it.
        ToStream.OpenStream(Stream);
        ASSERT_TRUE(ToFile.Open(Path, Error)) << Error;
    }

    // The order of these members matters. Path is initialised from Dir and so must follow it, and
    // since members are destroyed in reverse, Dir outlives ToFile and Stream outlives ToStream,
    // which writes to it.
    FTempDir Dir;
    const std::string Path = Dir.File("trace.jsonl");
    FTraceWriter ToFile;
    std::ostringstream Stream;
    FTraceWriter ToStream;
    std::string Error;
};

TEST_F(TraceToFileAndStream, WritesMessagesAsEveryOtherEventIsWrittenToAFileAndToAStream)
{
    // These two strings stand before the table because a case's Actor is only a view into
    // LongName. The quote at the very end of LongText checks that escaping reaches the last of its
    // 70001 characters.
    const std::string LongName(300, 'n');
    const std::string LongText = std::string(70000, 't') + "\"";
    // More kinds of key, seconds and colour than the writer keeps at once, coming back after others.
    const struct
    {
        int64 Frame;
        float Time;
        std::string_view Actor;
        FOnScreenMessage Message;
        int64 Slot;
    } Cases[] = {
        {0, 0.0f, "TibbetGameMode_1", {-1, 5.0f, FColor::Magenta, "Using TibbetGameMode", 0.0f}, -1},
        {1, 0.0f, "P1", {-1, 0.0f, FColor::Red, "In Wander State", 0.0f}, -1},
        {1, 0.0f, "P1", {-1, 0.0f, FColor::Black, "0.000000, 1.000000, 0.000000", 0.0f}, -1},
        {1, 0.0f, "", {-1, 0.0f, FColor::Black, "nobody's", 0.0f}, 0},
        {2, 1.0f / 60.0f, "P \"2\"\n", {7, 0.25f, FColor::Green, "tab\there \x01 \"q\" \\", 0.0f}, 3},
        {2, 1.0f / 60.0f, "P1", {7, 0.25f, FColor::Blue, "", 0.0f}, -1},
        {2, 1.0f / 60.0f, "P1", {-1, -0.0f, FColor::Black, "-0 seconds", 0.0f}, -1},
        {3, 0.033333335f, "P1", {8, 0.25f, FColor::Green, "another key", 0.0f}, 12},
        {3, 0.033333335f, "P1", {-1, 0.0f, FColor::Red, "In Wander State", 0.0f}, -1},
        {3, 0.033333335f, "P1", {-1, 1e-7f, FColor(1, 2, 3, 4), "caf\xc3\xa9", 0.0f}, -1},
        {9007199254740993,
         1e30f,
         "TibbetGameMode_1",
         {-1, 5.0f, FColor::Magenta, "Using TibbetGameMode", 0.0f},
         -1},
        {9007199254740993, 1e30f, "P1", {-1, 0.0f, FColor::Black, "0.000000, 1.000000, 0.000000", 0.0f}, -1},
        // Longer names and texts than the short records hold.
        {9, 0.5f, std::string_view(LongName), {-1, 0.0f, FColor::Red, "from a long name", 0.0f}, -1},
        {9, 0.5f, "P1", {-1, 0.0f, FColor::Red, FString(LongText), 0.0f}, -1},
        {9, 0.5f, "P1", {-1, 0.0f, FColor::Red, "In Wander State", 0.0f}, -1},
    };
    std::string Expected;
    for (const auto& Case : Cases)
    {
        // Both writers get the same calls in the same order, so any difference between file and
        // stream comes from the way they are written and not from the input.
        for (FTraceWriter* Trace : {&ToFile, &ToStream})
        {
            Trace->SetFrame(Case.Frame, Case.Time);
            Trace->Message(Case.Actor, Case.Message, Case.Slot);
        }
        Expected += MessageLineByKeys(Case.Frame, Case.Time, Case.Actor, Case.Message, Case.Slot);
        // Each line goes out whole at once on a stream.
        EXPECT_EQ(Stream.str(), Expected);
    }
    // The file is compared once, after Commit, whereas the stream could be checked after every
    // case above.
    ASSERT_TRUE(ToFile.Commit(Error)) << Error;
    EXPECT_EQ(ReadText(Path), Expected);
    // Expected was itself made by FJsonLine, so the lines are now parsed and compared with the
    // input. Splitting at newlines works because a newline inside a name or text is escaped: the
    // actor P "2" with its line break still takes one line.
    std::istringstream Lines(Expected);
    std::string LineText;
    for (const auto& Case : Cases)
    {
        ASSERT_TRUE(std::getline(Lines, LineText));
        const nlohmann::json Event = nlohmann::json::parse(LineText);
        EXPECT_EQ(Event["text"].get<std::string>(), Case.Message.Text.ToStd());
        // A null actor is turned back into the empty string the case was given, since asking for a
        // string from a JSON null would throw.
        EXPECT_EQ(Event["actor"].is_null() ? std::string() : Event["actor"].get<std::string>(), Case.Actor);
        EXPECT_EQ(Event["key"].get<int>(), Case.Message.Key);
        // The case with -0.0f passes although its sign is not written, because 0 and -0.0f compare
        // equal.
        EXPECT_EQ(Event["seconds"].get<float>(), Case.Message.TimeToDisplay);
        // Index 2 is blue, the array being red, green, blue, alpha: FColor(1, 2, 3, 4) gives 3.
        EXPECT_EQ(Event["color"][2].get<int>(), Case.Message.DisplayColor.B);
        EXPECT_EQ(Event.contains("slot"), Case.Slot >= 0);
    }
}

TEST_F(TraceToFileAndStream, WritesAFrameMessageAsTheMessageOfItsText)
{
    const std::string LongName(300, 'n');
    const std::string LongText = std::string(70000, 't') + "\"";
    const FColor Grey(128, 128, 128, 255);
    const struct
    {
        std::string_view Actor;
        // Either a format with its numbers still apart or a finished text. std::visit below picks
        // the FrameMessage overload for the one held, and both must give the line of the finished
        // text.
        std::variant<FFixedFormat, FString> Text;
        int32 Key;
        FColor Color;
    } Cases[] = {
        {"P1", FFixedFormat("%f, %f, %f", {0.0f, 1.0f, -0.0f}), -1, FColor::Black},
        {"P1", FFixedFormat("%f seconds left to idle", {1.9833333f}), -1, FColor::Black},
        {"P1", FString("In Wander State"), -1, FColor::Red},
        // A style not given before, and numbers of every size.
        {"P2", FFixedFormat("100%% at %f, %f", {3.4e38f, 1e-7f}), 4, Grey},
        {"P2",
         FFixedFormat("%f %f %f", {-3.4e38f, std::numeric_limits<float>::quiet_NaN(),
                                   -std::numeric_limits<float>::infinity()}),
         -1, FColor::Black},
        // Characters the line escapes around the numbers, and more numbers than were given.
        {"P\"3", FFixedFormat("\"%f\"\\\t%f\n", {2.5f}), -1, FColor::Black},
        {"P1", FFixedFormat("%f, %f, %f", {0.25f, -1.0f, 1e9f}), -1, FColor::Black},
        // Too long a name or text for a short record, and no actor: each goes as its text.
        {std::string_view(LongName), FFixedFormat("%f", {-7.5f}), -1, FColor::Black},
        {std::string_view(LongName), FString("from a long name"), -1, FColor::Red},
        {"P1", FString(LongText), -1, FColor::Red},
        {"", FFixedFormat("no numbers", {}), -1, FColor::Black},
        {"", FString("\"quoted\""), 4, Grey},
    };
    std::string Expected;
    for (const auto& Case : Cases)
    {
        for (FTraceWriter* Trace : {&ToFile, &ToStream})
        {
            Trace->SetFrame(4, 0.05f);
            std::visit([&](const auto& Text) { Trace->FrameMessage(Case.Actor, Case.Key, Case.Color, Text); },
                       Case.Text);
        }
        // The reference needs the finished text, so a format is turned into one here, while the
        // writers above were given its parts.
        const FString Text = std::holds_alternative<FString>(Case.Text)
                                 ? std::get<FString>(Case.Text)
                                 : std::get<FFixedFormat>(Case.Text).ToString();
        // FrameMessage takes neither seconds nor a slot, so its line must be that of a message
        // with 0 seconds and no slot key.
        Expected += MessageLineByKeys(4, 0.05f, Case.Actor, {Case.Key, 0.0f, Case.Color, Text, 0.0f}, -1);
        EXPECT_EQ(Stream.str(), Expected);
    }
    ASSERT_TRUE(ToFile.Commit(Error)) << Error;
    EXPECT_EQ(ReadText(Path), Expected);
}

TEST_F(TraceToFileAndStream, WritesFrameTextsThatComeBackAndMoreTextsThanItNumbers)
{
    // Texts that come back, among more different ones than the writer keeps at once (256), and texts
    // that come back after those: every line as the text's own.
    std::vector<std::string> Texts;
    // The loop adds 900 texts. Index runs over 43 multiples of 7 below 300, which leaves 257
    // different "text N" entries, already one more than the 256 kept at once. Five quoted texts
    // and the two state texts bring the different ones to 264.
    for (int Index = 0; Index < 300; ++Index)
    {
        Texts.push_back("In Wander State");
        Texts.push_back(Index % 7 == 0 ? "In Chase State" : "text " + std::to_string(Index));
        Texts.push_back(Index % 2 == 0 ? "\"quoted\" \\ " + std::to_string(Index % 5) : "In Wander State");
    }
    // Texts of one length apart in one character, first, middle or last, right after each other.
    for (const char* Text :
         {"In Wander State", "In Wander Stxte", "In Wander State", "In Wandxr State", "xn Wander State",
          "In Wander State!", "In Wander State?", "12345678", "12345679"})
    {
        Texts.push_back(Text);
    }
    // Texts from the start and the end of the loop return after all the others. None of 3, 4 and
    // 299 is a multiple of 7, so each was really added before.
    Texts.push_back("text 3");
    Texts.push_back("text 4");
    Texts.push_back("text 299");
    Texts.push_back(std::string(300, 'l'));
    Texts.push_back("");
    std::string Expected;
    int64 Frame = 1;
    for (size_t Index = 0; Index < Texts.size(); ++Index)
    {
        // Actors repeat every 3 messages and colours every 4, so over 12 messages each actor
        // appears in both colours. The same text thereby returns under changing actors and
        // colours, and must not bring an earlier line's with it.
        const std::string Actor = "P" + std::to_string(Index % 3);
        const FColor Color = Index % 4 == 0 ? FColor::Red : FColor::Black;
        for (FTraceWriter* Trace : {&ToFile, &ToStream})
        {
            Trace->SetFrame(Frame, 0.5f);
            Trace->FrameMessage(Actor, -1, Color, FString(Texts[Index]));
        }
        Expected += MessageLineByKeys(Frame, 0.5f, Actor, {-1, 0.0f, Color, FString(Texts[Index]), 0.0f}, -1);
        // The frame moves on after every third message: indexes 0 to 2 share frame 1, 3 to 5 share
        // frame 2. Returning texts are thus met both within a frame and across frames.
        Frame += Index % 3 == 2 ? 1 : 0;
    }
    EXPECT_EQ(Stream.str(), Expected);
    ASSERT_TRUE(ToFile.Commit(Error)) << Error;
    EXPECT_EQ(ReadText(Path), Expected);
}

TEST_F(TraceToFileAndStream, WritesAFormatsNumbersThatComeBackAsTheirOwnText)
{
    // Numbers that come back among more than the line maker keeps the texts of (4 a format), numbers
    // apart only in their last place, by their sign (0 and -0) or by how many were given, and two
    // formats in turn: every line as the message's own text.
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // The three-number format sees seven different sets, against four kept. {0, 1, 0} returns
    // after one other set and again after six. A lookup comparing floats with == would go wrong
    // both ways: 0 equals -0, so one could get the other's text, and NaN never equals itself, so
    // it would never be found.
    const struct
    {
        const char* Format;
        std::vector<float> Numbers;
    } Cases[] = {
        {"%f, %f, %f", {0.0f, 1.0f, 0.0f}},  {"%f, %f, %f", {0.0f, 0.0f, 0.0f}},
        {"%f, %f, %f", {0.0f, 1.0f, 0.0f}},  {"%f seconds left", {1.5f}},
        {"%f, %f, %f", {0.0f, 1.0f, -0.0f}}, {"%f, %f, %f", {0.0f, 1.0f, 1e-7f}},
        {"%f, %f, %f", {0.0f, 1.0f}},        {"%f, %f, %f", {-0.0f, 1.0f, 0.0f}},
        {"%f seconds left", {1.5f}},         {"%f, %f, %f", {NaN, 1.0f, 0.0f}},
        {"%f, %f, %f", {0.0f, 0.0f, 0.0f}},  {"%f, %f, %f", {0.0f, 1.0f, 0.0f}},
        {"%f seconds left", {1.25f}},        {"%f, %f, %f", {0.0f, 1.0f, -0.0f}},
        {"%f, %f, %f", {0.0f, 1.0f}},        {"%f seconds left", {1.5f}},
    };
    std::string Expected;
    for (const auto& Case : Cases)
    {
        FFixedFormat Text(Case.Format, {});
        // The numbers come from a vector, so they are copied into the format by hand. std::copy
        // does not check for room: a new case must not hold more numbers than Text.Numbers does.
        std::copy(Case.Numbers.begin(), Case.Numbers.end(), Text.Numbers);
        // Count has to be set along with the numbers, because {0, 1} given to three places must
        // not pass for {0, 1, 0}.
        Text.Count = static_cast<int32>(Case.Numbers.size());
        for (FTraceWriter* Trace : {&ToFile, &ToStream})
        {
            Trace->SetFrame(7, 0.1f);
            Trace->FrameMessage("P1", -1, FColor::Black, Text);
        }
        Expected += MessageLineByKeys(7, 0.1f, "P1", {-1, 0.0f, FColor::Black, Text.ToString(), 0.0f}, -1);
    }
    EXPECT_EQ(Stream.str(), Expected);
    ASSERT_TRUE(ToFile.Commit(Error)) << Error;
    EXPECT_EQ(ReadText(Path), Expected);
}

TEST_F(TraceToFileAndStream, WritesAPostersFrameMessagesUnderTheNameItsNumberStandsFor)
{
    // Posters by number, each name given once: numbers in any order and far apart, number 0 (no name:
    // null), a name too long for a short record and one the line escapes, names that differ in their
    // last character, a text too long for a number, texts of one length apart in one character and
    // styles apart in their colour alone right after each other, and more styles than the writer
    // numbers, after which the messages go with their texts.
    const std::string LongName(300, 'n');
    const std::string LongText(70000, 't');
    // One call to FrameMessage with a numbered poster. The poster's name may be a view, as with
    // LongName, so the string behind it has to live until the last message is written.
    struct FPostedMessage
    {
        FTracePoster Poster;
        std::variant<FFixedFormat, FString> Text;
        int32 Key;
        FColor Color = FColor::Black;
    };
    // A number must keep the name it first came with: each return of 1 says P1 again. FColor(0, 0,
    // 0, 254) differs from black in alpha alone, so a style compared by red, green and blue would
    // be taken for the wrong one.
    std::vector<FPostedMessage> Messages = {
        {{1, "P1"}, FString("In Wander State"), -1},
        {{1, "P1"}, FFixedFormat("%f, %f, %f", {0.0f, 1.0f, -0.0f}), -1},
        {{2, "P2"}, FString("In Wander State"), -1},
        {{2, "P2"}, FFixedFormat("%f seconds left to idle", {1.5f}), -1},
        {{100000, "far"}, FString("In Chase State"), -1},
        {{0, ""}, FFixedFormat("%f", {2.0f}), -1},
        {{3, std::string_view(LongName)}, FString("In Wander State"), -1},
        {{3, std::string_view(LongName)}, FFixedFormat("%f", {-7.5f}), -1},
        {{4, "P \"4\"\n"}, FString("In Wander State"), -1},
        {{5, "P10"}, FString("short"), -1},
        {{6, "P11"}, FString("short"), -1},
        {{1, "P1"}, FString(LongText), -1},
        {{100000, "far"}, FFixedFormat("%f, %f, %f", {0.0f, 1.0f, -0.0f}), -1},
        {{0, ""}, FString("nobody's"), -1},
        {{2, "P2"}, FFixedFormat("%f, %f, %f", {0.0f, 1.0f, -0.0f}), -1},
        {{1, "P1"}, FString("In Wander State"), -1},
        {{1, "P1"}, FString("In Wander Stxte"), -1},
        {{1, "P1"}, FString("xn Wander State"), -1},
        {{1, "P1"}, FString("In Wandxr State"), -1},
        {{1, "P1"}, FString("12345678"), -1},
        {{1, "P1"}, FString("12345679"), -1},
        {{1, "P1"}, FString("12345679"), -1, FColor::Red},
        {{1, "P1"}, FString("12345679"), -1, FColor(0, 0, 0, 254)},
        {{1, "P1"}, FFixedFormat("%f", {2.0f}), -1, FColor::Red},
        {{1, "P1"}, FFixedFormat("%f", {2.0f}), -1},
        {{1, "P1"}, FFixedFormat("%f", {2.0f}), 5},
    };
    const std::string_view Names[] = {"P7", "P8", "P9"};
    // Each key makes a style of its own, so these are 300 styles. Number and name are picked by
    // the same remainder and stay paired: key 4 gives number 8 and P8. Even keys post a text and
    // odd ones a format, so both kinds are met before and after the numbering runs out.
    for (int32 Key = 0; Key < 300; ++Key)
    {
        const FTracePoster Poster{static_cast<uint32>(7 + Key % 3), Names[Key % 3]};
        if (Key % 2 == 0)
        {
            Messages.push_back({Poster, FString("In Wander State"), Key});
        }
        else
        {
            Messages.push_back({Poster, FFixedFormat("%f", {static_cast<float>(Key)}), Key});
        }
    }
    std::string Expected;
    for (const FPostedMessage& Posted : Messages)
    {
        for (FTraceWriter* Trace : {&ToFile, &ToStream})
        {
            Trace->SetFrame(4, 0.05f);
            std::visit([&](const auto& Made)
                       { Trace->FrameMessage(Posted.Poster, Posted.Key, Posted.Color, Made); },
                       Posted.Text);
        }
        const FString Made = std::holds_alternative<FString>(Posted.Text)
                                 ? std::get<FString>(Posted.Text)
                                 : std::get<FFixedFormat>(Posted.Text).ToString();
        // The line shows the poster's name and never its number; number 0, with its empty name,
        // comes out as a null actor.
        Expected +=
            MessageLineByKeys(4, 0.05f, Posted.Poster.Name, {Posted.Key, 0.0f, Posted.Color, Made, 0.0f}, -1);
        EXPECT_EQ(Stream.str(), Expected);
    }
    ASSERT_TRUE(ToFile.Commit(Error)) << Error;
    EXPECT_EQ(ReadText(Path), Expected);
}

TEST(TraceWriter, RefusesAMessageWhoseSecondsOrFrameTimeAreNotFinite)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Infinity = std::numeric_limits<float>::infinity();
    // The first two cases spoil the frame time and the last two the message's seconds. Both are
    // written as JSON numbers, so either is enough to refuse the event.
    const struct
    {
        float Time;
        float Seconds;
    } Cases[] = {{NaN, 0.0f}, {Infinity, 5.0f}, {0.5f, NaN}, {0.5f, -Infinity}};
    for (const auto& Case : Cases)
    {
        FTempDir Dir;
        const std::string Path = Dir.File("trace.jsonl");
        FTraceWriter Trace;
        std::string Error;
        ASSERT_TRUE(Trace.Open(Path, Error)) << Error;
        Trace.SetFrame(4, 0.5f);
        // A valid message goes first, so the refusal has to name the second one, P2 at frame 5,
        // and has to drop this one as well.
        Trace.Message("P1", {-1, 0.0f, FColor::Red, "fine", 0.0f});
        Trace.SetFrame(5, Case.Time);
        Trace.Message("P2", {-1, Case.Seconds, FColor::Red, "not fine", 0.0f});
        EXPECT_EQ(Trace.GetRefusedEvent(), "message event of P2 at frame 5");
        EXPECT_FALSE(Trace.Commit(Error));
        // There was no earlier trace at the path, so after the failed commit the directory must be
        // empty.
        EXPECT_EQ(Dir.List(), std::vector<std::string>{});
    }
}
TEST_F(TraceToFileAndStream, AFileHoldsWhatAStreamIsWrittenAsItGoesOverManyBatches)
{
    // Megabytes of events, in every kind, the file's made and written beside the writer in batches, the
    // stream's at once: the same bytes in the same order.
    for (FTraceWriter* Trace : {&ToFile, &ToStream})
    {
        Trace->SetFrame(0, 0.0f);
        // A single event of three million characters, far larger than any of those that follow,
        // has to go through the batches in one piece.
        Trace->BeginHeader().Key("level").String(std::string(3000000, 'h'));
        Trace->EndHeader();
        for (int64 Frame = 1; Frame <= 3000; ++Frame)
        {
            Trace->SetFrame(Frame, static_cast<float>(Frame - 1) / 60.0f);
            for (int32 Principal = 0; Principal < 20; ++Principal)
            {
                // Name and the printed text below die at the end of each turn, while the file's
                // lines may be made later. What the writer records must therefore not point into
                // them.
                const std::string Name = "P" + std::to_string(Principal);
                Trace->Message(Name, {-1, 0.0f, FColor::Red, "In Wander State", 0.0f});
                // The 20 principals share one text a frame and the next frame brings another:
                // frame 1500 starts with 1.500000. Principals 0, 3, 6 and so on get a slot, the
                // others none.
                Trace->Message(Name,
                               {-1, 0.0f, FColor::Black,
                                FString::Printf("%f, 1.000000, 0.000000", Frame * 0.001f), 0.0f},
                               Principal % 3 == 0 ? Principal : -1);
            }
            // This happens at frames 700, 1400, 2100 and 2800, between whole events. The split
            // must not show in the file.
            if (Frame % 700 == 0)
            {
                // A batch handed over before it is full, as the end of play hands the last one.
                Trace->HandOverRecorded();
            }
            if (Frame % 15 == 0)
            {
                Trace->Sample("P1", {1.0f * Frame, 2.0f, 3.0f}, {4.0f, 0.0f, 0.0f}, -90.5f);
                Trace->State("P1", "Wander", "Chase");
                Trace->BeginProperty("P1", "SeesPlayer").Bool(Frame % 2 == 0);
                Trace->EndProperty();
            }
        }
    }
    ASSERT_TRUE(ToFile.Commit(Error)) << Error;
    ASSERT_TRUE(ToStream.Commit(Error)) << Error;
    const std::string Written = ReadText(Path);
    // 10u << 20 is 10485760 bytes. The check guards the test itself: with much less output there
    // might be too few batches to prove anything.
    EXPECT_GT(Written.size(), 10u << 20);
    // EXPECT_EQ would print both texts on a failure, megabytes of them, so only the result of the
    // comparison is given.
    EXPECT_TRUE(Written == Stream.str()) << "the file differs from the stream";
    // The last event of all starts here. Frame 3000 is a multiple of 15, so it ends with a
    // property event, and it is even, so the value is true. Finding that event shows the end of
    // the trace was not cut off.
    const size_t LastFrame = Written.rfind("{\"frame\":3000,");
    ASSERT_NE(LastFrame, std::string::npos);
    EXPECT_NE(Written.find("\"type\":\"property\",\"actor\":\"P1\",\"name\":\"SeesPlayer\",\"value\":true}\n",
                           LastFrame),
              std::string::npos);
}
TEST(TraceWriter, WritesMessagesOfMoreKindsThanItNumbersAndStartsAfreshInAFileOpenedAgain)
{
    FTempDir Dir;
    const std::string First = Dir.File("first.jsonl");
    const std::string Second = Dir.File("second.jsonl");
    FTraceWriter Trace;
    std::string Error;
    ASSERT_TRUE(Trace.Open(First, Error)) << Error;
    Trace.SetFrame(1, 0.0f);
    Trace.Message("P1", {-1, 0.0f, FColor::Red, "dropped", 0.0f});
    // The names of posters by number go with the dropped events too.
    Trace.FrameMessage(FTracePoster{1, "P1"}, -1, FColor::Red, FString("dropped"));
    Trace.FrameMessage(FTracePoster{1, "P1"}, -1, FColor::Black, FFixedFormat("%f", {1.0f}));
    // Discard drops the first trace without a file, and the same writer is then opened again.
    // Anything it remembers about texts, styles or poster 1 belongs to the dropped events and must
    // not be relied on in the next file.
    Trace.Discard();
    ASSERT_TRUE(Trace.Open(Second, Error)) << Error;
    std::string Expected;
    Trace.SetFrame(2, 1.0f / 60.0f);
    // Same poster, colour and format as before the discard. A writer that still took them as
    // already given would leave the second file without the name P1.
    Trace.FrameMessage(FTracePoster{1, "P1"}, -1, FColor::Red, FString("kept"));
    Trace.FrameMessage(FTracePoster{1, "P1"}, -1, FColor::Black, FFixedFormat("%f", {1.0f}));
    Expected += MessageLineByKeys(2, 1.0f / 60.0f, "P1", {-1, 0.0f, FColor::Red, "kept", 0.0f}, -1);
    Expected += MessageLineByKeys(2, 1.0f / 60.0f, "P1", {-1, 0.0f, FColor::Black, "1.000000", 0.0f}, -1);
    for (int32 Key = 0; Key < 600; ++Key)
    {
        // Keys run from 0 to 299 twice, so 300 kinds of message each return after all the others.
        // The text does not repeat: key 0 comes with "key 0" and later with "key 300".
        const FOnScreenMessage Message{Key % 300, 0.0f, FColor::Black, "key " + std::to_string(Key), 0.0f};
        Trace.SetFrame(2, 1.0f / 60.0f);
        Trace.Message("P2", Message);
        Expected += MessageLineByKeys(2, 1.0f / 60.0f, "P2", Message, -1);
    }
    ASSERT_TRUE(Trace.Commit(Error)) << Error;
    EXPECT_EQ(ReadText(Second), Expected);
    // The discarded trace must leave neither first.jsonl nor a temporary file.
    EXPECT_EQ(Dir.List(), std::vector<std::string>{"second.jsonl"});
}
} // namespace
