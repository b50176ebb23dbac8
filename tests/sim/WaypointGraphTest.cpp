/*
 * Checks how a waypoint graph decides that a search has arrived, which goes by place and not by
 * identity. Tables of waypoints are turned into level JSON by MakeLevel, read as a level, and made
 * into an FWaypointGraph with a class resolver for that level. One test searches small graphs in
 * which another waypoint shares the goal's place; the other compares the graph's place index with
 * its exact distance test for every pair of waypoints.
 */
#include "tests/sim/LevelTestSupport.h"

#include "engine/runtime/ContentRegistry.h"
#include "sim/check/WaypointGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>

namespace
{
// The strings are pasted into JSON as they stand: Location is three numbers with commas between
// them, and Links is a list of names, each in its own quotes, or empty for no links.
struct FGraphWaypoint
{
    const char* Name;
    const char* Location;
    const char* Links;
};

FLevelDesc MakeLevel(const std::vector<FGraphWaypoint>& Waypoints)
{
    std::string Text = "{\"actors\": [";
    for (const FGraphWaypoint& Waypoint : Waypoints)
    {
        // The comma depends on what the text ends in: '[' before the first waypoint, '}' before
        // later ones. Doubled braces are fmt's way to write a single one.
        Text += fmt::format("{}{{\"name\": \"{}\", \"class\": \"PathWaypoint\", \"location\": [{}], "
                            "\"properties\": {{\"NearbyNodes\": [{}]}}}}",
                            Text.back() == '[' ? "" : ",", Waypoint.Name, Waypoint.Location, Waypoint.Links);
    }
    return ReadCleanLevel(Text + "]}");
}

struct FSearchCase
{
    const char* What;
    std::vector<FGraphWaypoint> Waypoints;
    // The waypoint where the search must stop, which may be the twin T. Whether G was discovered
    // by then is a separate matter: in the third case the pass that meets T also discovers C, but
    // C is not searched, so G stays unknown.
    const char* ExpectedStop;
    bool bExpectedGoalDiscovered;
};

// S's links lead in two hops to the goal G and to its twin T at G's place. The game's pass that
// meets the first of them is finished, but what it discovers is not searched.
const FSearchCase SearchCases[] = {
    {"the goal's branch first in NearbyNodes",
     {{"S", "0, 0, 0", "\"A\", \"B\""},
      {"A", "400, 0, 0", "\"G\""},
      {"B", "0, 400, 0", "\"T\""},
      {"G", "400, 400, 0", ""},
      {"T", "400, 400, 0", ""}},
     "G",
     true},
    {"the twin's branch first: the rest of the pass still discovers the goal",
     {{"S", "0, 0, 0", "\"B\", \"A\""},
      {"A", "400, 0, 0", "\"G\""},
      {"B", "0, 400, 0", "\"T\""},
      {"G", "400, 400, 0", ""},
      {"T", "400, 400, 0", ""}},
     "T",
     true},
    {"the goal one pass further than the twin",
     {{"S", "0, 0, 0", "\"B\", \"A\""},
      {"A", "400, 0, 0", "\"C\""},
      {"B", "0, 400, 0", "\"T\""},
      {"C", "800, 0, 0", "\"G\""},
      {"G", "400, 400, 0", ""},
      {"T", "400, 400, 0", ""}},
     "T",
     false},
    {"a twin off by less than the distance test sees",
     {{"S", "0, 0, 0", "\"T\", \"G\""}, {"G", "0, 0, 400", ""}, {"T", "1e-30, 0, 400", ""}},
     "T",
     true},
};

TEST(WaypointGraphTest, SearchStopsAtTheFirstWaypointMetAtTheGoalsPlace)
{
    for (const FSearchCase& Case : SearchCases)
    {
        const FLevelDesc Level = MakeLevel(Case.Waypoints);
        const FLevelClassResolver Classes(Level);
        FWaypointGraph Graph(Level, Classes, FindNativeClass("PathWaypoint"));
        // Searching the same graph twice shows that a search leaves nothing behind that changes
        // the next one.
        for (int Repeat = 0; Repeat < 2; ++Repeat)
        {
            const FSearchOutcome Outcome = Graph.Search(Graph.Find("S"), Graph.Find("G"));
            EXPECT_TRUE(Outcome.bEnds) << Case.What;
            EXPECT_EQ(Outcome.StoppedAt, Graph.Find(Case.ExpectedStop)) << Case.What;
            EXPECT_EQ(Outcome.bGoalDiscovered, Case.bExpectedGoalDiscovered) << Case.What;
        }
        const FSearchOutcome Back = Graph.Search(Graph.Find("G"), Graph.Find("S"));
        EXPECT_FALSE(Back.bEnds) << Case.What << ": nothing links out of the goal";
        EXPECT_FALSE(Back.bGoalDiscovered) << Case.What;
    }
}

// The place index may only narrow the candidates the exact distance test sees, never drop one.
TEST(WaypointGraphTest, PlaceMatesHoldEveryWaypointAtZeroDistance)
{
    // Values around the point where a squared distance vanishes. In single precision 1e-30 squared
    // is zero, and 0 and -0.0 are equal with different bits, so an index keyed on exact
    // coordinates would part waypoints that the distance test joins.
    const char* Coordinates[] = {"0", "-0.0", "1e-30", "-2e-23", "3e-20", "1e-12", "1.0000001e-12", "400"};
    std::vector<std::string> Names;
    std::vector<std::string> Locations;
    for (const char* X : Coordinates)
    {
        for (const char* Y : {"0", "1e-30", "400"})
        {
            Names.push_back(fmt::format("W{}", Names.size()));
            Locations.push_back(fmt::format("{}, {}, 0", X, Y));
        }
    }
    // This needs a loop of its own: the waypoints keep c_str() pointers, which would dangle if
    // Names or Locations still grew.
    std::vector<FGraphWaypoint> Waypoints;
    for (size_t Index = 0; Index < Names.size(); ++Index)
    {
        Waypoints.push_back({Names[Index].c_str(), Locations[Index].c_str(), ""});
    }
    const FLevelDesc Level = MakeLevel(Waypoints);
    const FLevelClassResolver Classes(Level);
    const FWaypointGraph Graph(Level, Classes, FindNativeClass("PathWaypoint"));
    int Pairs = 0;
    for (int Here = 0; Here < static_cast<int>(Names.size()); ++Here)
    {
        const auto Mates = Graph.GetPlaceMates(Here);
        EXPECT_TRUE(std::is_sorted(Mates.begin(), Mates.end())) << Names[static_cast<size_t>(Here)];
        for (int Other = 0; Other < static_cast<int>(Names.size()); ++Other)
        {
            const FVector Location = Graph.GetWaypoints()[static_cast<size_t>(Here)].Location;
            // The check runs one way. Mates may hold waypoints that fail the exact test, but one
            // that passes must be among them.
            if (!Graph.IsAtLocation(Other, Location))
            {
                continue;
            }
            // A waypoint is at its own place, so it is checked but not counted; otherwise the
            // final check could never fail.
            Pairs += Other != Here;
            EXPECT_NE(std::find(Mates.begin(), Mates.end(), Other), Mates.end())
                << Locations[static_cast<size_t>(Other)] << " is at " << Locations[static_cast<size_t>(Here)];
        }
    }
    EXPECT_GT(Pairs, 0) << "no two waypoints at zero distance: the table misses its point";
}
} // namespace
