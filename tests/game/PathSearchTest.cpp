#include "game/Skarnet.h"
#include "tests/game/PathSearchOracle.h"
#include "tests/game/PrincipalTestWorld.h"

#include "engine/object/FunctionParams.h"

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

FPath ToVector(const TArray<APathWaypoint*>& Array)
{
    return FPath(Array.begin(), Array.end());
}

class PathSearchTest : public FPrincipalTestWorld
{
protected:
    /// Waypoints A, B, C, ... at the given places, with no links yet.
    std::vector<APathWaypoint*> SpawnWaypoints(std::initializer_list<FVector> Locations)
    {
        std::vector<APathWaypoint*> Waypoints;
        for (const FVector& Location : Locations)
        {
            Waypoints.push_back(SpawnWaypoint(Location));
        }
        return Waypoints;
    }

    APrincipalCharacter* Search(APathWaypoint* Start, APathWaypoint* Goal)
    {
        APrincipalCharacter* Principal = SpawnPrincipal(FVector::ZeroVector, Start, Goal);
        Principal->AStar();
        return Principal;
    }
};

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

TEST_F(PathSearchTest, TiesGoThroughTheWaypointDiscoveredFirst)
{
    // A lists B and C (in the order of the row), both list D, the goal.
    struct FCase
    {
        bool bCFirst;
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
        EXPECT_EQ(W[3]->DistFromSource, 1600.0f) << "reached from the second entry";
    }
}

TEST_F(PathSearchTest, LinksAreOneWay)
{
    const auto W = SpawnWaypoints({{0, 0, 0}, {1000, 0, 0}});
    Link(W[0], {W[1]});
    APrincipalCharacter* Principal = Search(W[1], W[0]);
    EXPECT_EQ(Principal->ShortestPath.Num(), 0)
        << "the goal cannot be reached: the search ends, pushing nothing";
    EXPECT_EQ(ToVector(Principal->CheckedNodes), (FPath{W[1]}));
}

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
    EXPECT_EQ(W[0]->DistFromSource, 0.0f) << "the way back never replaces Start's own distance";
    EXPECT_EQ(W[0]->PathPredecessor, nullptr) << "a search never writes Start's predecessor";
}

TEST_F(PathSearchTest, UnreachableGoalsEndTheSearchWithNothingPushed)
{
    struct FCase
    {
        const char* Name;
        int32 StartIndex;
        int32 GoalIndex;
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
        APrincipalCharacter* Principal = Search(W[Case.StartIndex], W[Case.GoalIndex]);
        EXPECT_EQ(Principal->ShortestPath.Num(), 0);
        EXPECT_EQ(ToVector(Principal->CheckedNodes), Case.Checked);
    }
    EXPECT_EQ(ToVector(Search(W[4], W[4])->ShortestPath), (FPath{W[4]})) << "a waypoint that lists itself";
}

TEST_F(PathSearchTest, UnsetEndsAndEmptyLinksDoNoHarm)
{
    const auto W = SpawnWaypoints({{0, 0, 0}, {1000, 0, 0}});
    Link(W[0], {nullptr, W[1], nullptr});
    for (auto [Start, Goal] :
         {std::pair{W[0], (APathWaypoint*)nullptr}, std::pair{(APathWaypoint*)nullptr, W[1]},
          std::pair{(APathWaypoint*)nullptr, (APathWaypoint*)nullptr}})
    {
        APrincipalCharacter* Principal = SpawnPrincipal(FVector::ZeroVector, Start, Goal);
        Principal->CheckedNodes.Add(W[1]);
        Principal->AStar();
        EXPECT_EQ(Principal->ShortestPath.Num(), 0);
        EXPECT_EQ(Principal->CheckedNodes.Num(), 0) << "each search starts a fresh list";
    }
    EXPECT_EQ(ToVector(Search(W[0], W[1])->ShortestPath), (FPath{W[1], W[0]})) << "empty links are skipped";
}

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
    EXPECT_EQ(ToVector(Principal->ShortestPath), (FPath{W[2], W[1], W[0], W[0], W[1], W[2]}));
    Principal->AStar();
    EXPECT_EQ(Principal->ShortestPath.Num(), 9) << "the same search again stacks a third copy";
}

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
        CallFunctionByName(Principal, "CalcShortestPath", Case.End);
        EXPECT_EQ(ToVector(Principal->ShortestPath), Case.Pushed);
    }
    W[4]->PathPredecessor = W[4];
    Principal->CalcShortestPath(W[4]);
    W[4]->PathPredecessor = nullptr;
    Principal->CalcShortestPath(W[3]);
    Principal->Start = nullptr;
    Principal->CalcShortestPath(W[2]);
    EXPECT_EQ(Principal->ShortestPath.Num(), 0) << "a self link, a broken chain, no Start";
}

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

TEST_F(PathSearchTest, WaypointsBeginPlayFartherThanAnyRoute)
{
    APathWaypoint* Waypoint = SpawnWaypoint({1, 2, 3});
    EXPECT_FALSE(Waypoint->PrimaryActorTick.bCanEverTick);
    EXPECT_EQ(Waypoint->NearbyNodes.Num(), 0);
    World->BeginPlay();
    EXPECT_EQ(std::bit_cast<uint32>(Waypoint->DistFromSource), 0x7F7FFFFFu);
    EXPECT_EQ(Waypoint->PathPredecessor, nullptr);
}

TEST_F(PathSearchTest, PrincipalTruncateScalesShortVectorsDown)
{
    APrincipalCharacter* Principal = SpawnPrincipal(FVector::ZeroVector, nullptr, nullptr);
    auto Truncate = [Principal](FVector V, float Max)
    { return CallFunctionByName<FVector>(Principal, "Truncate", V, Max); };
    EXPECT_EQ(Truncate({3, 4, 0}, 10), FVector(1.5f, 2, 0));
    EXPECT_EQ(Truncate({30, 40, 0}, 10), FVector(30, 40, 0));
    EXPECT_EQ(Truncate({0, 0, 0}, 10), FVector(0, 0, 0));
    const FVector Undefined = Truncate({0, 0, 0}, 0);
    EXPECT_TRUE(std::isnan(Undefined.X) && std::isnan(Undefined.Y) && std::isnan(Undefined.Z));
}

TEST(PathSearchReflection, WaypointAndSearchMembersAreRegisteredAsContentExpects)
{
    const auto& WaypointProperties = APathWaypoint::StaticClass()->GetProperties();
    ASSERT_EQ(WaypointProperties.size(), 3u);
    EXPECT_EQ(WaypointProperties[0]->Name, "NearbyNodes");
    EXPECT_EQ(WaypointProperties[0]->GetKindName(), "array:object:PathWaypoint");
    EXPECT_EQ(WaypointProperties[0]->PropertyFlags, uint64(CPF_Edit));
    EXPECT_EQ(WaypointProperties[1]->Name, "DistFromSource");
    EXPECT_EQ(WaypointProperties[1]->PropertyFlags, uint64(CPF_None));
    EXPECT_EQ(WaypointProperties[2]->Name, "PathPredecessor");
    EXPECT_EQ(WaypointProperties[2]->GetKindName(), "object:PathWaypoint");
    EXPECT_TRUE(APathWaypoint::StaticClass()->GetNativeFunctionTable().empty());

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
    std::vector<std::vector<int32>> Links;
};

/// One step of a random run: a search by one of two principals, or a direct path build.
struct FSearchStep
{
    int32 Principal = 0;
    int32 Start = -1;
    int32 Goal = -1;
    /// >= -1 for a direct CalcShortestPath with that end; -2 for a search.
    int32 DirectEnd = -2;
};

FGraphDesc MakeRandomGraph(std::mt19937& Random)
{
    auto Uniform = [&Random](int32 Lo, int32 Hi)
    { return std::uniform_int_distribution<int32>(Lo, Hi)(Random); };
    FGraphDesc Graph;
    const int32 Count = Uniform(0, 3) == 0 ? Uniform(1, 8) : Uniform(1, 200);
    // A coarse grid: equal distances, shared places and places on the goal are common.
    const int32 Cells = Uniform(1, 12);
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
        const int32 Degree = Uniform(MaxDegree / 2, MaxDegree);
        for (int32 J = 0; J < Degree; ++J)
        {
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
        Step.Goal = Uniform(0, 19) == 0 ? -1 : (Uniform(0, 9) == 0 ? Step.Start : Uniform(0, Count - 1));
        if (Uniform(0, 4) == 0)
        {
            Step.DirectEnd = Uniform(-1, Count - 1);
        }
        Steps.push_back(Step);
    }
    return Steps;
}

/// One copy of a random graph with two principals on it.
struct FGraphCopy
{
    UWorld* World = nullptr;
    std::vector<APathWaypoint*> Waypoints;
    APrincipalCharacter* Principals[2] = {nullptr, nullptr};
    std::unordered_map<const APathWaypoint*, int32> IndexOf;

    explicit FGraphCopy(const FGraphDesc& Graph)
    {
        World = NewObject<UWorld>();
        for (const FVector& Location : Graph.Locations)
        {
            auto* Waypoint =
                World->SpawnActor<APathWaypoint>(APathWaypoint::StaticClass(), Location, FRotator());
            Waypoint->SetRootComponent(Waypoint->CreateDefaultSubobject<USceneComponent>("Root"));
            Waypoint->SetActorLocation(Location);
            Waypoint->DistFromSource = std::numeric_limits<float>::max();
            IndexOf[Waypoint] = static_cast<int32>(Waypoints.size());
            Waypoints.push_back(Waypoint);
        }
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
    }
    ~FGraphCopy() { DestroyObject(World); }
    FGraphCopy(const FGraphCopy&) = delete;
    FGraphCopy& operator=(const FGraphCopy&) = delete;

    APathWaypoint* At(int32 Index) const
    {
        return Index < 0 ? nullptr : Waypoints[static_cast<size_t>(Index)];
    }
    std::vector<int32> Indices(const TArray<APathWaypoint*>& Array) const
    {
        std::vector<int32> Result;
        for (const APathWaypoint* Waypoint : Array)
        {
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
        EXPECT_EQ(std::bit_cast<uint32>(A->DistFromSource), std::bit_cast<uint32>(B->DistFromSource));
        const int32 PredA = A->PathPredecessor ? Fast.IndexOf.at(A->PathPredecessor) : -1;
        const int32 PredB = B->PathPredecessor ? Plain.IndexOf.at(B->PathPredecessor) : -1;
        EXPECT_EQ(PredA, PredB);
    }
}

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
} // namespace
