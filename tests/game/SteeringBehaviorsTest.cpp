/*
 * Pins the numeric results and the reflected surface of USteeringBehaviors. A fixture makes a
 * fresh object for each case, feeds it through the public setters, then reads the answers of Seek,
 * Arrive, Pursue and CalcForce, or looks into the protected fields through their properties.
 * CalcForce is checked as a weighted sum of the behaviours switched on, which then passes through
 * Truncate, so the Truncate cases explain the forces expected further down. Inputs that lead to 0
 * / 0 or x / 0 have cases of their own. The closing tests need no fixture and hold the names,
 * order, flags and kinds that calls by name rely on.
 */
#include "game/principal/SteeringBehaviors.h"

#include "engine/object/FunctionParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Serves as a Truncate limit for a zero vector, where plain scaling would compute Inf * 0 and give
// NaN.
constexpr float Inf = std::numeric_limits<float>::infinity();

// A single NaN or infinite component makes this false. It suits cases that need a usable vector
// but do not fix its exact value.
bool IsFiniteVector(const FVector& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

// Holds one steering object and at most one target. gtest builds a new fixture for each TEST_F, so
// switches, weights and limits start from their defaults and no case sees the settings of another.
class SteeringBehaviorsTest : public testing::Test
{
protected:
    void SetUp() override { Steering = NewObject<USteeringBehaviors>(); }
    void TearDown() override
    {
        // Steering goes first, so it is already gone when the actor its ChaseActor field may point
        // at is destroyed.
        DestroyObject(Steering);
        // Target stays null in cases that never call MakeTarget.
        if (Target)
        {
            DestroyObject(Target);
        }
    }

    /// The steering fields are protected: content and these tests reach them through reflection.
    template <class T>
    T& Field(const char* Name)
    {
        // Name must be spelled exactly as the property is registered, and T must be the field's
        // own type, because the reference is formed directly from the property's address inside
        // Steering.
        FProperty* Property = USteeringBehaviors::StaticClass()->FindPropertyByName(Name);
        EXPECT_NE(Property, nullptr) << Name;
        // This is a live reference into the object, not a copy, so it shows later setter calls and
        // is valid only until TearDown.
        return *Property->ContainerPtrToValuePtr<T>(Steering);
    }

    FVector Truncate(const FVector& V, float Max)
    {
        // Truncate is registered as protected, so the test cannot call it directly. The arguments
        // follow its parameter order, V then Max, with the types registered for them.
        return CallFunctionByName<FVector>(Steering, "Truncate", V, Max);
    }

    /// An actor at Location moving at Velocity, as the engine reports it.
    AActor* MakeTarget(const FVector& Location, const FVector& Velocity)
    {
        // Call this once per case: Target remembers only the latest actor, and TearDown destroys
        // only what Target points at.
        Target = NewObject<AActor>();
        auto* Root = Target->CreateDefaultSubobject<USceneComponent>("Root");
        // The root has to be in place before SetActorLocation, since an actor's location is that
        // of its root component.
        Target->SetRootComponent(Root);
        Target->SetActorLocation(Location);
        // The velocity is written on the root itself, as nothing here ticks a movement component
        // that would fill it in. Cases change the same field later to alter the target's motion.
        Root->ComponentVelocity = Velocity;
        return Target;
    }

    USteeringBehaviors* Steering = nullptr;
    AActor* Target = nullptr;
};

// These defaults matter to other cases, which set only the inputs they need. A MaxForce left at 0,
// for example, lets CalcForce return its sum without lengthening it.
TEST_F(SteeringBehaviorsTest, StartsWithEverythingOffZeroAndUnset)
{
    EXPECT_FALSE(Steering->DoSeek());
    EXPECT_FALSE(Steering->DoArrive());
    EXPECT_FALSE(Steering->DoPursue());
    EXPECT_FALSE(Steering->DoWander());
    EXPECT_FALSE(Steering->DoAvoidObstacles());
    EXPECT_EQ(Field<AActor*>("ChaseActor"), nullptr);
    for (const char* Name : {"MaxSpeed", "MaxForce", "Deceleration", "SeekWeight", "ArriveWeight",
                             "PursueWeight", "WanderWeight", "AvoidObstaclesWeight"})
    {
        EXPECT_EQ(Field<float>(Name), 0.0f) << Name;
    }
    for (const char* Name : {"OwnerLocation", "OwnerVelocity", "TargetLocation"})
    {
        EXPECT_EQ(Field<FVector>(Name), FVector::ZeroVector) << Name;
    }
    EXPECT_EQ(Field<FRotator>("OwnerRotation"), FRotator::ZeroRotator);
}

TEST_F(SteeringBehaviorsTest, EachSwitchReadsBackWhatWasSet)
{
    // Pairs each setter with its getter as member function pointers, so a single loop can test
    // every switch against all the others.
    struct FSwitch
    {
        void (USteeringBehaviors::*Set)(bool);
        bool (USteeringBehaviors::*Get)();
        const char* Name;
    };
    const FSwitch Switches[] = {
        {&USteeringBehaviors::SetSeek, &USteeringBehaviors::DoSeek, "Seek"},
        {&USteeringBehaviors::SetArrive, &USteeringBehaviors::DoArrive, "Arrive"},
        {&USteeringBehaviors::SetPursue, &USteeringBehaviors::DoPursue, "Pursue"},
        {&USteeringBehaviors::SetWander, &USteeringBehaviors::DoWander, "Wander"},
        {&USteeringBehaviors::SetAvoidObstacles, &USteeringBehaviors::DoAvoidObstacles, "AvoidObstacles"},
    };
    for (const FSwitch& Switch : Switches)
    {
        SCOPED_TRACE(Switch.Name);
        (Steering->*Switch.Set)(true);
        EXPECT_TRUE((Steering->*Switch.Get)());
        int32 On = 0;
        // Counts all switches instead of checking only the one just set, so a setter that wrote a
        // neighbour's flag as well would give 2.
        for (const FSwitch& Other : Switches)
        {
            On += (Steering->*Other.Get)() ? 1 : 0;
        }
        EXPECT_EQ(On, 1) << "one switch moves one flag";
        (Steering->*Switch.Set)(false);
        EXPECT_FALSE((Steering->*Switch.Get)());
    }
}

TEST_F(SteeringBehaviorsTest, SettersStoreTheirArgumentUnchecked)
{
    // The negative and zero values would be altered by any clamping. The non-zero numbers all
    // differ, so a setter that stored into the wrong field would show up below.
    Steering->SetMaxSpeed(-3.0f);
    Steering->SetMaxForce(0.0f);
    Steering->SetDeceleration(-0.5f);
    Steering->SetSeekWeight(2.0f);
    Steering->SetArriveWeight(-1.0f);
    Steering->SetPursueWeight(3.0f);
    Steering->SetWanderWeight(4.0f);
    Steering->SetAvoidObstaclesWeight(5.0f);
    Steering->SetOwnerLocation({1, 2, 3});
    Steering->SetOwnerVelocity({4, 5, 6});
    Steering->SetOwnerRotation({7, 8, 9});
    Steering->SetTargetLocation({10, 11, 12});
    AActor* Chased = MakeTarget({}, {});
    Steering->SetTargetBody(Chased);

    EXPECT_EQ(Field<float>("MaxSpeed"), -3.0f);
    EXPECT_EQ(Field<float>("MaxForce"), 0.0f);
    EXPECT_EQ(Field<float>("Deceleration"), -0.5f);
    EXPECT_EQ(Field<float>("SeekWeight"), 2.0f);
    EXPECT_EQ(Field<float>("ArriveWeight"), -1.0f);
    EXPECT_EQ(Field<float>("PursueWeight"), 3.0f);
    EXPECT_EQ(Field<float>("WanderWeight"), 4.0f);
    EXPECT_EQ(Field<float>("AvoidObstaclesWeight"), 5.0f);
    EXPECT_EQ(Field<FVector>("OwnerLocation"), FVector(1, 2, 3));
    EXPECT_EQ(Field<FVector>("OwnerVelocity"), FVector(4, 5, 6));
    EXPECT_EQ(Field<FRotator>("OwnerRotation"), FRotator(7, 8, 9));
    EXPECT_EQ(Field<FVector>("TargetLocation"), FVector(10, 11, 12));
    EXPECT_EQ(Field<AActor*>("ChaseActor"), Chased);
}

// Despite the name Truncate, Max acts as a minimum length. The vector is scaled by Max / length
// when that is above 1 and is otherwise returned as it came.
TEST_F(SteeringBehaviorsTest, TruncateLengthensShortVectorsAndKeepsLongOnes)
{
    struct FCase
    {
        FVector V;
        float Max;
        FVector Expected;
    };
    // In the first row (3, 4, 0) has length 5, so the factor is 10 / 5 = 2 and the result (6, 8,
    // 0). In the third the length is 50, the factor 0.2, and the vector stays as it is. In the
    // last row 1e30 / 1e-20 is 1e50, beyond the range of a float, and the answer is the zero
    // vector.
    const FCase Cases[] = {
        {{3, 4, 0}, 10, {6, 8, 0}},
        {{6, 8, 0}, 10, {6, 8, 0}},
        {{30, 40, 0}, 10, {30, 40, 0}},
        {{0, 0, -2}, 5, {0, 0, -5}},
        // No direction to lengthen along.
        {{0, 0, 0}, 10, {0, 0, 0}},
        {{0, 0, 0}, 0, {0, 0, 0}},
        {{0, 0, 0}, -10, {0, 0, 0}},
        {{0, 0, 0}, Inf, {0, 0, 0}},
        // A factor that overflows has no finite answer either.
        {{1e-20f, 0, 0}, 1e30f, {0, 0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.V << " max " << Case.Max);
        EXPECT_EQ(Truncate(Case.V, Case.Max), Case.Expected);
    }
}

TEST_F(SteeringBehaviorsTest, SeekIsTheRawDisplacementWhateverTheLimits)
{
    // The owner stands off the origin so that the subtraction shows: (300, 400, 0) - (100, 100, 0)
    // = (200, 300, 0).
    Steering->SetOwnerLocation({100, 100, 0});
    EXPECT_EQ(Steering->Seek({300, 400, 0}), FVector(200, 300, 0));
    // Limits this small would change the answer if Seek used them. The zero weight leaves it alone
    // as well, since weights come in only when CalcForce adds the behaviours up.
    Steering->SetMaxSpeed(1.0f);
    Steering->SetMaxForce(1.0f);
    Steering->SetSeekWeight(0.0f);
    Steering->SetOwnerVelocity({50, 0, 0});
    EXPECT_EQ(Steering->Seek({300, 400, 0}), FVector(200, 300, 0));
}

// Arrive works out a speed, caps it at MaxSpeed and uses it as the Truncate limit for the
// displacement to the target. A speed below the displacement's length therefore has no effect, and
// one above it lengthens the result.
TEST_F(SteeringBehaviorsTest, ArriveAimsForDistanceOverDecelerationCappedAtMaxSpeed)
{
    struct FCase
    {
        FVector Owner;
        float Deceleration;
        float MaxSpeed;
        FVector Expected;
    };
    // Every row aims at (100, 0, 0). In the second, 100 / 0.5 = 200 is under the 600 cap, so the
    // displacement of 100 is stretched to 200. In the third the same 200 is capped at 150. In the
    // last row the displacement is zero, and no speed can lengthen that.
    const FCase Cases[] = {
        {{0, 0, 0}, 2.0f, 600.0f, {100, 0, 0}},    // speed 50: the displacement is longer
        {{0, 0, 0}, 0.5f, 600.0f, {200, 0, 0}},    // speed 200
        {{0, 0, 0}, 0.5f, 150.0f, {150, 0, 0}},    // capped at MaxSpeed
        {{-100, 0, 0}, 2.0f, 600.0f, {200, 0, 0}}, // mirrored points: distance 0
        // The true distance (200) would make speed 400 and lengthen the result to (400, 0, 0).
        {{-100, 0, 0}, 0.5f, 600.0f, {200, 0, 0}},
        // 0 / 0 is "not below" MaxSpeed, so it takes MaxSpeed: finite.
        {{-100, 0, 0}, 0.0f, 600.0f, {600, 0, 0}},
        {{100, 0, 0}, 0.0f, 600.0f, {0, 0, 0}}, // and standing on the target gives zero
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Owner << " deceleration " << Case.Deceleration);
        Steering->SetOwnerLocation(Case.Owner);
        Steering->SetDeceleration(Case.Deceleration);
        Steering->SetMaxSpeed(Case.MaxSpeed);
        EXPECT_EQ(Steering->Arrive({100, 0, 0}), Case.Expected);
    }
}

// The look-ahead time is the distance divided by MaxSpeed plus the target's speed. Pursue then
// heads for the target's location moved on by its velocity over that time.
TEST_F(SteeringBehaviorsTest, PursueSeeksWhereTheTargetWillBe)
{
    AActor* Chased = MakeTarget({1000, 0, 0}, {0, 300, 0});
    Steering->SetMaxSpeed(200.0f);
    // The distance is 1000 and the speeds add up to 200 + 300 = 500, giving 2 seconds. The target
    // moves 300 * 2 = 600 along Y in that time, and the owner is still at the origin.
    EXPECT_EQ(Steering->Pursue(Chased), FVector(1000, 600, 0)) << "two seconds ahead";

    // With a still target the look-ahead is 1000 / 200 = 5 seconds, but zero velocity shifts
    // nothing and the plain displacement remains.
    Chased->GetRootComponent()->ComponentVelocity = FVector::ZeroVector;
    EXPECT_EQ(Steering->Pursue(Chased), FVector(1000, 0, 0));

    Chased->SetActorLocation({0, 500, 0});
    EXPECT_EQ(Steering->Pursue(Chased), FVector(0, 500, 0)) << "read again on every call";
}

TEST_F(SteeringBehaviorsTest, PursueWithoutATargetOrClosingSpeedStaysFinite)
{
    Steering->SetOwnerLocation({5, 5, 5});
    // The owner is away from the origin here, so a null target treated as one at the origin would
    // give (-5, -5, -5) and not zero.
    EXPECT_EQ(Steering->Pursue(nullptr), FVector::ZeroVector);

    // A MaxSpeed of 0 and a still target make the divisor 0. An infinite time multiplied by zero
    // velocity would be NaN, so these cases expect the plain displacement instead.
    Steering->SetMaxSpeed(0.0f);
    AActor* Chased = MakeTarget({5, 5, 5}, {});
    EXPECT_EQ(Steering->Pursue(Chased), FVector::ZeroVector) << "0 / 0 look-ahead, standing on it";
    Chased->SetActorLocation({105, 5, 5});
    EXPECT_EQ(Steering->Pursue(Chased), FVector(100, 0, 0)) << "x / 0 look-ahead";
    // -300 + 300 cancels to 0 although the target moves. Only finiteness is required here, not a
    // particular vector.
    Steering->SetMaxSpeed(-300.0f);
    Chased->GetRootComponent()->ComponentVelocity = FVector(0, 300, 0);
    EXPECT_TRUE(IsFiniteVector(Steering->Pursue(Chased))) << "MaxSpeed + |Vt| = 0 with a moving target";
}

TEST_F(SteeringBehaviorsTest, CalcForceSumsTheWeightedBehavioursThenTruncates)
{
    Steering->SetSeek(true);
    Steering->SetSeekWeight(1.0f);
    Steering->SetMaxForce(100.0f);
    Steering->SetTargetLocation({300, 400, 0});
    // The sum has length 500, well above MaxForce, and comes back whole: MaxForce does not shorten
    // it.
    EXPECT_EQ(Steering->CalcForce(), FVector(300, 400, 0));
    Steering->SetTargetLocation({30, 40, 0});
    // (30, 40, 0) has length 50, so the factor is 100 / 50 = 2.
    EXPECT_EQ(Steering->CalcForce(), FVector(60, 80, 0)) << "lengthened to MaxForce";

    Steering->SetSeekWeight(2.0f);
    Steering->SetArrive(true);
    Steering->SetArriveWeight(3.0f);
    // Arrive's speed becomes 500 / 1 = 500, under the cap of 600 and equal to the displacement's
    // length, so Arrive returns (300, 400, 0) unchanged and the weighted sum is easy to follow.
    Steering->SetDeceleration(1.0f);
    Steering->SetMaxSpeed(600.0f);
    Steering->SetTargetLocation({300, 400, 0});
    // Seek (300, 400) * 2 + Arrive (300, 400) * 3, longer than MaxForce.
    EXPECT_EQ(Steering->CalcForce(), FVector(1500, 2000, 0));
}

TEST_F(SteeringBehaviorsTest, WanderAndObstacleAvoidanceAddNothing)
{
    Steering->SetSeek(true);
    Steering->SetSeekWeight(1.0f);
    Steering->SetOwnerLocation({10, 20, 0});
    Steering->SetTargetLocation({310, 420, 5});
    // Taken with Seek alone as the reference. Any contribution from the other two would be scaled
    // by 7 or -3 and break the equality below.
    const FVector Alone = Steering->CalcForce();
    Steering->SetWander(true);
    Steering->SetWanderWeight(7.0f);
    Steering->SetAvoidObstacles(true);
    Steering->SetAvoidObstaclesWeight(-3.0f);
    EXPECT_EQ(Steering->CalcForce(), Alone);
    EXPECT_EQ(Steering->Wander(), FVector::ZeroVector);
    EXPECT_EQ(Steering->AvoidObstacles(), FVector::ZeroVector);
}

TEST_F(SteeringBehaviorsTest, CalcForceWithNothingOnOrNoDistanceIsZero)
{
    Steering->SetMaxForce(600.0f);
    EXPECT_EQ(Steering->CalcForce(), FVector::ZeroVector) << "no switch on";
    Steering->SetSeek(true);
    Steering->SetSeekWeight(1.0f);
    Steering->SetOwnerLocation({40, 50, 60});
    Steering->SetTargetLocation({40, 50, 60});
    // Seek gives a zero sum, and a zero vector stays zero in Truncate even with a MaxForce of 600.
    EXPECT_EQ(Steering->CalcForce(), FVector::ZeroVector) << "standing on the target";
}

TEST_F(SteeringBehaviorsTest, PursueIsLeftAloneWhileSwitchedOff)
{
    Steering->SetSeek(true);
    Steering->SetSeekWeight(1.0f);
    // The weight is set and a target is given while the switch is still off, so the switch alone
    // must keep Pursue out of the sum.
    Steering->SetPursueWeight(1.0f);
    Steering->SetTargetLocation({100, 0, 0});
    const FVector Seeking = Steering->CalcForce();
    Steering->SetTargetBody(MakeTarget({0, 900, 0}, {}));
    EXPECT_EQ(Steering->CalcForce(), Seeking);
    Steering->SetPursue(true);
    Steering->SetMaxSpeed(100.0f);
    // Seek adds (100, 0, 0) and Pursue (0, 900, 0), as the target stands still. MaxForce is still
    // 0, so the sum is not stretched.
    EXPECT_EQ(Steering->CalcForce(), FVector(100, 900, 0));
}

TEST_F(SteeringBehaviorsTest, CalcForceChangesNoField)
{
    // All three behaviours that produce a force are on, each with a weight, so CalcForce runs
    // through them while the fields are watched.
    Steering->SetSeek(true);
    Steering->SetArrive(true);
    Steering->SetPursue(true);
    Steering->SetSeekWeight(1.0f);
    Steering->SetArriveWeight(0.5f);
    Steering->SetPursueWeight(0.25f);
    Steering->SetMaxSpeed(300.0f);
    Steering->SetMaxForce(50.0f);
    Steering->SetDeceleration(3.0f);
    Steering->SetOwnerLocation({-20, 30, 0});
    Steering->SetTargetLocation({400, -100, 10});
    Steering->SetTargetBody(MakeTarget({200, 200, 0}, {10, 0, 0}));

    const auto& Properties = USteeringBehaviors::StaticClass()->GetProperties();
    std::vector<std::vector<unsigned char>> Before;
    for (const auto& Property : Properties)
    {
        // The snapshot copies ElementSize bytes from each property's place in the object, in the
        // order of Properties, so the same index finds the matching entry after the calls.
        const auto* Bytes = static_cast<const unsigned char*>(Property->ContainerPtrToValuePtr(Steering));
        Before.emplace_back(Bytes, Bytes + Property->ElementSize);
    }
    const FVector First = Steering->CalcForce();
    // A second call with the same inputs must agree, which would fail if the first had left
    // something behind that feeds the result.
    EXPECT_EQ(Steering->CalcForce(), First);
    for (size_t I = 0; I < Properties.size(); ++I)
    {
        const void* Now = Properties[I]->ContainerPtrToValuePtr(Steering);
        // The comparison is left to the property, which knows its own type, and a mismatch is
        // reported under the field's name.
        EXPECT_TRUE(Properties[I]->IdenticalValue(Now, Before[I].data())) << Properties[I]->Name;
    }
}

TEST(SteeringBehaviorsReflection, FieldsAreProtectedAndHiddenFromEditorAndBlueprints)
{
    // The order counts, because the loop compares by index. A field added, removed or moved in the
    // class needs the same change here.
    const char* Expected[] = {"SeekOn",         "ArriveOn",         "PursueOn",
                              "WanderOn",       "AvoidObstaclesOn", "OwnerLocation",
                              "OwnerVelocity",  "OwnerRotation",    "ChaseActor",
                              "TargetLocation", "MaxSpeed",         "MaxForce",
                              "Deceleration",   "SeekWeight",       "ArriveWeight",
                              "PursueWeight",   "WanderWeight",     "AvoidObstaclesWeight"};
    const auto& Properties = USteeringBehaviors::StaticClass()->GetProperties();
    ASSERT_EQ(Properties.size(), std::size(Expected));
    for (size_t I = 0; I < Properties.size(); ++I)
    {
        EXPECT_EQ(Properties[I]->Name, Expected[I]);
        // The whole flag word is compared, not just one bit, so any edit or Blueprint flag added
        // to a field fails the test.
        EXPECT_EQ(Properties[I]->PropertyFlags, uint64(CPF_Protected)) << Expected[I];
    }
    EXPECT_EQ(USteeringBehaviors::StaticClass()->FindPropertyByName("ChaseActor")->GetKindName(),
              "object:Actor");
    EXPECT_EQ(USteeringBehaviors::StaticClass()->FindPropertyByName("OwnerRotation")->GetKindName(),
              "struct:Rotator");
}

TEST(SteeringBehaviorsReflection, FunctionsAreRegisteredAlphabeticallyWithTheirParameterNames)
{
    // One expected function. Parameter names are matched exactly, including case, which is why
    // Target and target both occur in the table.
    struct FFunctionRow
    {
        const char* Name;
        std::vector<const char*> Params;
        const char* Result; // kind of ReturnValue, or nullptr
        bool bConstResult;
    };
    // Rows must stay sorted by name, as they are compared with the native table index by index. A
    // new reflected function needs its row at the right place.
    const FFunctionRow Rows[] = {
        {"Arrive", {"Target"}, "struct:Vector", true},
        {"AvoidObstacles", {}, "struct:Vector", true},
        {"CalcForce", {}, "struct:Vector", true},
        {"DoArrive", {}, "bool", false},
        {"DoAvoidObstacles", {}, "bool", false},
        {"DoPursue", {}, "bool", false},
        {"DoSeek", {}, "bool", false},
        {"DoWander", {}, "bool", false},
        {"Pursue", {"target"}, "struct:Vector", true},
        {"Seek", {"Target"}, "struct:Vector", true},
        {"SetArrive", {"on"}, nullptr, false},
        {"SetArriveWeight", {"newArriveWeight"}, nullptr, false},
        {"SetAvoidObstacles", {"on"}, nullptr, false},
        {"SetAvoidObstaclesWeight", {"newAvoidWeight"}, nullptr, false},
        {"SetDeceleration", {"newDeceleration"}, nullptr, false},
        {"SetMaxForce", {"newMaxForce"}, nullptr, false},
        {"SetMaxSpeed", {"newMaxSpeed"}, nullptr, false},
        {"SetOwnerLocation", {"Location"}, nullptr, false},
        {"SetOwnerRotation", {"Rotation"}, nullptr, false},
        {"SetOwnerVelocity", {"Velocity"}, nullptr, false},
        {"SetPursue", {"on"}, nullptr, false},
        {"SetPursueWeight", {"newPursueWeight"}, nullptr, false},
        {"SetSeek", {"on"}, nullptr, false},
        {"SetSeekWeight", {"newSeekWeight"}, nullptr, false},
        {"SetTargetBody", {"chaseTarget"}, nullptr, false},
        {"SetTargetLocation", {"target"}, nullptr, false},
        {"SetWander", {"on"}, nullptr, false},
        {"SetWanderWeight", {"newWanderWeight"}, nullptr, false},
        {"Truncate", {"V", "Max"}, "struct:Vector", false},
        {"Wander", {}, "struct:Vector", true},
    };
    UClass* Class = USteeringBehaviors::StaticClass();
    const auto& Table = Class->GetNativeFunctionTable();
    ASSERT_EQ(Table.size(), std::size(Rows));
    for (size_t I = 0; I < Table.size(); ++I)
    {
        const FFunctionRow& Row = Rows[I];
        SCOPED_TRACE(Row.Name);
        EXPECT_EQ(Table[I].Name, Row.Name);
        UFunction* Function = Class->FindFunctionByName(Row.Name);
        // The fatal check ends the test here, as the lines after it dereference Function.
        ASSERT_NE(Function, nullptr);
        // Truncate is the one row expected to be protected. The rest must be public, and all are
        // native and final with no other flag.
        const bool bTruncate = FString(Row.Name) == "Truncate";
        EXPECT_EQ(Function->FunctionFlags,
                  uint32(FUNC_Native | FUNC_Final | (bTruncate ? FUNC_Protected : FUNC_Public)));
        ASSERT_EQ(Function->NumInputParams(), static_cast<int32>(Row.Params.size()));
        for (size_t P = 0; P < Row.Params.size(); ++P)
        {
            EXPECT_EQ(Function->GetParams()[P]->Name, Row.Params[P]);
        }
        FProperty* Result = Function->GetReturnProperty();
        // Both sides must agree on whether there is a return value. For rows without one,
        // bConstResult is not looked at.
        ASSERT_EQ(Result != nullptr, Row.Result != nullptr);
        if (Result)
        {
            EXPECT_EQ(Result->GetKindName(), Row.Result);
            EXPECT_EQ(Result->HasAnyPropertyFlags(CPF_ConstParm), Row.bConstResult);
        }
    }
    EXPECT_EQ(Class->FindFunctionByName("Pursue")->GetParams()[0]->GetKindName(), "object:Actor");
    EXPECT_EQ(Class->FindFunctionByName("SetOwnerRotation")->GetParams()[0]->GetKindName(), "struct:Rotator");
    EXPECT_EQ(Class->FindFunctionByName("Truncate")->GetParams()[1]->GetKindName(), "float");
}

TEST(SteeringBehaviorsReflection, ContentCallsTheBehavioursByName)
{
    // There is no fixture here, so the object is created and destroyed by hand.
    auto* Steering = NewObject<USteeringBehaviors>();
    CallFunctionByName(Steering, "SetOwnerLocation", FVector(1, 1, 1));
    CallFunctionByName(Steering, "SetSeek", true);
    CallFunctionByName(Steering, "SetSeekWeight", 1.0f);
    CallFunctionByName(Steering, "SetTargetLocation", FVector(4, 5, 1));
    EXPECT_TRUE(CallFunctionByName<bool>(Steering, "DoSeek"));
    // Seek works from its argument, not from the stored target: (2, 2, 2) - (1, 1, 1) = (1, 1, 1).
    EXPECT_EQ(CallFunctionByName<FVector>(Steering, "Seek", FVector(2, 2, 2)), FVector(1, 1, 1));
    // CalcForce uses the stored target instead: (4, 5, 1) - (1, 1, 1) = (3, 4, 0), with weight 1
    // and MaxForce still 0.
    EXPECT_EQ(CallFunctionByName<FVector>(Steering, "CalcForce"), FVector(3, 4, 0));
    DestroyObject(Steering);
}
} // namespace
