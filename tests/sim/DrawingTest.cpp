// The top-down drawing of `skarnet play --svg`: what stands in the way is drawn as an obstacle however
// wide it is, and the legend explains what the drawing shows, with a scale bar.

#include "tests/sim/SkarnetProcess.h"

#include "sim/play/DrawingLegend.h"
#include "sim/play/SvgText.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <regex>

namespace
{
// FillOf captures six lowercase hex digits and the test compares strings, so both colours must be
// spelled exactly in that form.
constexpr const char* ObstacleFill = "#5d6d7e";
constexpr const char* FloorFill = "#f4f1e8";

struct FBoxCase
{
    // Serves as the actor's name in the level and as the title looked up in the drawing. It goes
    // unescaped into JSON and into a regular expression, so it must be plain letters.
    const char* Name;
    /// Centre and half extents. [cm]
    float Z;
    // The box's top is at Z + ExtentZ: 15 + 15 = 30 cm for "Step", -10 + 10 = 0 for "Slab".
    float ExtentX, ExtentY, ExtentZ;
    bool bObstacle;
};

/// The fill of the box drawn with Title, or "" when there is none.
std::string FillOf(const std::string& Svg, const std::string& Title)
{
    // The match holds iterators into Svg, not copies, so the group is turned into a string before
    // returning.
    std::smatch Match;
    // `[^>]*` cannot leave the tag, so the fill belongs to the very rectangle whose title follows
    // it directly.
    const std::regex Box("<rect [^>]*fill=\"(#[0-9a-f]{6})\"[^>]*><title>" + Title + "</title>");
    return std::regex_search(Svg, Match, Box) ? Match[1].str() : "";
}

TEST(Drawing, WhatRisesAboveAStepIsAnObstacleHoweverWideItIs)
{
    // The highest top drawn as floor is 30 cm and the lowest drawn as an obstacle is 100 cm; the
    // cases leave the limit between them open.
    const FBoxCase Cases[] = {
        {"Pillar", 150, 200, 200, 150, true}, // 400 x 400 x 300: lower than it is wide
        {"Wall", 150, 800, 20, 150, true},
        {"Platform", 50, 500, 500, 50, true}, // a metre up: nobody walks onto it
        {"Slab", -10, 1500, 1500, 10, false}, // the floor itself
        {"Step", 15, 300, 300, 15, false},    // 30 cm: stepped onto
        {"Tower", 500, 50, 50, 500, true},
    };
    for (const FBoxCase& Case : Cases)
    {
        // Each case gets its own directory, so a drawing left by an earlier case cannot be read
        // for this one.
        FTempDir Dir;
        // Doubled braces are literal JSON braces to fmt; the single pairs take the name, the
        // height and the three half extents.
        WriteText(Dir.File("level.json"),
                  fmt::format(R"({{"actors": [
  {{"name": "Floor", "class": "StaticBox", "location": [0, 0, -10], "properties": {{"BoxExtent": [2000, 2000, 10]}}}},
  {{"name": "{}", "class": "StaticBox", "location": [900, 900, {}], "properties": {{"BoxExtent": [{}, {}, {}]}}}},
  {{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {{"NearbyNodes": ["B"]}}}},
  {{"name": "B", "class": "PathWaypoint", "location": [300, 0, 0], "properties": {{"NearbyNodes": ["A"]}}}}]}})",
                              Case.Name, Case.Z, Case.ExtentX, Case.ExtentY, Case.ExtentZ));
        const FSkarnetRun Run = RunSkarnet(
            {"play", Dir.File("level.json"), "--frames", "1", "--quiet", "--svg", Dir.File("d.svg")});
        ASSERT_EQ(Run.ExitCode, 0) << Case.Name << "\n" << Run.Err;
        const std::string Svg = ReadText(Dir.File("d.svg"));
        // A box that is missing from the drawing gives "", which differs from both fills and so
        // fails either way.
        EXPECT_EQ(FillOf(Svg, Case.Name), Case.bObstacle ? ObstacleFill : FloorFill) << Case.Name;
        EXPECT_EQ(FillOf(Svg, "Floor"), FloorFill) << Case.Name;
    }
}

// Gives the legend's labels in the order they are drawn, or an empty list when there is no closed
// legend group.
std::vector<std::string> LegendTexts(const std::string& Svg)
{
    std::vector<std::string> Texts;
    const size_t Start = Svg.find("<g id=\"legend\"");
    // Searching from npos finds nothing, so a missing legend needs no check of its own before
    // this. The first closing tag ends the slice: a group nested in the legend would cut the list
    // short.
    const size_t End = Svg.find("</g>", Start);
    if (Start == std::string::npos || End == std::string::npos)
    {
        return Texts;
    }
    // The regex iterators point into this string, so it has to be a named copy that outlives the
    // loop.
    const std::string Legend = Svg.substr(Start, End - Start);
    const std::regex Text("<text [^>]*>([^<]*)</text>");
    for (auto It = std::sregex_iterator(Legend.begin(), Legend.end(), Text); It != std::sregex_iterator();
         ++It)
    {
        Texts.push_back((*It)[1].str());
    }
    return Texts;
}

TEST(Drawing, IsTheSameWithOrWithoutATraceToAFileOrToStandardOutput)
{
    // The demo changes a principal's state, stuns one and bursts bombs: every kind of mark.
    FTempDir Dir;
    // No level is named, so this plays the demo; its drawing is the reference for the two runs
    // below.
    const FSkarnetRun Alone = RunSkarnet({"play", "--quiet", "--svg", Dir.File("alone.svg")});
    ASSERT_EQ(Alone.ExitCode, 0) << Alone.Err;
    const std::string Drawing = ReadText(Dir.File("alone.svg"));
    // Without these marks, the equal drawings below would say nothing about how marks are drawn.
    for (const char* Mark : {"state changed", "stunned", "bomb burst"})
    {
        EXPECT_NE(Drawing.find(Mark), std::string::npos) << Mark;
    }
    const FSkarnetRun Traced =
        RunSkarnet({"play", "--quiet", "--svg", Dir.File("traced.svg"), "--trace", Dir.File("t.jsonl")});
    ASSERT_EQ(Traced.ExitCode, 0) << Traced.Err;
    EXPECT_EQ(ReadText(Dir.File("traced.svg")), Drawing) << "with a trace";
    // "-" sends the drawing to standard output. The whole output is compared, so under --quiet
    // nothing else may be printed there.
    const FSkarnetRun Shown = RunSkarnet({"play", "--quiet", "--svg", "-"});
    ASSERT_EQ(Shown.ExitCode, 0) << Shown.Err;
    EXPECT_EQ(Shown.Out, Drawing) << "on standard output";
}

TEST(Drawing, TheLegendExplainsWhatTheDrawingShowsWithAScaleBar)
{
    struct FLegendCase
    {
        // Empty for a run without a level argument.
        const char* Level;
        // The whole legend in order, starting with the scale bar's label; a surplus entry fails
        // the comparison as a missing one does.
        std::vector<std::string> Texts;
    };
    const FLegendCase Cases[] = {
        {"", // the demo: everything
         {"5 m", "floor", "wall or obstacle", "waypoint", "two-way link", "one-way link", "a principal's way",
          "the player's way", "a bomb's flight", "state changed", "stunned", "bomb burst"}},
        {SKARNET_SOURCE_DIR "/tests/drawing/crowded_labels.json", // no bombs, no stun
         {"2 m", "floor", "wall or obstacle", "waypoint", "two-way link", "one-way link", "a principal's way",
          "the player's way", "state changed"}},
    };
    for (const FLegendCase& Case : Cases)
    {
        FTempDir Dir;
        std::vector<std::string> Args = {"play", "--quiet", "--svg", Dir.File("d.svg")};
        // Tests the first character, not the pointer, which is never null here.
        if (*Case.Level)
        {
            // The level goes right after "play", ahead of the options.
            Args.insert(Args.begin() + 1, Case.Level);
        }
        const FSkarnetRun Run = RunSkarnet(Args);
        ASSERT_EQ(Run.ExitCode, 0) << Case.Level << "\n" << Run.Err;
        EXPECT_EQ(LegendTexts(ReadText(Dir.File("d.svg"))), Case.Texts) << Case.Level;
    }
}

TEST(Drawing, TheScaleBarIsARoundLengthAboutAFifthOfTheWidth)
{
    // Width and expected bar, in cm. The bar is 1, 2 or 5 times a power of ten, the largest that
    // does not exceed a fifth of the width: 3900 / 5 = 780 gives 500, and 1000 / 5 = 200 is itself
    // round and stays 200.
    const std::pair<float, float> Cases[] = {{3900.0f, 500.0f}, {1000.0f, 200.0f},    {2400.0f, 200.0f},
                                             {600.0f, 100.0f},  {51000.0f, 10000.0f}, {40.0f, 5.0f}};
    for (const auto& [Width, Length] : Cases)
    {
        EXPECT_EQ(ScaleBarLength(Width), Length) << "a drawing " << Width << " cm wide";
    }
}
TEST(Drawing, EveryTextIsEscapedAndOnlyWhatXmlHolds)
{
    struct FCase
    {
        // A std::string rather than a C string, because one case holds a NUL in its middle.
        std::string Text;
        std::string Written;
    };
    // Markup characters become references, except the apostrophe, which stays. NUL, escape,
    // delete, U+FFFE and U+FFFF each become one U+FFFD. The explicit length 5 keeps the bytes
    // after the NUL.
    const FCase Cases[] = {
        {"W1", "W1"},
        {"<A&\"B'>", "&lt;A&amp;&quot;B'&gt;"},
        {"caf\xC3\xA9 \xE2\x86\x92", "caf\xC3\xA9 \xE2\x86\x92"}, // UTF-8 as it is
        {"tab\tline\n", "tab\tline\n"},
        {std::string("n\0u\x1b\x7f", 5), "n\xEF\xBF\xBDu\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // U+FFFE, U+FFFF
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(SvgEscape(Case.Text), Case.Written) << Case.Text;
    }

    // Names that XML would read as markup, through a whole play.
    FTempDir Dir;
    // In the raw string, the backslash belongs to the JSON, so the first name is `<A&"B'>`. Each
    // waypoint names the other, so both names are also read as references.
    WriteText(Dir.File("level.json"), R"({"actors": [
  {"name": "<A&\"B'>", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["C]]>"]}},
  {"name": "C]]>", "class": "PathWaypoint", "location": [300, 0, 0], "properties": {"NearbyNodes": ["<A&\"B'>"]}}]})");
    const FSkarnetRun Run =
        RunSkarnet({"play", Dir.File("level.json"), "--frames", "1", "--quiet", "--svg", Dir.File("d.svg")});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    const std::string Svg = ReadText(Dir.File("d.svg"));
    EXPECT_NE(Svg.find("<title>&lt;A&amp;&quot;B'&gt;</title>"), std::string::npos) << Svg;
    EXPECT_NE(Svg.find("<title>C]]&gt;</title>"), std::string::npos) << Svg;
    // Every & starts a reference, and every < a tag.
    EXPECT_FALSE(std::regex_search(Svg, std::regex("&(?!(lt|gt|amp|quot);)"))) << Svg;
    // A tag may open with a letter, a slash, a question mark or an exclamation mark; any other
    // character after the bracket means that a name slipped through unescaped.
    EXPECT_FALSE(std::regex_search(Svg, std::regex("<(?![a-z/?!])"))) << Svg;
}
} // namespace
