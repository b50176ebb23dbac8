/*
 * Checks the principal's route search: which waypoints it discovers and in what order, the
 * distances and predecessors it writes, and the path it pushes. The fixture tests lay out small
 * graphs by hand and spell out the expected fields, while a reflection test pins the names, order
 * and flags of the registered members. The remaining tests build one graph twice, run the
 * principal's search on one copy and the plain passes on the other, and compare both after each
 * step. The copies live in separate worlds, so they are compared by waypoint index and never by
 * pointer. That holds only while both copies receive the same changes and steps in the same order.
 */
#include "game/Skarnet.h"
#include "tests/game/PathSearchOracle.h"
#include "tests/game/PrincipalTestWorld.h"

#include "engine/object/FunctionParams.h"
#include "engine/object/Property.h"
#include "game/principal/PrincipalPathSearch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
using FPath = std::vector<APathWaypoint*>;

// Copies the array into a standard vector, so that an expectation compares length, order and
// pointers in one go against a braced FPath.
FPath ToVector(const TArray<APathWaypoint*>& Array)
{
    return FPath(Array.begin(), Array.end());
}

// Fixture for the hand-made graphs. A test spawns its waypoints, links them, then searches; the
// links have to be in place before Search, which runs the search at once.
class PathSearchTest : public FPrincipalTestWorld
{
protected:
    /// Waypoints A, B, C, ... at the given places, with no links yet.
    std::vector<APathWaypoint*> SpawnWaypoints(std::initializer_list<FVector> Locations)
    {
        // The result keeps the order of Locations, so W[2] in a test is the third place in its
        // list.
        std::vector<APathWaypoint*> Waypoints;
        for (const FVector& Location : Locations)
        {
            Waypoints.push_back(SpawnWaypoint(Location));
        }
        return Waypoints;
    }

    // Spawns a new principal for each call, so its ShortestPath holds this search's path alone.
    // The waypoints are shared between calls and keep the distances and predecessors that earlier
    // searches wrote.
    APrincipalCharacter* Search(APathWaypoint* Start, APathWaypoint* Goal)
    {
        APrincipalCharacter* Principal = SpawnPrincipal(FVector::ZeroVector, Start, Goal);
        Principal->AStar();
        return Principal;
    }
};

// The smallest route. The path is pushed from the goal back to Start, so the goal lies at the
// bottom and Start is last. The goal is 0 away from itself and is reached from the first entry,
// which adds 800, hence its distance of 800.
TEST_F(PathSearchTest, OneLinkGivesGoalBelowStart)
{
    const auto W = SpawnWaypoints({{0, 0, 0}, {1000, 0, 0}});
    Link(W[0], {W[1]});
    APrincipalCharacter* Principal = Search(W[0], W[1]);

    EXPECT_EQ(ToVector(Principal->ShortestPath), (FPath{W[1], W[0]}));
    EXPECT_EQ(ToVector(Principal->CheckedNodes), (FPath{W[0], W[1]}));
    EXPECT_EQ(W[1]->PathPredecessor, W[0]);
    EXPECT_EQ(W[0]->DistFromSource, 0.0f);
    EXPECT_EQ(W[1]->DistFromSource, 800.0f);
}

// When two predecessors lead to the same waypoint, the one earlier in CheckedNodes wins, because
// the added cost grows with the place in that list and a later offer replaces a distance only when
// it is smaller. Swapping A's two links must therefore swap the route.
TEST_F(PathSearchTest, TiesGoThroughTheWaypointDiscoveredFirst)
{
    // A lists B and C (in the order of the row), both list D, the goal.
    struct FCase
    {
        bool bCFirst;
        // Index into W of the waypoint the route has to pass through: 1 for B, 2 for C.
        int32 ExpectedVia;
    };
    for (const FCase Case : {FCase{false, 1}, FCase{true, 2}})
    {
        SCOPED_TRACE(Case.bCFirst ? "C listed first" : "B listed first");
        const auto W = SpawnWaypoints({{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}});
        Case.bCFirst ? Link(W[0], {W[2], W[1]}) : Link(W[0], {W[1], W[2]});
        Link(W[1], {W[3]});
        Link(W[2], {W[3]});
        APrincipalCharacter* Principal = Search(W[0], W[3]);

        EXPECT_EQ(ToVector(Principal->ShortestPath), (FPath{W[3], W[Case.ExpectedVia], W[0]}));
        EXPECT_EQ(W[3]->PathPredecessor, W[Case.ExpectedVia]);
        // Distance to the goal plus 800 per place of the predecessor in CheckedNodes.
        EXPECT_EQ(W[1]->DistFromSource, 1800.0f);
        EXPECT_EQ(W[2]->DistFromSource, 1800.0f);
        // B and C are each 1000 from D and are found from the first entry, giving 1000 + 800 =
        // 1800. D is offered 0 + 1600 by the second entry and 0 + 2400 by the third, so the second
        // keeps it whichever of B and C that is.
        EXPECT_EQ(W[3]->DistFromSource, 1600.0f) << "reached from the second entry";
    }
}

// The link runs from W[0] to W[1] and the search starts at W[1], which lists nothing. The first
// pass discovers nothing, so the list still holds Start alone when the search ends.
TEST_F(PathSearchTest, LinksAreOneWay)
{
    const auto W = SpawnWaypoints({{0, 0, 0}, {1000, 0, 0}});
    Link(W[0], {W[1]});
    APrincipalCharacter* Principal = Search(W[1], W[0]);
    EXPECT_EQ(Principal->ShortestPath.Num(), 0)
        << "the goal cannot be reached: the search ends, pushing nothing";
    EXPECT_EQ(ToVector(Principal->CheckedNodes), (FPath{W[1]}));
}

// Start is in the list from the outset but does not count as reached until some link leads to it.
// The pass in which that happens is still finished, which is why M is discovered and X is not.
TEST_F(PathSearchTest, StartAsGoalEndsOnThePassThatLeadsBack)
{
    // S -> N -> S, and N -> M -> X: the second pass sees S again and discovers M; a third would find X.
    const auto W = SpawnWaypoints({{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}, {1500, 0, 0}});
    Link(W[0], {W[1]});
    Link(W[1], {W[0], W[2]});
    Link(W[2], {W[3]});
    APrincipalCharacter* Principal = Search(W[0], W[0]);
    EXPECT_EQ(ToVector(Principal->ShortestPath), (FPath{W[0]}));
    EXPECT_EQ(ToVector(Principal->CheckedNodes), (FPath{W[0], W[1], W[2]}));
    // The link back offers 0 + 1600 from the second entry, which is not below the 0 that Start was
    // given, so neither its distance nor its predecessor is written.
    EXPECT_EQ(W[0]->DistFromSource, 0.0f) << "the way back never replaces Start's own distance";
    EXPECT_EQ(W[0]->PathPredecessor, nullptr) << "a search never writes Start's predecessor";
}

// A search has to end by itself when a pass adds nothing, even though the graph contains a loop
// that could be followed for ever. In the first case the passes discover B, then C, then nothing.
TEST_F(PathSearchTest, UnreachableGoalsEndTheSearchWithNothingPushed)
{
    struct FCase
    {
        const char* Name;
        int32 StartIndex;
        int32 GoalIndex;
        // Expected CheckedNodes in order of discovery, starting with the start waypoint itself.
        FPath Checked;
    };
    // A -> B -> C -> B, D on its own, E -> E.
    const auto W = SpawnWaypoints({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}, {400, 0, 0}});
    Link(W[0], {W[1]});
    Link(W[1], {W[2]});
    Link(W[2], {W[1]});
    Link(W[4], {W[4]});
    const FCase Cases[] = {
        {"goal off the graph", 0, 3, {W[0], W[1], W[2]}},
        {"start as goal, nothing links back", 0, 0, {W[0], W[1], W[2]}},
        {"start with no links", 3, 0, {W[3]}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The cases share one set of waypoints, so the later ones start with distances and
        // predecessors left by earlier searches. Those leftovers must not change what is
        // discovered.
        APrincipalCharacter* Principal = Search(W[Case.StartIndex], W[Case.GoalIndex]);
        EXPECT_EQ(Principal->ShortestPath.Num(), 0);
        EXPECT_EQ(ToVector(Principal->CheckedNodes), Case.Checked);
    }
    // The self link makes the first pass see the goal at distance 0. The offer of 800 does not
    // beat Start's 0, so no predecessor is written and the path is the one waypoint.
    EXPECT_EQ(ToVector(Search(W[4], W[4])->ShortestPath), (FPath{W[4]})) << "a waypoint that lists itself";
}

// Covers each combination of an unset start and goal, and then a list with null links on both
// sides of a real one.
TEST_F(PathSearchTest, UnsetEndsAndEmptyLinksDoNoHarm)
{
    const auto W = SpawnWaypoints({{0, 0, 0}, {1000, 0, 0}});
    Link(W[0], {nullptr, W[1], nullptr});
    // The casts give the null pointers the waypoint pointer type; without them the pairs would
    // have different types and could not share one braced list.
    for (auto [Start, Goal] :
         {std::pair{W[0], (APathWaypoint*)nullptr}, std::pair{(APathWaypoint*)nullptr, W[1]},
          std::pair{(APathWaypoint*)nullptr, (APathWaypoint*)nullptr}})
    {
        APrincipalCharacter* Principal = SpawnPrincipal(FVector::ZeroVector, Start, Goal);
        // Puts an entry in the list beforehand, so that the check below shows the list is emptied
        // even when an unset end stops the search.
        Principal->CheckedNodes.Add(W[1]);
        Principal->AStar();
        EXPECT_EQ(Principal->ShortestPath.Num(), 0);
        EXPECT_EQ(Principal->CheckedNodes.Num(), 0) << "each search starts a fresh list";
    }
    EXPECT_EQ(ToVector(Search(W[0], W[1])->ShortestPath), (FPath{W[1], W[0]})) << "empty links are skipped";
}

// A search empties CheckedNodes but appends to ShortestPath, so the paths of successive searches
// lie one above the other. Whoever wants a single path has to empty the array first.
TEST_F(PathSearchTest, SearchesStackTheirPaths)
{
    const auto W = SpawnWaypoints({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}});
    Link(W[0], {W[1]});
    Link(W[1], {W[0], W[2]});
    APrincipalCharacter* Principal = Search(W[0], W[2]);
    Principal->Start = W[2];
    Principal->Goal = W[0];
    W[2]->NearbyNodes.Add(W[1]);
    Principal->AStar();
    // The first three entries are the route from W[0] to W[2], goal first; the next three are the
    // route back, again goal first, so W[0] appears twice in the middle.
    EXPECT_EQ(ToVector(Principal->ShortestPath), (FPath{W[2], W[1], W[0], W[0], W[1], W[2]}));
    Principal->AStar();
    EXPECT_EQ(Principal->ShortestPath.Num(), 9) << "the same search again stacks a third copy";
}

// The search ends on a distance of 0 to the goal's place, not on meeting the goal itself. Here
// that happens at X, so G gets no predecessor, its chain does not lead to Start and nothing may be
// pushed.
TEST_F(PathSearchTest, ADecoyAtTheGoalsPlaceEndsTheSearchWithoutAStaleRoute)
{
    // X stands where G stands and is discovered first; G itself is never reached.
    const auto W = SpawnWaypoints({{0, 0, 0}, {800, 0, 0}, {800, 0, 0}});
    Link(W[0], {W[1]});
    Link(W[1], {W[2]});
    APrincipalCharacter* Principal = Search(W[0], W[2]);
    EXPECT_EQ(ToVector(Principal->CheckedNodes), (FPath{W[0], W[1]})) << "one pass only";
    EXPECT_EQ(Principal->ShortestPath.Num(), 0);
}

// Exercises the path building by itself, with predecessors written by hand instead of by a search.
// The whole chain has to be known to reach Start before the first waypoint is pushed, or a loop or
// a break would leave half a path behind.
TEST_F(PathSearchTest, CalcShortestPathPushesOnlyChainsThatLeadBackToStart)
{
    const auto W = SpawnWaypoints({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}, {400, 0, 0}});
    APrincipalCharacter* Principal = SpawnPrincipal(FVector::ZeroVector, W[0], W[4]);
    W[1]->PathPredecessor = W[0];
    W[2]->PathPredecessor = W[1];
    W[3]->PathPredecessor = W[4]; // 3 <-> 4: a loop left by two searches
    W[4]->PathPredecessor = W[3];
    struct FCase
    {
        const char* Name;
        APathWaypoint* End;
        // Expected ShortestPath, from End back to Start; empty when the chain does not get there.
        FPath Pushed;
    };
    const FCase Cases[] = {
        {"a chain to Start", W[2], {W[2], W[1], W[0]}},
        {"Start itself", W[0], {W[0]}},
        {"a chain into a loop", W[3], {}},
        {"no end", nullptr, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Principal->ShortestPath.Empty();
        // Goes through reflection by name, while the three calls after the loop are direct, so
        // both ways in are covered.
        CallFunctionByName(Principal, "CalcShortestPath", Case.End);
        EXPECT_EQ(ToVector(Principal->ShortestPath), Case.Pushed);
    }
    // The last case left ShortestPath empty, and the three calls that follow are checked together:
    // W[4] leading to itself, W[3] leading to W[4] and then to null, and a good chain with Start
    // unset. One pushed waypoint from any of them fails the count.
    W[4]->PathPredecessor = W[4];
    Principal->CalcShortestPath(W[4]);
    W[4]->PathPredecessor = nullptr;
    Principal->CalcShortestPath(W[3]);
    Principal->Start = nullptr;
    Principal->CalcShortestPath(W[2]);
    EXPECT_EQ(Principal->ShortestPath.Num(), 0) << "a self link, a broken chain, no Start";
}

// Guards against telling waypoints apart by remembered addresses. What an earlier search recorded
// for X must not be taken for Y, nor may Y be entered twice because two links lead to it.
TEST_F(PathSearchTest, AWaypointBornWhereADestroyedOneLayIsOneWaypoint)
{
    // S1 -> P -> X, searched once; then X is destroyed and Y takes its memory and its place, P links
    // to Y, and a search from S2 (which lists Y, then P) meets Y both straight and through P's link.
    const auto W = SpawnWaypoints({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {1000, 1000, 0}, {9000, 0, 0}});
    APathWaypoint* P = W[1];
    APathWaypoint* X = W[2];
    Link(W[0], {P});
    Link(P, {X});
    ASSERT_EQ(ToVector(Search(W[0], X)->ShortestPath), (FPath{X, P, W[0]}));
    // Keeps the address as a plain value before X is destroyed. From then on it is compared and
    // never followed.
    const void* Freed = X;
    const FVector Place = X->GetActorLocation();
    ASSERT_TRUE(World->DestroyActor(X));
    ASSERT_EQ(P->NearbyNodes[0], nullptr);
    APathWaypoint* Y = nullptr;
    // A waypoint that lands at another address stays alive, so the next try has to be given
    // different memory. The limit of 64 tries keeps the loop finite where the freed block is not
    // handed out again.
    for (int32 Try = 0; Try < 64 && !Y; ++Try)
    {
        APathWaypoint* Spawned = SpawnWaypoint(Place);
        Y = static_cast<const void*>(Spawned) == Freed ? Spawned : nullptr;
    }
    if (!Y)
    {
        GTEST_SKIP()
            << "no waypoint was made in the destroyed one's memory (a sanitizer holds freed memory back)";
    }
    // Destroying X left null in P's list without shortening it, so Y goes into the same slot.
    P->NearbyNodes[0] = Y;
    Link(W[3], {Y, P});
    // The goal, W[4], lies off the graph: the search runs until it discovers nothing more.
    APrincipalCharacter* Principal = Search(W[3], W[4]);
    EXPECT_EQ(ToVector(Principal->CheckedNodes), (FPath{W[3], Y, P}))
        << "Y once, though two links lead to it";
    // Y is 7000 from the goal. W[3], the first entry, offers 7000 + 800 = 7800; P, the third,
    // offers 7000 + 2400 = 9400, so Y keeps W[3] as its predecessor.
    EXPECT_EQ(Y->PathPredecessor, W[3]);
    EXPECT_EQ(P->PathPredecessor, W[3]);
}

// Changing the returned array must leave the principal's own path alone: after the Pop the copy is
// one shorter while ShortestPath still has its two entries. The call by name checks the empty
// result before any search has run.
TEST_F(PathSearchTest, GetShortestPathHandsOutACopy)
{
    const auto W = SpawnWaypoints({{0, 0, 0}, {1000, 0, 0}});
    APrincipalCharacter* Principal = SpawnPrincipal(FVector::ZeroVector, W[0], W[1]);
    EXPECT_EQ(CallFunctionByName<TArray<APathWaypoint*>>(Principal, "GetShortestPath").Num(), 0);
    Link(W[0], {W[1]});
    Principal->AStar();
    TArray<APathWaypoint*> Copy = Principal->GetShortestPath();
    EXPECT_EQ(Copy, Principal->ShortestPath);
    Copy.Pop();
    EXPECT_EQ(Principal->ShortestPath.Num(), 2);
}

// Pins the state a waypoint has before its first search. The distance is compared as raw bits, so
// a merely close value does not pass.
TEST_F(PathSearchTest, WaypointsBeginPlayFartherThanAnyRoute)
{
    APathWaypoint* Waypoint = SpawnWaypoint({1, 2, 3});
    EXPECT_FALSE(Waypoint->PrimaryActorTick.bCanEverTick);
    EXPECT_EQ(Waypoint->NearbyNodes.Num(), 0);
    World->BeginPlay();
    EXPECT_EQ(std::bit_cast<uint32>(Waypoint->DistFromSource), 0x7F7FFFFFu);
    EXPECT_EQ(Waypoint->PathPredecessor, nullptr);
}

// Pins the results for a vector shorter than the maximum, a longer one and a zero one. (3, 4, 0)
// has length 5, half of 10, and comes back halved; (30, 40, 0) has length 50 and comes back
// unchanged.
TEST_F(PathSearchTest, PrincipalTruncateScalesShortVectorsDown)
{
    APrincipalCharacter* Principal = SpawnPrincipal(FVector::ZeroVector, nullptr, nullptr);
    auto Truncate = [Principal](FVector V, float Max)
    { return CallFunctionByName<FVector>(Principal, "Truncate", V, Max); };
    EXPECT_EQ(Truncate({3, 4, 0}, 10), FVector(1.5f, 2, 0));
    EXPECT_EQ(Truncate({30, 40, 0}, 10), FVector(30, 40, 0));
    EXPECT_EQ(Truncate({0, 0, 0}, 10), FVector(0, 0, 0));
    const FVector Undefined = Truncate({0, 0, 0}, 0);
    // A NaN compares unequal even to itself, so each component is tested with isnan instead of
    // against an expected vector.
    EXPECT_TRUE(std::isnan(Undefined.X) && std::isnan(Undefined.Y) && std::isnan(Undefined.Z));
}

// Pins what reflection shows of both classes, including the order of registration, since entries
// are checked by position. Adding, renaming or reordering a member means changing the expectations
// here as well.
TEST(PathSearchReflection, WaypointAndSearchMembersAreRegisteredAsContentExpects)
{
    const auto& WaypointProperties = APathWaypoint::StaticClass()->GetProperties();
    // An assertion rather than an expectation, because the lines below index the list and must not
    // run past a shorter one.
    ASSERT_EQ(WaypointProperties.size(), 3u);
    EXPECT_EQ(WaypointProperties[0]->Name, "NearbyNodes");
    EXPECT_EQ(WaypointProperties[0]->GetKindName(), "array:object:PathWaypoint");
    EXPECT_EQ(WaypointProperties[0]->PropertyFlags, uint64(CPF_Edit));
    EXPECT_EQ(WaypointProperties[1]->Name, "DistFromSource");
    EXPECT_EQ(WaypointProperties[1]->PropertyFlags, uint64(CPF_None));
    EXPECT_EQ(WaypointProperties[2]->Name, "PathPredecessor");
    EXPECT_EQ(WaypointProperties[2]->GetKindName(), "object:PathWaypoint");
    EXPECT_TRUE(APathWaypoint::StaticClass()->GetNativeFunctionTable().empty());

    // One expected function. Result is the kind name of the return value, or null for a function
    // that returns nothing.
    struct FFunctionRow
    {
        const char* Name;
        std::vector<const char*> Params;
        const char* Result;
        uint32 Access;
    };
    const FFunctionRow Rows[] = {
        {"AStar", {}, nullptr, FUNC_Public},
        {"CalcShortestPath", {"EndNode"}, nullptr, FUNC_Public},
        {"GetShortestPath", {}, "array:object:PathWaypoint", FUNC_Public},
        {"Truncate", {"v", "max"}, "struct:Vector", FUNC_Private},
    };
    UClass* Class = APrincipalCharacter::StaticClass();
    const auto& Table = Class->GetNativeFunctionTable();
    ASSERT_EQ(Table.size(), std::size(Rows));
    for (size_t I = 0; I < Table.size(); ++I)
    {
        SCOPED_TRACE(Rows[I].Name);
        EXPECT_EQ(Table[I].Name, Rows[I].Name);
        UFunction* Function = Class->FindFunctionByName(Rows[I].Name);
        ASSERT_NE(Function, nullptr);
        // The flags are compared for equality, so one extra flag fails just as a lacking one does.
        EXPECT_EQ(Function->FunctionFlags, FUNC_Native | FUNC_Final | Rows[I].Access)
            << "not Blueprint-callable";
        ASSERT_EQ(Function->NumInputParams(), static_cast<int32>(Rows[I].Params.size()));
        for (size_t P = 0; P < Rows[I].Params.size(); ++P)
        {
            EXPECT_EQ(Function->GetParams()[P]->Name, Rows[I].Params[P]);
        }
        ASSERT_EQ(Function->GetReturnProperty() != nullptr, Rows[I].Result != nullptr);
        if (Rows[I].Result)
        {
            EXPECT_EQ(Function->GetReturnProperty()->GetKindName(), Rows[I].Result);
        }
    }
    EXPECT_EQ(Class->FindFunctionByName("CalcShortestPath")->GetParams()[0]->GetKindName(),
              "object:PathWaypoint");
}

// The search against the plain passes, on random graphs.

/// A graph to build twice: places, and links by index (-1 is an empty link).
struct FGraphDesc
{
    std::vector<FVector> Locations;
    // Runs parallel to Locations: Links[I] holds the links of the waypoint at Locations[I], in the
    // order they are listed, which decides the order of discovery.
    std::vector<std::vector<int32>> Links;
};

/// One step of a random run: a search by one of two principals, or a direct path build.
struct FSearchStep
{
    // Which of the copy's two principals acts, 0 or 1. Start and Goal are waypoint indices, with
    // -1 for an unset end.
    int32 Principal = 0;
    int32 Start = -1;
    int32 Goal = -1;
    /// >= -1 for a direct CalcShortestPath with that end; -2 for a search.
    int32 DirectEnd = -2;
};

// Makes a graph of 1 to 200 waypoints, with a quarter of the draws limited to at most 8. There is
// at least one waypoint, which MakeRandomSteps relies on when it draws an index.
FGraphDesc MakeRandomGraph(std::mt19937& Random)
{
    auto Uniform = [&Random](int32 Lo, int32 Hi)
    { return std::uniform_int_distribution<int32>(Lo, Hi)(Random); };
    FGraphDesc Graph;
    const int32 Count = Uniform(0, 3) == 0 ? Uniform(1, 8) : Uniform(1, 200);
    // A coarse grid: equal distances, shared places and places on the goal are common.
    const int32 Cells = Uniform(1, 12);
    // One graph in ten links each waypoint to the next, which gives long routes that random links
    // seldom produce.
    const bool bChain = Uniform(0, 9) == 0;
    const int32 MaxDegree = Uniform(0, 5);
    for (int32 I = 0; I < Count; ++I)
    {
        Graph.Locations.emplace_back(100.0f * Uniform(0, Cells), 100.0f * Uniform(0, Cells),
                                     Uniform(0, 4) == 0 ? 37.5f * Uniform(-2, 2) : 0.0f);
        std::vector<int32> Links;
        if (bChain && I + 1 < Count)
        {
            Links.push_back(I + 1);
        }
        // The degree varies between half the maximum and the maximum, for instance 2 to 5 for a
        // maximum of 5. With a maximum of 0, a graph without the chain has no links at all.
        const int32 Degree = Uniform(MaxDegree / 2, MaxDegree);
        for (int32 J = 0; J < Degree; ++J)
        {
            // Of the twenty equally likely kinds, one makes an empty link, one repeats the
            // previous link and one links the waypoint to itself. The rest, and a repeat with
            // nothing before it, lead to a random waypoint.
            const int32 Kind = Uniform(0, 19);
            if (Kind == 0)
            {
                Links.push_back(-1);
            }
            else if (Kind == 1 && !Links.empty())
            {
                Links.push_back(Links.back());
            }
            else if (Kind == 2)
            {
                Links.push_back(I);
            }
            else
            {
                Links.push_back(Uniform(0, Count - 1));
            }
        }
        Graph.Links.push_back(std::move(Links));
    }
    return Graph;
}

// Draws five steps for a graph of Count waypoints; Count must be at least 1 for the index ranges
// to be valid. Each step has a one in five chance of being a direct path build.
std::vector<FSearchStep> MakeRandomSteps(std::mt19937& Random, int32 Count)
{
    auto Uniform = [&Random](int32 Lo, int32 Hi)
    { return std::uniform_int_distribution<int32>(Lo, Hi)(Random); };
    std::vector<FSearchStep> Steps;
    for (int32 I = 0; I < 5; ++I)
    {
        FSearchStep Step;
        Step.Principal = Uniform(0, 1);
        Step.Start = Uniform(0, 19) == 0 ? -1 : Uniform(0, Count - 1);
        // One goal in twenty is unset. Of the others, one in ten repeats the start, including a
        // start that is itself unset.
        Step.Goal = Uniform(0, 19) == 0 ? -1 : (Uniform(0, 9) == 0 ? Step.Start : Uniform(0, Count - 1));
        if (Uniform(0, 4) == 0)
        {
            Step.DirectEnd = Uniform(-1, Count - 1);
        }
        Steps.push_back(Step);
    }
    return Steps;
}

/// A change to the graph between two searches, made the ways code, the level script and the world
/// make them: links written in place, grown, shrunk, reordered or set through reflection; places
/// moved by the actor, by writing the component, by a new or no root component, by attaching to
/// something that moves; waypoints destroyed or spawned and linked in.
enum class EGraphChange
{
    SetLink,
    SetLinkThroughReflection,
    EmptyLink,
    AddLink,
    RemoveLink,
    SwapLinks,
    MoveActor,
    WriteRelativeLocation,
    NewRootComponent,
    NoRootComponent,
    AttachToCarrier,
    MoveCarrier,
    Destroy,
    SpawnLinkedIn,
};
// Counts the kinds from the last enumerator, so a new kind has to be added before SpawnLinkedIn or
// it will not be drawn by the random test.
constexpr int32 GraphChangeKinds = static_cast<int32>(EGraphChange::SpawnLinkedIn) + 1;

struct FGraphChange
{
    EGraphChange Kind = EGraphChange::SetLink;
    /// The waypoint changed (the one linking the new waypoint in, for SpawnLinkedIn).
    int32 Waypoint = 0;
    /// The waypoint a link now leads to (the one the new waypoint links to, for SpawnLinkedIn).
    int32 Other = -1;
    /// The link changed (taken modulo the number of links; nothing without links).
    int32 Slot = 0;
    /// The new place (the carrier's for MoveCarrier, the new waypoint's for SpawnLinkedIn).
    FVector Place;
    /// The carrier, for AttachToCarrier and MoveCarrier.
    int32 Carrier = 0;
};

// Builds a change in one expression for the table of cases. Fields that a kind does not use are
// passed as -1 or 0, or left at their defaults.
FGraphChange Change(EGraphChange Kind, int32 Waypoint, int32 Other, int32 Slot,
                    const FVector& Place = FVector(), int32 Carrier = 0)
{
    FGraphChange Made;
    Made.Kind = Kind;
    Made.Waypoint = Waypoint;
    Made.Other = Other;
    Made.Slot = Slot;
    Made.Place = Place;
    Made.Carrier = Carrier;
    return Made;
}

/// One copy of a random graph with two principals on it.
struct FGraphCopy
{
    UWorld* World = nullptr;
    /// Null where a change destroyed the waypoint.
    std::vector<APathWaypoint*> Waypoints;
    APrincipalCharacter* Principals[2] = {nullptr, nullptr};
    /// Components of two other actors, for waypoints to be attached to (and never attached themselves).
    USceneComponent* Carriers[2] = {nullptr, nullptr};
    // Turns a pointer back into its index in Waypoints, which is what makes two copies in
    // different worlds comparable. It has to be kept in step with Waypoints on each destroy and
    // spawn.
    std::unordered_map<const APathWaypoint*, int32> IndexOf;

    explicit FGraphCopy(const FGraphDesc& Graph)
    {
        World = NewObject<UWorld>();
        for (const FVector& Location : Graph.Locations)
        {
            auto* Waypoint =
                World->SpawnActor<APathWaypoint>(APathWaypoint::StaticClass(), Location, FRotator());
            Waypoint->SetRootComponent(Waypoint->CreateDefaultSubobject<USceneComponent>("Root"));
            // The root component is made after the spawn, so the place is set again once there is
            // a component to hold it.
            Waypoint->SetActorLocation(Location);
            // Play is not begun in this world, so the starting distance is set by hand. Waypoints
            // that no search reaches are compared too and need a known value.
            Waypoint->DistFromSource = std::numeric_limits<float>::max();
            IndexOf[Waypoint] = static_cast<int32>(Waypoints.size());
            Waypoints.push_back(Waypoint);
        }
        // Links are added in a second round because a link may lead to a waypoint with a higher
        // index, which has to exist first.
        for (size_t I = 0; I < Waypoints.size(); ++I)
        {
            for (int32 To : Graph.Links[I])
            {
                Waypoints[I]->NearbyNodes.Add(To < 0 ? nullptr : Waypoints[static_cast<size_t>(To)]);
            }
        }
        for (APrincipalCharacter*& Principal : Principals)
        {
            Principal = World->SpawnActor<APrincipalCharacter>(APrincipalCharacter::StaticClass(), FVector(),
                                                               FRotator());
        }
        for (USceneComponent*& Carrier : Carriers)
        {
            auto* Holder = World->SpawnActor<AActor>(AActor::StaticClass(), FVector(), FRotator());
            Carrier = Holder->CreateDefaultSubobject<USceneComponent>("Carrier");
            Holder->SetRootComponent(Carrier);
        }
    }
    ~FGraphCopy() { DestroyObject(World); }
    // A copied object would share World and destroy it a second time, so copying is ruled out.
    FGraphCopy(const FGraphCopy&) = delete;
    FGraphCopy& operator=(const FGraphCopy&) = delete;

    // Gives null both for a negative index and for a waypoint that has been destroyed. The index
    // must lie below the size of Waypoints, since that end is not checked.
    APathWaypoint* At(int32 Index) const
    {
        return Index < 0 ? nullptr : Waypoints[static_cast<size_t>(Index)];
    }

    /// Makes Change here; a change to a waypoint destroyed before does nothing.
    void Apply(const FGraphChange& Change);
    std::vector<int32> Indices(const TArray<APathWaypoint*>& Array) const
    {
        std::vector<int32> Result;
        for (const APathWaypoint* Waypoint : Array)
        {
            // The lookup throws for a pointer that is not in IndexOf, so a leftover reference to a
            // destroyed waypoint is not quietly turned into some index.
            Result.push_back(Waypoint ? IndexOf.at(Waypoint) : -1);
        }
        return Result;
    }

    /// Runs Step with the principal's search, or with the plain passes when bOracle.
    void Run(const FSearchStep& Step, bool bOracle)
    {
        APrincipalCharacter& Principal = *Principals[Step.Principal];
        Principal.Start = At(Step.Start);
        Principal.Goal = At(Step.Goal);
        // Destroyed waypoints keep their slot, so this is never less than the number alive, and a
        // chain without a loop fits within it.
        const int32 MaxSteps = static_cast<int32>(Waypoints.size());
        if (Step.DirectEnd >= -1)
        {
            bOracle ? PathSearchOracle::CalcShortestPath(Principal, At(Step.DirectEnd), MaxSteps)
                    : Principal.CalcShortestPath(At(Step.DirectEnd));
            return;
        }
        bOracle ? PathSearchOracle::AStar(Principal, MaxSteps) : Principal.AStar();
    }
};

void FGraphCopy::Apply(const FGraphChange& Change)
{
    // Handled ahead of the waypoint lookup because it concerns a carrier alone and must work even
    // when the waypoint at that index is gone.
    if (Change.Kind == EGraphChange::MoveCarrier)
    {
        Carriers[Change.Carrier]->SetWorldLocation(Change.Place);
        return;
    }
    APathWaypoint* Waypoint = At(Change.Waypoint);
    if (!Waypoint)
    {
        return;
    }
    TArray<APathWaypoint*>& Links = Waypoint->NearbyNodes;
    // Wraps the drawn slot into the list, so slot 7 with three links means link 1. Without links
    // it is -1, and the kinds that need an existing link then do nothing.
    const int32 Slot = Links.Num() > 0 ? Change.Slot % Links.Num() : -1;
    USceneComponent* Root = Waypoint->GetRootComponent();
    switch (Change.Kind)
    {
    case EGraphChange::SetLink:
        if (Slot >= 0)
        {
            Links[Slot] = At(Change.Other);
        }
        break;
    case EGraphChange::SetLinkThroughReflection:
        if (Slot >= 0)
        {
            const FProperty* Property = APathWaypoint::StaticClass()->FindPropertyByName("NearbyNodes");
            void* Value = Property->ContainerPtrToValuePtr(Waypoint);
            // Writes the element through the property's own pointer, without calling anything on
            // the array, as a writer that knows the field only by name would.
            Property->Inner->SetObjectValue(Property->ArrayElement(Value, Slot), At(Change.Other));
        }
        break;
    case EGraphChange::EmptyLink:
        if (Slot >= 0)
        {
            Links[Slot] = nullptr;
        }
        break;
    case EGraphChange::AddLink:
        Links.Add(At(Change.Other));
        break;
    case EGraphChange::RemoveLink:
        if (Slot >= 0)
        {
            Links.RemoveAt(Slot);
        }
        break;
    case EGraphChange::SwapLinks:
        if (Slot >= 0)
        {
            // Swaps with the last link; when Slot is already the last, the order stays as it was.
            std::swap(Links[Slot], Links.Last());
        }
        break;
    case EGraphChange::MoveActor:
        Waypoint->SetActorLocation(Change.Place);
        break;
    case EGraphChange::WriteRelativeLocation:
        if (Root)
        {
            // Writes the field directly and so bypasses SetActorLocation. A search that relied on
            // being told about moves would miss this one.
            Root->RelativeLocation = Change.Place;
        }
        break;
    case EGraphChange::NewRootComponent:
    {
        auto* NewRoot = Waypoint->CreateDefaultSubobject<USceneComponent>("OtherRoot");
        NewRoot->RelativeLocation = Change.Place;
        Waypoint->SetRootComponent(NewRoot);
        break;
    }
    case EGraphChange::NoRootComponent:
        Waypoint->SetRootComponent(nullptr);
        break;
    case EGraphChange::AttachToCarrier:
        if (Root)
        {
            Root->AttachTo(Carriers[Change.Carrier]);
        }
        break;
    case EGraphChange::Destroy:
        // Outside a frame the world removes it at once and leaves null in every reference to it.
        EXPECT_TRUE(World->DestroyActor(Waypoint));
        // The destroyed pointer serves only as a key here. The slot in Waypoints is set to null
        // rather than removed, because removing it would shift the indices that later steps and
        // changes refer to.
        IndexOf.erase(Waypoint);
        Waypoints[static_cast<size_t>(Change.Waypoint)] = nullptr;
        break;
    case EGraphChange::SpawnLinkedIn:
    {
        auto* Added =
            World->SpawnActor<APathWaypoint>(APathWaypoint::StaticClass(), Change.Place, FRotator());
        Added->SetRootComponent(Added->CreateDefaultSubobject<USceneComponent>("Root"));
        Added->SetActorLocation(Change.Place);
        Added->NearbyNodes.Add(At(Change.Other));
        // Inserted at the chosen slot, or at the front of an empty list, so that the new waypoint
        // can be discovered ahead of those already linked.
        Links.Insert(Added, Slot >= 0 ? Slot : 0);
        IndexOf[Added] = static_cast<int32>(Waypoints.size());
        // Appended at the end, so the new waypoint gets the same index in both copies as long as
        // they have had the same changes.
        Waypoints.push_back(Added);
        break;
    }
    case EGraphChange::MoveCarrier:
        break;
    }
}

// Compares what two copies hold after the same steps. Both principals are checked, although a step
// uses one, so a search that disturbs the other's lists is caught.
void ExpectSameState(const FGraphCopy& Fast, const FGraphCopy& Plain)
{
    for (int32 P = 0; P < 2; ++P)
    {
        SCOPED_TRACE(testing::Message() << "principal " << P);
        EXPECT_EQ(Fast.Indices(Fast.Principals[P]->CheckedNodes),
                  Plain.Indices(Plain.Principals[P]->CheckedNodes));
        EXPECT_EQ(Fast.Indices(Fast.Principals[P]->ShortestPath),
                  Plain.Indices(Plain.Principals[P]->ShortestPath));
    }
    for (size_t I = 0; I < Fast.Waypoints.size(); ++I)
    {
        SCOPED_TRACE(testing::Message() << "waypoint " << I);
        const APathWaypoint* A = Fast.Waypoints[I];
        const APathWaypoint* B = Plain.Waypoints[I];
        // Leaves this function on a mismatch, because the lines below follow both pointers. The
        // caller goes on, which is why the random tests ask for failures themselves.
        ASSERT_EQ(A == nullptr, B == nullptr);
        if (!A)
        {
            continue;
        }
        // Compares bits rather than values, so the two searches must do their sums to the very
        // same float and not merely come close.
        EXPECT_EQ(std::bit_cast<uint32>(A->DistFromSource), std::bit_cast<uint32>(B->DistFromSource));
        const int32 PredA = A->PathPredecessor ? Fast.IndexOf.at(A->PathPredecessor) : -1;
        const int32 PredB = B->PathPredecessor ? Plain.IndexOf.at(B->PathPredecessor) : -1;
        EXPECT_EQ(PredA, PredB);
    }
}

// Runs 400 graphs of five steps each, 2000 in all, on unchanging graphs. The steps of one graph
// share their waypoints and principals, so each starts from what the earlier ones left.
TEST(PathSearchAgainstPlainPasses, SameFieldsOnRandomGraphs)
{
    std::mt19937 Random(20150314);
    int32 Pushed = 0;
    int32 Empty = 0;
    for (int32 GraphIndex = 0; GraphIndex < 400; ++GraphIndex)
    {
        const FGraphDesc Graph = MakeRandomGraph(Random);
        const std::vector<FSearchStep> Steps =
            MakeRandomSteps(Random, static_cast<int32>(Graph.Locations.size()));
        FGraphCopy Fast(Graph);
        FGraphCopy Plain(Graph);
        for (size_t S = 0; S < Steps.size(); ++S)
        {
            SCOPED_TRACE(testing::Message() << "graph " << GraphIndex << " (" << Graph.Locations.size()
                                            << " waypoints), step " << S);
            const int32 Before = Fast.Principals[Steps[S].Principal]->ShortestPath.Num();
            Fast.Run(Steps[S], false);
            Plain.Run(Steps[S], true);
            ExpectSameState(Fast, Plain);
            (Fast.Principals[Steps[S].Principal]->ShortestPath.Num() > Before ? Pushed : Empty) += 1;
            // Stops at the first difference; the states have parted by then, and later steps would
            // only repeat the failure.
            if (testing::Test::HasFailure())
            {
                return;
            }
        }
    }
    // The mix must exercise both outcomes, or the comparison proves little.
    RecordProperty("StepsThatPushed", Pushed);
    RecordProperty("StepsThatPushedNothing", Empty);
    EXPECT_GT(Pushed, 400);
    EXPECT_GT(Empty, 200);
}

/// What a search left that anything can see, by waypoint index, for telling two states apart.
std::vector<int64> Fingerprint(const FGraphCopy& Copy)
{
    std::vector<int64> Print;
    for (const APrincipalCharacter* Principal : Copy.Principals)
    {
        for (const TArray<APathWaypoint*>* Array : {&Principal->CheckedNodes, &Principal->ShortestPath})
        {
            const std::vector<int32> Indices = Copy.Indices(*Array);
            // Marks the start of each array. Indices are never below -1, so the marker cannot be
            // mistaken for one, and entries cannot slip unnoticed from one array into the next.
            Print.push_back(-1000);
            Print.insert(Print.end(), Indices.begin(), Indices.end());
        }
    }
    for (const APathWaypoint* Waypoint : Copy.Waypoints)
    {
        // The 32 bits are widened without a sign, so a distance is never negative and cannot be
        // confused with the -1 of a destroyed waypoint.
        Print.push_back(Waypoint ? static_cast<int64>(std::bit_cast<uint32>(Waypoint->DistFromSource)) : -1);
        Print.push_back(Waypoint && Waypoint->PathPredecessor ? Copy.IndexOf.at(Waypoint->PathPredecessor)
                                                              : -1);
    }
    return Print;
}

// Makes one kind of change at a time between two identical searches, to show that the search
// notices it whichever way it was made, and that it reads the graph again no more often than
// needed.
TEST(PathSearchAgainstPlainPasses, AChangeBetweenTwoSearchesIsSeen)
{
    // S (0) lists A (1) then B (2); both list G (3), the goal. C (4) lists nothing. The route is G, A, S.
    const FGraphDesc Graph{{{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {-1000, 0, 0}},
                           {{1, 2}, {3}, {3}, {}, {}}};
    const FVector GoalPlace(1000, 1000, 0);
    using E = EGraphChange;
    struct FCase
    {
        const char* What;
        std::vector<FGraphChange> Changes;
    };
    // Some changes turn the route and others alter only a distance. With A written to (1000, 10,
    // 0) it is 990 from the goal, so its distance becomes 990 + 800 = 1790 instead of 1800, while
    // G is still reached through A.
    const FCase Cases[] = {
        {"S's first link rewritten in place", {Change(E::SetLink, 0, 4, 0)}},
        {"S's first link set through reflection", {Change(E::SetLinkThroughReflection, 0, 4, 0)}},
        {"S's first link emptied", {Change(E::EmptyLink, 0, -1, 0)}},
        {"S's links swapped", {Change(E::SwapLinks, 0, -1, 0)}},
        {"S's first link removed", {Change(E::RemoveLink, 0, -1, 0)}},
        {"a link from S straight to G added", {Change(E::AddLink, 0, 3, 0)}},
        {"C linked to G, and S's first link to C",
         {Change(E::AddLink, 4, 3, 0), Change(E::SetLink, 0, 4, 0)}},
        {"A moved onto the goal's place", {Change(E::MoveActor, 1, -1, 0, GoalPlace)}},
        {"A's component written directly", {Change(E::WriteRelativeLocation, 1, -1, 0, {1000, 10, 0})}},
        {"A given a new root component", {Change(E::NewRootComponent, 1, -1, 0, {1000, 0, 5})}},
        {"A's root component taken away", {Change(E::NoRootComponent, 1, -1, 0)}},
        {"A attached to something that then moves",
         {Change(E::AttachToCarrier, 1, -1, 0, {}, 0), Change(E::MoveCarrier, 0, -1, 0, {0, 1000, 0}, 0)}},
        {"A destroyed", {Change(E::Destroy, 1, -1, 0)}},
        {"a new waypoint linked in first, leading to G", {Change(E::SpawnLinkedIn, 0, 3, 0, {500, 500, 0})}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        FGraphCopy Fast(Graph);
        FGraphCopy Plain(Graph);
        // Principal 0 goes from S to G. DirectEnd keeps its default of -2, which makes this a
        // search and not a path build.
        const FSearchStep Step{0, 0, 3};
        Fast.Run(Step, false);
        Plain.Run(Step, true);
        ExpectSameState(Fast, Plain);
        ASSERT_EQ(Fast.Indices(Fast.Principals[0]->ShortestPath), (std::vector<int32>{3, 1, 0}));
        const std::vector<int64> Before = Fingerprint(Plain);
        for (const FGraphChange& Change : Case.Changes)
        {
            Fast.Apply(Change);
            Plain.Apply(Change);
        }
        // Taken after the changes and right before the search, so the difference counts the
        // search's own reading. Cases with two changes still allow a single read.
        const int64 ReadsBefore = FPathSearchGraph::Get().GetReadCount();
        Fast.Run(Step, false);
        Plain.Run(Step, true);
        ExpectSameState(Fast, Plain);
        EXPECT_NE(Fingerprint(Plain), Before) << "the change shows in what the search leaves";
        EXPECT_EQ(FPathSearchGraph::Get().GetReadCount(), ReadsBefore + 1) << "the graph is read again once";
        // Unchanged since: the copy is kept, and gives the same again.
        Fast.Run(Step, false);
        Plain.Run(Step, true);
        ExpectSameState(Fast, Plain);
        EXPECT_EQ(FPathSearchGraph::Get().GetReadCount(), ReadsBefore + 1) << "and kept after that";
    }
}

// Mixes random changes with random steps, ten steps to a graph, so that a search has to cope with
// several kinds of change piled up over earlier searches.
TEST(PathSearchAgainstPlainPasses, SameFieldsWhenTheGraphChangesBetweenSearches)
{
    std::mt19937 Random(20260101);
    auto Uniform = [&Random](int32 Lo, int32 Hi)
    { return std::uniform_int_distribution<int32>(Lo, Hi)(Random); };
    int32 Changes = 0;
    int32 Pushed = 0;
    for (int32 GraphIndex = 0; GraphIndex < 300; ++GraphIndex)
    {
        const FGraphDesc Graph = MakeRandomGraph(Random);
        const auto Count = static_cast<int32>(Graph.Locations.size());
        std::vector<FSearchStep> Steps = MakeRandomSteps(Random, Count);
        const std::vector<FSearchStep> More = MakeRandomSteps(Random, Count);
        Steps.insert(Steps.end(), More.begin(), More.end());
        FGraphCopy Fast(Graph);
        FGraphCopy Plain(Graph);
        for (size_t S = 0; S < Steps.size(); ++S)
        {
            SCOPED_TRACE(testing::Message()
                         << "graph " << GraphIndex << " (" << Count << " waypoints), step " << S);
            // Often a change or two before the search; places on the coarse grid, so that waypoints
            // land on the goal's place and on each other's.
            for (int32 C = Uniform(0, 2); C > 0 && S > 0; --C)
            {
                FGraphChange Change;
                Change.Kind = static_cast<EGraphChange>(Uniform(0, GraphChangeKinds - 1));
                // The waypoints discovered most recently are the ones whose change a stale copy would miss.
                const TArray<APathWaypoint*>& Checked = Fast.Principals[Steps[S - 1].Principal]->CheckedNodes;
                // Null when the previous step's principal has discovered nothing, or when the
                // drawn entry was destroyed since; the waypoint is then picked from the whole
                // graph.
                const APathWaypoint* Recent =
                    Checked.Num() > 0 ? Checked[Uniform(0, Checked.Num() - 1)] : nullptr;
                Change.Waypoint = Recent && Uniform(0, 1) == 0
                                      ? Fast.IndexOf.at(Recent)
                                      : Uniform(0, static_cast<int32>(Fast.Waypoints.size()) - 1);
                Change.Other = Uniform(-1, static_cast<int32>(Fast.Waypoints.size()) - 1);
                Change.Slot = Uniform(0, 7);
                Change.Place = FVector(100.0f * Uniform(0, 12), 100.0f * Uniform(0, 12),
                                       Uniform(0, 3) == 0 ? 37.5f : 0.0f);
                Change.Carrier = Uniform(0, 1);
                if (Change.Kind == EGraphChange::Destroy &&
                    (Fast.At(Steps[S].Start) == Fast.At(Change.Waypoint) || Uniform(0, 2) != 0))
                {
                    continue; // keep most graphs whole, and the next search's start alive
                }
                Fast.Apply(Change);
                Plain.Apply(Change);
                // Counts the changes handed to both copies, including those that find nothing to
                // do, such as one aimed at a destroyed waypoint. Skipped destroys are left out.
                ++Changes;
            }
            FSearchStep Step = Steps[S];
            // A destroyed waypoint as an end is an unset end.
            Step.Start = Fast.At(Step.Start) ? Step.Start : -1;
            Step.Goal = Step.Goal >= 0 && Fast.At(Step.Goal) ? Step.Goal : -1;
            // The test for an index of 0 or more comes first because At gives null for -2 as well;
            // without it a search would be turned into a direct path build.
            Step.DirectEnd = Step.DirectEnd >= 0 && !Fast.At(Step.DirectEnd) ? -1 : Step.DirectEnd;
            const int32 Before = Fast.Principals[Step.Principal]->ShortestPath.Num();
            Fast.Run(Step, false);
            Plain.Run(Step, true);
            ExpectSameState(Fast, Plain);
            Pushed += Fast.Principals[Step.Principal]->ShortestPath.Num() > Before ? 1 : 0;
            if (testing::Test::HasFailure())
            {
                return;
            }
        }
    }
    RecordProperty("Changes", Changes);
    RecordProperty("StepsThatPushed", Pushed);
    // Nine steps of each of the 300 graphs draw one change on average, about 2700 before the
    // skipped destroys. The bounds make sure that the mix really changed graphs and still found
    // routes.
    EXPECT_GT(Changes, 1500);
    EXPECT_GT(Pushed, 500);
}
} // namespace
