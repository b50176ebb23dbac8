#include "sim/play/TraceWriter.h"

#include "tests/sim/SkarnetProcess.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace
{
TEST(JsonLine, KeepsKeysInOrderAndFloatsInTheirShortestExactForm)
{
    FJsonLine Line;
    Line.Begin();
    Line.Key("frame").Integer(3).Key("t").Number(0.1f).Key("v").Vector({1.0f, -0.0f, 1e20f});
    Line.Key("s").String("say \"hi\"\n\x01").Key("n").Null().Key("b").Bool(true);
    Line.End();
    EXPECT_TRUE(Line.IsFinite());
    EXPECT_EQ(Line.Text(), "{\"frame\":3,\"t\":0.1,\"v\":[1,0,1e+20],\"s\":\"say "
                           "\\\"hi\\\"\\n\\u0001\",\"n\":null,\"b\":true}\n");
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
        std::string Out = "[";
        AppendJsonString(Out, Case.Text);
        EXPECT_EQ(Out, std::string("[") + Case.Written);
        EXPECT_EQ(nlohmann::json::parse(Out.substr(1)).get<std::string>(), Case.Text);
    }
}

TEST(JsonLine, WritesIntegersWhole)
{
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

TEST(TraceWriter, RefusesAnEventWithANumberThatIsNotFiniteAndWritesNothing)
{
    const float NotFinite[] = {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (const float Bad : NotFinite)
    {
        FTempDir Dir;
        const std::string Path = Dir.File("trace.jsonl");
        WriteText(Path, "good\n");
        FTraceWriter Trace;
        std::string Error;
        ASSERT_TRUE(Trace.Open(Path, Error)) << Error;
        Trace.SetFrame(7, 0.1f);
        Trace.Sample("P1", {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, 90.0f);
        Trace.Sample("P2", {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, Bad);
        EXPECT_EQ(Trace.GetRefusedEvent(), "sample event of P2 at frame 7");
        EXPECT_FALSE(Trace.Commit(Error));
        EXPECT_EQ(ReadText(Path), "good\n");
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
    Trace.BeginHeader().Key("version").Integer(2);
    Trace.EndHeader();
    Trace.Message("TibbetGameMode_1", {-1, 5.0f, FColor::Magenta, "Using TibbetGameMode", 0.0f});
    Trace.Message("", {-1, 0.0f, FColor::Black, "nobody's", 0.0f});
    Trace.State("P1", "", "Wander");
    Trace.SetFrame(2, 1.0f / 60.0f);
    Trace.Sample("P1", {1.0f, 2.0f, 3.0f}, {4.0f, 0.0f, 0.0f}, -90.5f);
    Trace.Destroy("BP_StinkBomb_C_1", "BP_StinkBomb_C", {1.0f, 2.0f, 3.0f}, "hit", "P1", "principal");
    Trace.Destroy("BP_StinkBomb_C_2", "BP_StinkBomb_C", {1.0f, 2.0f, 3.0f}, "lifespan");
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
} // namespace
