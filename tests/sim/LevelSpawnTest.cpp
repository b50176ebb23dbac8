/*
 * Spawns levels into a world and checks that actors, references and properties end up as the level
 * says, or that a level or value that does not fit changes nothing. The fixture's Spawn registers
 * the level's content, makes a world and leaves the result in World, Spawned and Errors, which the
 * tests then read. Valid levels run through both ways of spawning. References to the player take a
 * second step: they wait in Spawned until play has begun and BindPlayerPawn has found the pawn.
 * Further tests set single values with SetPropertyFromLevelValue and compare that with checking
 * alone.
 */
#include "tests/sim/LevelTestSupport.h"

#include "engine/gameplay/GameMode.h"
#include "engine/world/StaticBoxActor.h"
#include "engine/world/World.h"
#include "game/SkarnetGameMode.h"
#include "game/TibbetGameMode.h"
#include "game/player/TibbetCharacter.h"
#include "game/principal/PathWaypoint.h"
#include "game/principal/PrincipalCharacter.h"
#include "sim/spawn/LevelSpawn.h"
#include "sim/spawn/LevelValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

/// A fresh world per test, with the level spawned into it.
class LevelSpawnTest : public testing::Test
{
protected:
    // World is null when a test spawned nothing or has already destroyed its world. gtest also
    // runs this after a failed ASSERT, so a test may leave early without cleaning up.
    void TearDown() override
    {
        if (World)
        {
            DestroyObject(World);
        }
    }

    /// bValidatedFirst: validated on its own, then spawned without a second validation, as play does.
    bool Spawn(const FLevelDesc& Level, bool bValidatedFirst = false)
    {
        // Comes before validation and spawning because an actor may name a content class by its
        // path, such as "/Game/SpawnTest/BP_Guard.BP_Guard_C".
        RegisterLevelContent(Level);
        // Replaces the pointer without destroying an earlier world, so a test that spawns more
        // than once has to destroy the old one itself in between.
        World = NewObject<UWorld>();
        FDiagnosticSink Sink(Level.File);
        bool bSpawned = false;
        if (!bValidatedFirst)
        {
            bSpawned = SpawnLevel(Level, World, Spawned, Sink);
        }
        else
        {
            ValidateLevel(Level, Sink);
            // The && keeps the order: SpawnValidatedLevel does not check again, so it may run just
            // when validation left no error in the sink.
            bSpawned = !Sink.HasErrors() && SpawnValidatedLevel(Level, World, Spawned, Sink);
        }
        // Taken on success too, so that a test can print what was reported when its ASSERT on the
        // result fails.
        Errors = Sink.Sorted();
        return bSpawned;
    }

    // Gives null for a name that was not spawned, so tests assert on the result before they use
    // it.
    template <class T>
    T* Actor(const std::string& Name) const
    {
        const auto It = Spawned.ActorsByName.find(Name);
        return It == Spawned.ActorsByName.end() ? nullptr : Cast<T>(It->second);
    }

    // Owned by the fixture and destroyed in TearDown. The pointers held in Spawned belong to this
    // world.
    UWorld* World = nullptr;
    // Holds the game mode, the actors by name, the names by actor, and the values that still wait
    // for the player's pawn.
    FSpawnedLevel Spawned;
    std::vector<FLevelDiagnostic> Errors;
};

/// The spawning tests of a valid level, through SpawnLevel and through validation then
/// SpawnValidatedLevel: both give the same world.
class LevelSpawnPathTest : public LevelSpawnTest, public testing::WithParamInterface<bool>
{
protected:
    // Hides the two-argument version of the base, so a test of this class cannot pick a path by
    // itself and runs once with each.
    bool Spawn(const FLevelDesc& Level) { return LevelSpawnTest::Spawn(Level, GetParam()); }
};

// False goes through SpawnLevel and is named Validating; true validates separately and is named
// ValidatedFirst.
INSTANTIATE_TEST_SUITE_P(BothPaths, LevelSpawnPathTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info)
                         { return Info.param ? "ValidatedFirst" : "Validating"; });

TEST_P(LevelSpawnPathTest, PlacesActorsAndSetsTheirProperties)
{
    // W1 links to waypoints declared after it, and W2 links back, so no order of spawning alone
    // could resolve these names: the actors have to exist before the references are set. The two
    // guards share a class, and just the first overrides its MaxSpeed of 77.
    const FLevelDesc Level = ReadCleanLevel(R"({
      "content": [{"path": "/Game/SpawnTest/BP_Guard.BP_Guard_C", "parent": "PrincipalCharacter",
                   "behavior": "PrincipalSight", "defaults": {"MaxSpeed": 77, "SightAngle": 30}}],
      "actors": [
        {"name": "W1", "class": "PathWaypoint", "location": [10, 20, 30], "rotation": [0, 90, 0],
         "properties": {"NearbyNodes": ["W2", "W3", "W2"]}},
        {"name": "W2", "class": "/Script/Skarnet.PathWaypoint", "location": [400, 0, 0], "properties": {"NearbyNodes": ["W1"]}},
        {"name": "W3", "class": "PathWaypoint", "location": [400, 400, 0]},
        {"name": "Box", "class": "StaticBox", "location": [5, 6, 7], "properties": {"BoxExtent": [10, 20, 30]}},
        {"name": "G", "class": "/Game/SpawnTest/BP_Guard.BP_Guard_C", "location": [0, 0, 90],
         "properties": {"Start": "W1", "Goal": "W3", "MaxSpeed": 88, "SoundActor": "Box", "SeesPlayer": true}},
        {"name": "G2", "class": "/Game/SpawnTest/BP_Guard.BP_Guard_C", "location": [0, 100, 90]}
      ]})");
    ASSERT_TRUE(Spawn(Level)) << FormatAll(Errors);
    ASSERT_NE(Spawned.GameMode, nullptr);
    // The level names no game mode, so this is the one that spawning falls back to.
    EXPECT_TRUE(Spawned.GameMode->IsA<ATibbetGameMode>());
    EXPECT_EQ(World->GetAuthGameMode(), Spawned.GameMode);
    // Counts the level's own six actors. The game mode is kept apart and does not appear under a
    // name.
    ASSERT_EQ(Spawned.ActorsByName.size(), 6u);

    auto* W1 = Actor<APathWaypoint>("W1");
    auto* W2 = Actor<APathWaypoint>("W2");
    auto* W3 = Actor<APathWaypoint>("W3");
    ASSERT_TRUE(W1 && W2 && W3);
    EXPECT_EQ(W1->GetName(), "W1");
    EXPECT_EQ(Spawned.NamesByActor.at(W2), "W2");
    // Waypoints come with no component: the level gives them a root, so they have a place.
    ASSERT_NE(W1->GetRootComponent(), nullptr);
    EXPECT_EQ(W1->GetRootComponent()->GetName(), "DefaultSceneRoot");
    EXPECT_EQ(W1->GetActorLocation(), FVector(10, 20, 30));
    EXPECT_EQ(W1->GetActorRotation(), FRotator(0, 90, 0));
    // References may point forward, and an array keeps its order and its repeats.
    ASSERT_EQ(W1->NearbyNodes.Num(), 3);
    EXPECT_EQ(W1->NearbyNodes[0], W2);
    EXPECT_EQ(W1->NearbyNodes[1], W3);
    EXPECT_EQ(W1->NearbyNodes[2], W2);
    ASSERT_EQ(W2->NearbyNodes.Num(), 1);
    EXPECT_EQ(W2->NearbyNodes[0], W1);
    EXPECT_EQ(W3->NearbyNodes.Num(), 0);

    auto* Box = Actor<AStaticBoxActor>("Box");
    ASSERT_NE(Box, nullptr);
    // The box brings its own root component, so the level must not put a default one in its place.
    EXPECT_NE(Box->GetRootComponent()->GetName(), "DefaultSceneRoot");
    EXPECT_EQ(Box->GetActorLocation(), FVector(5, 6, 7));
    EXPECT_EQ(Box->BoxExtent, FVector(10, 20, 30));

    auto* Guard = Actor<APrincipalCharacter>("G");
    auto* Other = Actor<APrincipalCharacter>("G2");
    ASSERT_TRUE(Guard && Other);
    // The guard is an instance of the content class and not of its parent, though it can be used
    // as an APrincipalCharacter. The script found on the class comes from the "behavior" of the
    // content entry.
    EXPECT_EQ(Guard->GetClass()->GetPathName(), "/Game/SpawnTest/BP_Guard.BP_Guard_C");
    EXPECT_NE(Guard->GetClass()->FindScript(), nullptr);
    EXPECT_EQ(Guard->Start, W1);
    EXPECT_EQ(Guard->Goal, W3);
    EXPECT_EQ(Guard->SoundActor, Box);
    EXPECT_TRUE(Guard->SeesPlayer);
    // The instance's value over the class default; the class default where the instance sets none.
    EXPECT_FLOAT_EQ(Guard->MaxSpeed, 88.0f);
    EXPECT_FLOAT_EQ(Guard->SightAngle, 30.0f);
    EXPECT_FLOAT_EQ(Other->MaxSpeed, 77.0f);
    EXPECT_EQ(Other->Start, nullptr);
    // Nothing has begun play.
    EXPECT_FALSE(World->HasBegunPlay());
    EXPECT_FALSE(Guard->HasActorBegunPlay());
}

TEST_P(LevelSpawnPathTest, UsesTheLevelsGameMode)
{
    // Names the game mode by its full path, where the reader's tests use the short class name.
    ASSERT_TRUE(Spawn(ReadCleanLevel(R"({"gameMode": "/Script/Skarnet.SkarnetGameMode", "actors": []})")))
        << FormatAll(Errors);
    ASSERT_NE(Spawned.GameMode, nullptr);
    EXPECT_TRUE(Spawned.GameMode->IsA<ASkarnetGameMode>());
}

TEST_P(LevelSpawnPathTest, ThePlayerIsBoundOnceTheMatchSpawnedThePawn)
{
    // "player" is a reserved name for the pawn and not an actor of the level. P refers to it
    // twice, and the script once as the actor to change.
    const FLevelDesc Level = ReadCleanLevel(R"({"actors": [
        {"name": "W", "class": "PathWaypoint", "location": [0, 0, 0]},
        {"name": "P", "class": "PrincipalCharacter", "location": [300, 0, 90],
         "properties": {"Player": "player", "SoundActor": "player", "Start": "W"}}],
      "script": [{"at": 1, "actor": "player", "set": "ShouldThrow", "value": true}]})");
    ASSERT_TRUE(Spawn(Level)) << FormatAll(Errors);
    auto* Principal = Actor<APrincipalCharacter>("P");
    ASSERT_NE(Principal, nullptr);
    // Before play the pawn does not exist: the references wait, the rest is set.
    EXPECT_EQ(Principal->Player, nullptr);
    EXPECT_EQ(Principal->Start, Actor<APathWaypoint>("W"));
    // Player and SoundActor wait here; Start names a waypoint and was set at once.
    EXPECT_EQ(Spawned.PlayerValues.size(), 2u);
    EXPECT_EQ(Spawned.ActorsByName.count("player"), 0u);
    std::string Error;
    // Setting such a reference directly does not queue it: without a pawn it fails and gives a
    // reason. The two empty braces stand for the places in the text, which a value made by hand
    // does not have.
    EXPECT_FALSE(SetPropertyFromLevelValue(Principal, {"Player", "player", {}, {}}, Spawned, Error));
    EXPECT_FALSE(Error.empty());

    // Beginning play is what brings the pawn into being, so the search and the binding have to
    // come after it.
    World->BeginPlay();
    APawn* Pawn = FindPlayerPawn(Spawned);
    ASSERT_NE(Pawn, nullptr);
    EXPECT_TRUE(Pawn->IsA<ATibbetCharacter>());
    FDiagnosticSink BindErrors(Level.File);
    ASSERT_TRUE(BindPlayerPawn(Spawned, BindErrors)) << FormatAll(BindErrors.Sorted());
    EXPECT_EQ(Principal->Player, Pawn);
    EXPECT_EQ(Principal->SoundActor, Pawn);
    EXPECT_EQ(Spawned.ActorsByName.at("player"), Pawn);
    EXPECT_EQ(Spawned.NamesByActor.at(Pawn), "player");
    // An emptied list shows that each waiting value was handled and none is left to be bound
    // again.
    EXPECT_TRUE(Spawned.PlayerValues.empty());

    // A scripted change names the pawn at the time it is made.
    const FPropertyScript& Change = Level.PropertyChanges[0];
    ASSERT_TRUE(SetPropertyFromLevelValue(Spawned.ActorsByName.at("player"), Change.Property, Spawned, Error))
        << Error;
    const FProperty* ShouldThrow = Pawn->GetClass()->FindPropertyByName("ShouldThrow");
    ASSERT_NE(ShouldThrow, nullptr);
    // The value is read through the property's own description, which finds it inside the pawn by
    // name. The template argument must match the property's type, here bool.
    EXPECT_TRUE(*ShouldThrow->ContainerPtrToValuePtr<bool>(Pawn));
}

// A long array of links, nulls and repeats among them, in both paths: each entry is the actor it names,
// in its order, however many the write looks up itself.
TEST_P(LevelSpawnPathTest, ALongArrayOfReferencesKeepsEachEntryInItsPlace)
{
    // 7 and 12 share no factor, so (Link * 7) % 12 goes through all the waypoints before it
    // repeats: entry 5 is 35 % 12 = 11, and so is entry 17 with 119 % 12. Entries 4, 13, 22 and 31
    // are null, which leaves 36 names for 12 waypoints.
    constexpr int Waypoints = 12;
    constexpr int Links = 40;
    std::string Text = R"({"actors": [)";
    std::vector<int> Expected;
    std::string LinkText;
    for (int Link = 0; Link < Links; ++Link)
    {
        // -1 for a null entry.
        const int Target = Link % 9 == 4 ? -1 : (Link * 7) % Waypoints;
        Expected.push_back(Target);
        LinkText +=
            (Link ? ", " : "") + (Target < 0 ? std::string("null") : "\"W" + std::to_string(Target) + "\"");
    }
    // Just W0 gets the links, and as it comes first in the text nearly all of them point forward.
    // One of the targets is W0 itself.
    for (int Waypoint = 0; Waypoint < Waypoints; ++Waypoint)
    {
        Text += (Waypoint ? ", " : "") + std::string(R"({"name": "W)") + std::to_string(Waypoint) +
                R"(", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": [)" +
                (Waypoint == 0 ? LinkText : "") + "]}}";
    }
    ASSERT_TRUE(Spawn(ReadCleanLevel(Text + "]}"))) << FormatAll(Errors);
    auto* First = Actor<APathWaypoint>("W0");
    ASSERT_NE(First, nullptr);
    ASSERT_EQ(First->NearbyNodes.Num(), Links);
    for (int Link = 0; Link < Links; ++Link)
    {
        const int Target = Expected[static_cast<size_t>(Link)];
        EXPECT_EQ(First->NearbyNodes[Link],
                  Target < 0 ? nullptr : Actor<APathWaypoint>("W" + std::to_string(Target)))
            << "entry " << Link;
    }
}

// One value for one property of a named actor. The test after the next uses it too, there also
// with values that do fit.
struct FRefusedValue
{
    const char* Actor;
    const char* Property;
    // Built in code and not parsed, because JSON text has no way to write NaN or an infinity. A
    // brace list such as {"W1", "Box"} becomes an array.
    nlohmann::json Value;
};

// Every setter is fed values that do not fit, NaN and infinities among them: each is refused with a
// reason, and what the actors held before stays, still finite.
TEST_F(LevelSpawnTest, RefusesValuesThatDoNotFitAndChangesNothing)
{
    const FLevelDesc Level = ReadCleanLevel(R"({"actors": [
        {"name": "W1", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["W2"]}},
        {"name": "W2", "class": "PathWaypoint", "location": [400, 0, 0]},
        {"name": "Box", "class": "StaticBox", "location": [0, 0, 0], "properties": {"BoxExtent": [1, 2, 3]}},
        {"name": "P", "class": "PrincipalCharacter", "location": [0, 0, 90],
         "properties": {"Start": "W1", "MaxSpeed": 5, "SeesPlayer": true}}]})");
    ASSERT_TRUE(Spawn(Level)) << FormatAll(Errors);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Infinity = std::numeric_limits<double>::infinity();
    // "Maxspeed" differs from the real name in one letter's case and must not be found. In {"W2",
    // nullptr, 7} the first two entries fit, so it shows that an array is taken whole or not at
    // all; {1, NaN, 1} does the same for a vector.
    const FRefusedValue Cases[] = {
        {"P", "MaxSpeed", "fast"},
        {"P", "MaxSpeed", NaN},
        {"P", "MaxSpeed", Infinity},
        {"P", "MaxSpeed", -Infinity},
        {"P", "MaxSpeed", 1e39},
        {"P", "MaxSpeed", nullptr},
        {"P", "SeesPlayer", 0},
        {"P", "Start", "Box"},
        {"P", "Start", "Nobody"},
        {"P", "Start", 3},
        {"P", "Maxspeed", 1},
        {"W1", "NearbyNodes", {"W1", "Box"}},
        {"W1", "NearbyNodes", {"W2", nullptr, 7}},
        {"W1", "NearbyNodes", "W2"},
        {"Box", "BoxExtent", {1, NaN, 1}},
        {"Box", "BoxExtent", {Infinity, 1, 1}},
        {"Box", "BoxExtent", {1, 1}},
    };
    auto* Principal = Actor<APrincipalCharacter>("P");
    auto* W1 = Actor<APathWaypoint>("W1");
    auto* Box = Actor<AStaticBoxActor>("Box");
    ASSERT_TRUE(Principal && W1 && Box);
    for (const FRefusedValue& Case : Cases)
    {
        // dump() writes NaN and infinities as null, so those cases appear in the trace as "=
        // null".
        SCOPED_TRACE(std::string(Case.Actor) + "." + Case.Property + " = " + Case.Value.dump());
        std::string Error;
        EXPECT_FALSE(SetPropertyFromLevelValue(Actor<AActor>(Case.Actor), {Case.Property, Case.Value, {}, {}},
                                               Spawned, Error));
        EXPECT_EQ(Error.rfind("found ", 0), 0u) << Error;
        // All the values are compared after each case, not just the one addressed, so a write to
        // the wrong place is noticed. A NaN that slipped in would fail as well, since it equals
        // nothing.
        EXPECT_EQ(Principal->MaxSpeed, 5.0f);
        EXPECT_TRUE(Principal->SeesPlayer);
        EXPECT_EQ(Principal->Start, W1);
        ASSERT_EQ(W1->NearbyNodes.Num(), 1);
        EXPECT_EQ(W1->NearbyNodes[0], Actor<APathWaypoint>("W2"));
        EXPECT_EQ(Box->BoxExtent, FVector(1, 2, 3));
    }
}

// Checking a value before anything is spawned and writing it into a spawned actor are one routine:
// they agree on every value, for the same reason.
TEST_F(LevelSpawnTest, CheckingAndWritingAgreeOnEveryValue)
{
    const FLevelDesc Level = ReadCleanLevel(R"({"actors": [
        {"name": "W1", "class": "PathWaypoint", "location": [0, 0, 0]},
        {"name": "W2", "class": "PathWaypoint", "location": [400, 0, 0]},
        {"name": "Box", "class": "StaticBox", "location": [0, 0, 0]},
        {"name": "P", "class": "PrincipalCharacter", "location": [0, 0, 90]}]})");
    ASSERT_TRUE(Spawn(Level)) << FormatAll(Errors);
    const FLevelClassResolver Classes(Level);
    FLevelActorClasses ActorClasses;
    for (const FActorDesc& Actor : Level.Actors)
    {
        // Checking has no actors to look at, so it works from the class that each name will have.
        // This is enough to tell that "Box" cannot be the Start of P.
        ActorClasses.Add(Actor.Name, Classes.Resolve(Actor.Class));
    }
    const FLevelCheckNames Names(Classes, ActorClasses, true);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const FRefusedValue Cases[] = {
        {"P", "MaxSpeed", 7},
        {"P", "MaxSpeed", "fast"},
        {"P", "MaxSpeed", 1e39},
        {"P", "SeesPlayer", true},
        {"P", "SeesPlayer", 1},
        {"P", "Start", "W2"},
        {"P", "Start", nullptr},
        {"P", "Start", "Box"},
        {"P", "Start", "W3"},
        {"W1", "NearbyNodes", {"W2", "W1"}},
        {"W1", "NearbyNodes", {"W2", nullptr, 7}},
        {"W1", "NearbyNodes", {"W2", "Box"}},
        {"Box", "BoxExtent", {1, 2, 3}},
        {"Box", "BoxExtent", {1, NaN, 1}},
        {"Box", "BoxExtent", {1, 2}},
    };
    for (const FRefusedValue& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Actor) + "." + Case.Property + " = " + Case.Value.dump());
        AActor* Target = Actor<AActor>(Case.Actor);
        const FProperty* Property = Target->GetClass()->FindPropertyByName(Case.Property);
        // The conversion takes the property by reference, so each case here must name one that
        // exists. Unknown names are covered in the test before.
        ASSERT_NE(Property, nullptr);
        std::vector<FLevelValueFault> Faults;
        // Gets the property, the value and the names but no actor, so it can judge the value
        // without touching Target. The write follows afterwards on the same case.
        const bool bFits = ConvertLevelValue(*Property, Case.Value, "", Names, nullptr, Faults);
        EXPECT_EQ(bFits, Faults.empty());
        std::string Error;
        // Values that fit stay written, so later cases meet changed actors: MaxSpeed is 7 when
        // "fast" is tried. The outcome depends on the value and the property's type, not on what
        // was there before.
        EXPECT_EQ(SetPropertyFromLevelValue(Target, {Case.Property, Case.Value, {}, {}}, Spawned, Error),
                  bFits)
            << Error;
        if (!bFits)
        {
            // The write's reason has to begin with the first fault that checking found, but may go
            // on after it.
            EXPECT_EQ(Error.rfind(Faults[0].Message, 0), 0u) << Error << " / " << Faults[0].Message;
        }
    }
}

TEST_F(LevelSpawnTest, RefusesWhatValidationRefusesAndSpawnsNothing)
{
    // The texts have the right shape for the reader and fail on what they name: a misspelled
    // class, a game mode placed as an actor, a link to an actor the level lacks, or a boolean
    // where a number belongs.
    const char* Broken[] = {
        R"({"actors": [{"name": "A", "class": "PathWaypont", "location": [0, 0, 0]}]})",
        R"({"actors": [{"name": "A", "class": "TibbetGameMode", "location": [0, 0, 0]}]})",
        R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"NearbyNodes": ["B"]}}]})",
        R"({"actors": [{"name": "A", "class": "PathWaypoint", "location": [0, 0, 0], "properties": {"DistFromSource": 1}}]})",
        R"({"actors": [{"name": "P", "class": "PrincipalCharacter", "location": [0, 0, 0], "properties": {"MaxSpeed": true}}]})",
        R"({"gameMode": "PathWaypoint", "actors": []})",
        R"({"actors": [], "script": [{"at": 0, "actor": "Q", "set": "SeesPlayer", "value": true}]})",
    };
    for (const char* Text : Broken)
    {
        SCOPED_TRACE(Text);
        const FLevelDesc Level = ReadCleanLevel(Text);
        // Validated on its own first, so that the errors from spawning can be compared with it
        // word for word.
        const std::string Expected = FormatAll(ValidateLevel(Level));
        ASSERT_FALSE(Expected.empty());
        EXPECT_FALSE(Spawn(Level));
        EXPECT_EQ(FormatAll(Errors), Expected);
        // The fixture makes the world before the level is checked, so it exists even now, but must
        // hold no actor, not even those of a level that is wrong in one property alone.
        EXPECT_TRUE(World->GetActors().empty());
        EXPECT_EQ(Spawned.GameMode, nullptr);
        DestroyObject(World);
        // Each round makes a new world, so the old one is destroyed here. Clearing the pointer
        // keeps TearDown from destroying the last one a second time.
        World = nullptr;
    }
}

} // namespace
