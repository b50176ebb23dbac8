/*
 * Checks sphere sweeps and overlaps against spheres, upright capsules and boxes, first with tables
 * of hand-worked contacts, then with non-finite and extreme input, then with seeded random shapes.
 * A table row starts from a sentinel result, runs one query and passes the answer to a shared
 * comparer, which checks either the contact or that a miss wrote nothing. Random answers go to a
 * fixture that judges them by a double-precision reference and tallies them, so that a run with
 * too few usable cases fails. The last tests hold a shortcut for vertical moves to the very bits
 * of the full box test.
 */
#include "engine/world/CollisionMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string_view>

namespace
{
/// cm for positions, and unitless for Time and normals.
constexpr float Tolerance = 1e-3f;
// About 0.7071, the two equal components of a unit normal that points diagonally off a box edge.
const float InvSqrt2 = 1.0f / std::sqrt(2.0f);
// About 0.5774, the three equal components of a unit normal that points diagonally off a box
// corner.
const float InvSqrt3 = 1.0f / std::sqrt(3.0f);

// The answer a table row expects. Default construction gives a miss, and the other members count
// only when bHit is true.
struct FExpectedHit
{
    bool bHit = false;
    float Time = 0.0f;
    FVector Location;
    FVector Normal;
    FVector ImpactPoint;
};

// ExpectSweep returns before it reads the zeros in here, so they make no claim about what a missed
// sweep reports.
const FExpectedHit Miss{};

// Builds the expected contact by aggregate initialisation, so the order of the values must follow
// the order of the members. Location is the mover's centre at contact and ImpactPoint lies on the
// target, which puts them one mover radius apart along Normal unless the two overlap at the start.
FExpectedHit Hit(float Time, const FVector& Location, const FVector& Normal, const FVector& ImpactPoint)
{
    return {true, Time, Location, Normal, ImpactPoint};
}

/// What OutHit holds before a query; a miss must leave it so.
const FSweepHit Sentinel{-7.0f, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}};

// Compares axis by axis with non-fatal checks, so one failure still reports the other two axes.
// What tells apart the vectors of the same row.
void ExpectNear(const FVector& Actual, const FVector& Expected, const char* What)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance) << What;
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance) << What;
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance) << What;
}

// The fatal check on bHit leaves this helper and not the calling test, so a row with the wrong
// verdict skips its meaningless details and the loop goes on to the next row.
void ExpectSweep(bool bHit, const FSweepHit& Actual, const FExpectedHit& Expected)
{
    ASSERT_EQ(bHit, Expected.bHit);
    if (!bHit)
    {
        // Exact comparison is right here: an untouched field still holds the very value copied
        // from Sentinel, and its Time of -7 lies outside the 0 to 1 that a hit may report.
        EXPECT_EQ(Actual.Time, Sentinel.Time);
        EXPECT_EQ(Actual.Location, Sentinel.Location);
        EXPECT_EQ(Actual.ImpactNormal, Sentinel.ImpactNormal);
        EXPECT_EQ(Actual.ImpactPoint, Sentinel.ImpactPoint);
        return;
    }
    EXPECT_NEAR(Actual.Time, Expected.Time, Tolerance);
    ExpectNear(Actual.Location, Expected.Location, "Location");
    ExpectNear(Actual.ImpactNormal, Expected.Normal, "ImpactNormal");
    ExpectNear(Actual.ImpactPoint, Expected.ImpactPoint, "ImpactPoint");
}

// One row of the sphere table: a mover of the given Radius whose centre goes from Start to End,
// the target, and the answer. The rows for the other two shapes differ only in the target.
struct FSphereCase
{
    const char* Name;
    FVector Start;
    FVector End;
    float Radius;
    FCollisionSphere Other;
    FExpectedHit Expected;
};

struct FCapsuleCase
{
    const char* Name;
    FVector Start;
    FVector End;
    float Radius;
    FCollisionCapsule Capsule;
    FExpectedHit Expected;
};

struct FBoxCase
{
    const char* Name;
    FVector Start;
    FVector End;
    float Radius;
    FCollisionBox Box;
    FExpectedHit Expected;
};

// Reach 75 = 25 (mover) + 50 (ball).
const FCollisionSphere Ball{{0.0f, 0.0f, 0.0f}, 50.0f};
// Segment z in [-60, 60]; reach 60 = 20 (mover) + 40 (capsule), so the grown capsule ends at z = +-120.
const FCollisionCapsule Pill{{0.0f, 0.0f, 0.0f}, 40.0f, 100.0f};
// Mover radius 10 against it: grown faces at x = +-110, y = +-60, z = +-35.
const FCollisionBox Crate{{0.0f, 0.0f, 0.0f}, {100.0f, 50.0f, 25.0f}};
// All six faces are equally far from the centre, so a sweep that starts there has no nearest face
// and shows how the tie is broken.
const FCollisionBox Cube{{0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 50.0f}};

TEST(CollisionMathSweep, SphereCases)
{
    // Moving along +Y through x = z = 0 toward a ball at (10, 300, 20): contact where |P - C| = 75.
    const FCollisionSphere Shifted{{10, 300, 20}, 50};
    // With x and z fixed at 10 and 20 from the ball's centre, the rest of the reach is left for y:
    // sqrt(5625 - 100 - 400) is about 71.59, so contact comes at y = 228.41, at Time 0.571 of the
    // 400 cm move.
    const float ShiftedY = 300.0f - std::sqrt(75.0f * 75.0f - 10.0f * 10.0f - 20.0f * 20.0f);
    // The contact centre is 75 from the ball's centre, so dividing the offset by 75 gives a unit
    // vector.
    const FVector ShiftedNormal = (FVector{0, ShiftedY, 0} - Shifted.Center) / 75.0f;
    // The off-centre row shows the arithmetic: at y = 45 the reach of 75 is met at x = -sqrt(75^2
    // - 45^2) = -60, which is 140 of 400 cm, so Time is 0.35. The normal is (-60, 45) / 75 =
    // (-0.8, 0.6) and the impact point is 50 times that. A sweep that starts in touch reports Time
    // 0 at Start, even when it moves away. If the centres coincide, the normal opposes the move,
    // or is +Z when there is no move.
    const FSphereCase Cases[] = {
        // clang-format off
        {"head-on", {-200, 0, 0}, {0, 0, 0}, 25, Ball, Hit(0.625f, {-75, 0, 0}, {-1, 0, 0}, {-50, 0, 0})},
        {"falling from above", {0, 0, 300}, {0, 0, 0}, 25, Ball,
            Hit(0.75f, {0, 0, 75}, {0, 0, 1}, {0, 0, 50})},
        {"off-centre", {-200, 45, 0}, {200, 45, 0}, 25, Ball,
            Hit(0.35f, {-60, 45, 0}, {-0.8f, 0.6f, 0}, {-40, 30, 0})},
        {"graze at the radius sum", {-200, 75, 0}, {200, 75, 0}, 25, Ball,
            Hit(0.5f, {0, 75, 0}, {0, 1, 0}, {0, 50, 0})},
        {"pass just beyond the radius sum", {-200, 75.01f, 0}, {200, 75.01f, 0}, 25, Ball, Miss},
        {"contact exactly at End", {-200, 0, 0}, {-75, 0, 0}, 25, Ball,
            Hit(1.0f, {-75, 0, 0}, {-1, 0, 0}, {-50, 0, 0})},
        // Computed naively, contact lands at t = 1.0000008, past the end of the move.
        {"contact at End, past it by rounding", {-326, 154, 15}, {14, 48, 0}, 0, Ball,
            Hit(1.0f, {14, 48, 0}, {0.28f, 0.96f, 0}, {14, 48, 0})},
        {"stops short", {-200, 0, 0}, {-76, 0, 0}, 25, Ball, Miss},
        {"moving away, apart", {-100, 0, 0}, {-300, 0, 0}, 25, Ball, Miss},
        {"moving away, overlapping", {-50, 0, 0}, {-300, 0, 0}, 25, Ball,
            Hit(0, {-50, 0, 0}, {-1, 0, 0}, {-50, 0, 0})},
        {"moving away, touching", {-75, 0, 0}, {-300, 0, 0}, 25, Ball,
            Hit(0, {-75, 0, 0}, {-1, 0, 0}, {-50, 0, 0})},
        // A hair outside the reach: computed naively, contact lands at t = -1.2e-7, before the start.
        {"starting a hair outside", {31.2880173f, 63.9749489f, -23.5216084f},
            {47.3358536f, -0.0855827332f, -27.8051071f}, 25, Ball,
            Hit(0, {31.288017f, 63.974949f, -23.521608f}, {0.4171736f, 0.8529993f, -0.3136214f},
                {20.85868f, 42.649965f, -15.68107f})},
        {"centres coincide, moving", {0, 0, 0}, {100, 0, 0}, 25, Ball,
            Hit(0, {0, 0, 0}, {-1, 0, 0}, {-50, 0, 0})},
        {"centres coincide, still", {0, 0, 0}, {0, 0, 0}, 25, Ball, Hit(0, {0, 0, 0}, {0, 0, 1}, {0, 0, 50})},
        {"still, overlapping", {0, 30, 0}, {0, 30, 0}, 25, Ball, Hit(0, {0, 30, 0}, {0, 1, 0}, {0, 50, 0})},
        {"still, apart", {0, 80, 0}, {0, 80, 0}, 25, Ball, Miss},
        {"zero radius mover", {-200, 0, 0}, {0, 0, 0}, 0, Ball,
            Hit(0.75f, {-50, 0, 0}, {-1, 0, 0}, {-50, 0, 0})},
        {"zero radius target", {-200, 0, 0}, {0, 0, 0}, 25, {{0, 0, 0}, 0},
            Hit(0.875f, {-25, 0, 0}, {-1, 0, 0}, {0, 0, 0})},
        {"target off the origin", {0, 0, 0}, {0, 400, 0}, 25, Shifted,
            Hit(ShiftedY / 400.0f, {0, ShiftedY, 0}, ShiftedNormal, Shifted.Center + ShiftedNormal * 50.0f)},
        // clang-format on
    };
    for (const FSphereCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Reset for each row, so that what an earlier hit wrote can't pass for the untouched
        // result of a miss.
        FSweepHit Result = Sentinel;
        const bool bHit =
            FCollisionMath::SweepSphereVsSphere(Case.Start, Case.End, Case.Radius, Case.Other, Result);
        ExpectSweep(bHit, Result, Case.Expected);
    }
}

TEST(CollisionMathSweep, CapsuleCases)
{
    // The straight segment shrinks to nothing and the radius of 40 decides the shape, so the
    // falling mover of radius 20 stops at z = 60 and not at a height derived from the half height
    // of 10.
    const FCollisionCapsule Ball40{{0, 0, 0}, 40.0f, 10.0f}; // half height below radius: a ball
    // For the cap met from the side, the mover passes 96 - 60 = 36 above the cap's centre, so
    // contact is at x = -sqrt(60^2 - 36^2) = -48 and Time is 152 / 200 = 0.76. A start on the axis
    // has no sideways direction of its own: the normal then opposes the horizontal part of the
    // move, and when there is none the rows expect +Z, with the impact point on the top at z =
    // 100, even from z = -30.
    const FCapsuleCase Cases[] = {
        // clang-format off
        {"side, head-on", {-200, 0, 0}, {0, 0, 0}, 20, Pill, Hit(0.7f, {-60, 0, 0}, {-1, 0, 0}, {-40, 0, 0})},
        // A ball of the capsule's radius would be missed here; the straight side is not.
        {"side, high on the segment", {-200, 0, 50}, {0, 0, 50}, 20, Pill,
            Hit(0.7f, {-60, 0, 50}, {-1, 0, 0}, {-40, 0, 50})},
        {"top cap, falling", {0, 0, 300}, {0, 0, 0}, 20, Pill,
            Hit(0.6f, {0, 0, 120}, {0, 0, 1}, {0, 0, 100})},
        {"bottom cap, rising", {0, 0, -300}, {0, 0, 0}, 20, Pill,
            Hit(0.6f, {0, 0, -120}, {0, 0, -1}, {0, 0, -100})},
        // 36 above the top cap centre: meets the rounded cap at x = -48, not the cylinder at x = -60.
        {"top cap, from the side", {-200, 0, 96}, {0, 0, 96}, 20, Pill,
            Hit(0.76f, {-48, 0, 96}, {-0.8f, 0, 0.6f}, {-32, 0, 84})},
        {"side graze", {-200, 60, 0}, {200, 60, 0}, 20, Pill, Hit(0.5f, {0, 60, 0}, {0, 1, 0}, {0, 40, 0})},
        {"cap graze", {-200, 0, 120}, {200, 0, 120}, 20, Pill,
            Hit(0.5f, {0, 0, 120}, {0, 0, 1}, {0, 0, 100})},
        {"pass over the top", {-200, 0, 121}, {200, 0, 121}, 20, Pill, Miss},
        {"along the axis, outside the radius", {100, 0, -300}, {100, 0, 300}, 20, Pill, Miss},
        {"contact exactly at End", {-200, 0, 0}, {-60, 0, 0}, 20, Pill,
            Hit(1.0f, {-60, 0, 0}, {-1, 0, 0}, {-40, 0, 0})},
        {"moving away, apart", {-100, 0, 0}, {-300, 0, 0}, 20, Pill, Miss},
        {"overlapping off the axis", {30, 0, 10}, {300, 0, 10}, 20, Pill,
            Hit(0, {30, 0, 10}, {1, 0, 0}, {40, 0, 10})},
        {"on the axis, moving sideways", {0, 0, 30}, {100, 0, 30}, 20, Pill,
            Hit(0, {0, 0, 30}, {-1, 0, 0}, {-40, 0, 30})},
        {"on the axis, moving down and sideways", {0, 0, 30}, {100, 0, -70}, 20, Pill,
            Hit(0, {0, 0, 30}, {-1, 0, 0}, {-40, 0, 30})},
        {"on the axis, moving down", {0, 0, 30}, {0, 0, -100}, 20, Pill,
            Hit(0, {0, 0, 30}, {0, 0, 1}, {0, 0, 100})},
        {"on the axis, still", {0, 0, -30}, {0, 0, -30}, 20, Pill,
            Hit(0, {0, 0, -30}, {0, 0, 1}, {0, 0, 100})},
        {"still, apart", {0, 0, 121}, {0, 0, 121}, 20, Pill, Miss},
        {"half height below radius", {0, 0, 300}, {0, 0, 0}, 20, Ball40,
            Hit(0.8f, {0, 0, 60}, {0, 0, 1}, {0, 0, 40})},
        {"capsule off the origin", {-200, 10, 150}, {0, 10, 150}, 20, {{10, 10, 100}, 40, 100},
            Hit(0.75f, {-50, 10, 150}, {-1, 0, 0}, {-30, 10, 150})},
        // clang-format on
    };
    for (const FCapsuleCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FSweepHit Result = Sentinel;
        const bool bHit =
            FCollisionMath::SweepSphereVsCapsule(Case.Start, Case.End, Case.Radius, Case.Capsule, Result);
        ExpectSweep(bHit, Result, Case.Expected);
    }
}

TEST(CollisionMathSweep, BoxCases)
{
    // Toward the edge x = 100, y = 50 along the diagonal from 100 * sqrt(2) away; contact 10 short.
    const float EdgeTime = 1.0f - 10.0f / (100.0f * std::sqrt(2.0f));
    // The corner is approached from (100, 100, 100) away, a distance of 173.2, and contact comes
    // 10 before its end, at about 0.942.
    const float CornerTime = 1.0f - 10.0f / (100.0f * std::sqrt(3.0f));
    // The centre at contact sits one radius, 10, out from the edge along the diagonal normal. The
    // corner's contact is built the same way with three components.
    const FVector EdgeContact{100 + 10 * InvSqrt2, 50 + 10 * InvSqrt2, 0};
    const FVector CornerContact{100 + 10 * InvSqrt3, 50 + 10 * InvSqrt3, 25 + 10 * InvSqrt3};
    // Straight down past the top edge y = 1000 of a floor, 29.9 beside it with a radius of 30: only the
    // edge's rounding is met, at a height of sqrt(30^2 - 29.9^2); 30.2 beside it, nothing is.
    const FCollisionBox Floor{{0, 0, -10}, {1000, 1000, 10}};
    // About 2.45, so the falling sphere is stopped when its centre is barely above the floor's
    // top, at Time (200 - 2.45) / 400, or about 0.494.
    const float Over = std::sqrt(30.0f * 30.0f - 29.9f * 29.9f);
    // In the rounded-part row, y = 58 is 8 past the face, so the edge's rounding of radius 10 is
    // met sqrt(100 - 64) = 6 before x = 100, at x = 106 with normal (0.6, 0.8, 0). A centre that
    // starts inside the box is sent out through the nearest face whatever the move: from x = 90
    // that is +X, 10 away, against 25 to the top or bottom. Only the tie at the cube's centre is
    // settled by the move, or by +Z when still.
    const FBoxCase Cases[] = {
        // clang-format off
        {"face +X", {310, 0, 0}, {10, 0, 0}, 10, Crate,
            Hit(2.0f / 3.0f, {110, 0, 0}, {1, 0, 0}, {100, 0, 0})},
        {"face -Z", {20, 10, -200}, {20, 10, 0}, 10, Crate,
            Hit(0.825f, {20, 10, -35}, {0, 0, -1}, {20, 10, -25})},
        // A box grown by the radius would report (110, 60, 0) at Time 0.9.
        {"edge", {200, 150, 0}, {100, 50, 0}, 10, Crate,
            Hit(EdgeTime, EdgeContact, {InvSqrt2, InvSqrt2, 0}, {100, 50, 0})},
        {"corner", {200, 150, 125}, {100, 50, 25}, 10, Crate,
            Hit(CornerTime, CornerContact, {InvSqrt3, InvSqrt3, InvSqrt3}, {100, 50, 25})},
        {"edge, rounded part", {300, 58, 0}, {-300, 58, 0}, 10, Crate,
            Hit(194.0f / 600.0f, {106, 58, 0}, {0.6f, 0.8f, 0}, {100, 50, 0})},
        // Crosses the grown box's corner region at (108, 58) but stays 11.3 from the edge.
        {"edge region, missing the rounding", {208, -42, 0}, {58, 108, 0}, 10, Crate, Miss},
        {"down past a floor's edge, just within reach", {0, 1029.9f, 200}, {0, 1029.9f, -200}, 30, Floor,
            Hit((200 - Over) / 400, {0, 1029.9f, Over}, {0, 29.9f / 30, Over / 30}, {0, 1000, 0})},
        {"down past a floor's edge, just beyond reach", {0, 1030.2f, 200}, {0, 1030.2f, -200}, 30, Floor, Miss},
        {"graze along a face", {-300, 60, 0}, {300, 60, 0}, 10, Crate,
            Hit(1.0f / 3.0f, {-100, 60, 0}, {0, 1, 0}, {-100, 50, 0})},
        {"pass over the top", {-300, 0, 36}, {300, 0, 36}, 10, Crate, Miss},
        {"contact exactly at End", {310, 0, 0}, {110, 0, 0}, 10, Crate,
            Hit(1.0f, {110, 0, 0}, {1, 0, 0}, {100, 0, 0})},
        {"moving away, apart", {150, 0, 0}, {300, 0, 0}, 10, Crate, Miss},
        {"overlapping near an edge", {105, 55, 0}, {300, 55, 0}, 10, Crate,
            Hit(0, {105, 55, 0}, {InvSqrt2, InvSqrt2, 0}, {100, 50, 0})},
        {"inside, nearest face", {90, 0, 0}, {90, 0, 0}, 10, Crate,
            Hit(0, {90, 0, 0}, {1, 0, 0}, {100, 0, 0})},
        {"inside, nearest face below", {0, 10, -20}, {300, 10, -20}, 10, Crate,
            Hit(0, {0, 10, -20}, {0, 0, -1}, {0, 10, -25})},
        {"cube centre, still", {0, 0, 0}, {0, 0, 0}, 10, Cube, Hit(0, {0, 0, 0}, {0, 0, 1}, {0, 0, 50})},
        {"cube centre, moving +X", {0, 0, 0}, {100, 0, 0}, 10, Cube,
            Hit(0, {0, 0, 0}, {-1, 0, 0}, {-50, 0, 0})},
        {"cube centre, moving +Z", {0, 0, 0}, {0, 0, 100}, 10, Cube,
            Hit(0, {0, 0, 0}, {0, 0, -1}, {0, 0, -50})},
        {"still, apart", {0, 0, 36}, {0, 0, 36}, 10, Crate, Miss},
        {"zero extent", {-100, 0, 0}, {0, 0, 0}, 10, {{0, 0, 0}, {0, 0, 0}},
            Hit(0.9f, {-10, 0, 0}, {-1, 0, 0}, {0, 0, 0})},
        {"zero radius mover", {310, 0, 0}, {10, 0, 0}, 0, Crate,
            Hit(0.7f, {100, 0, 0}, {1, 0, 0}, {100, 0, 0})},
        {"box off the origin", {0, 0, 0}, {0, 300, 0}, 10, {{0, 200, 5}, {20, 20, 20}},
            Hit(170.0f / 300.0f, {0, 170, 0}, {0, -1, 0}, {0, 180, 0})},
        // clang-format on
    };
    for (const FBoxCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FSweepHit Result = Sentinel;
        const bool bHit =
            FCollisionMath::SweepSphereVsBox(Case.Start, Case.End, Case.Radius, Case.Box, Result);
        ExpectSweep(bHit, Result, Case.Expected);
    }
}

// Asks the three overlap helpers about the same sphere, so each row also shows where the shapes
// differ. Distance equal to the reach counts as overlap, as it does for the sweeps.
TEST(CollisionMathOverlap, TouchingCountsAndRoundedPartsAreExact)
{
    struct FCase
    {
        const char* Name;
        FCollisionSphere Sphere;
        // The expected answers against Ball, Pill and Crate, in that order.
        bool bSphere;
        bool bCapsule;
        bool bBox;
    };
    // Against Ball (reach 50 + r), Pill (segment z in [-60, 60], radius 40) and Crate (100, 50, 25).
    const FCase Cases[] = {
        {"touching the ball and a box face", {{0, 60, 0}, 10}, true, false, true},
        {"a point on the ball and a box face", {{0, 50, 0}, 0}, true, false, true},
        {"touching the capsule side", {{0, 50, 0}, 10}, true, true, true},
        {"just apart from all", {{0, 60.01f, 0}, 10}, false, false, false},
        {"touching the capsule top", {{0, 0, 110}, 10}, false, true, false},
        // In the corner of the shapes' bounds grown by the radius, but outside the rounding.
        {"beside the capsule cap", {{45, 0, 105}, 10}, false, false, false},
        {"beside the box edge", {{108, 58, 0}, 10}, false, false, false},
        {"touching the box edge", {{106, 58, 0}, 10}, false, false, true},
        {"centre inside everything", {{0, 0, 0}, 0}, true, true, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(FCollisionMath::OverlapSphereSphere(Case.Sphere, Ball), Case.bSphere);
        EXPECT_EQ(FCollisionMath::OverlapSphereCapsule(Case.Sphere, Pill), Case.bCapsule);
        EXPECT_EQ(FCollisionMath::OverlapSphereBox(Case.Sphere, Crate), Case.bBox);
    }
}

// False for NaN and for either infinity in any component.
bool IsFinite(const FVector& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

/// Whatever a sweep decided, a hit it reports is usable.
void ExpectWellFormed(bool bHit, const FSweepHit& Result)
{
    // A miss passes unexamined, so the caller must compare the verdict itself, and must check
    // separately if it cares that the result was left alone.
    if (!bHit)
    {
        return;
    }
    // Both comparisons are false for NaN, so a NaN time fails here without a check of its own.
    EXPECT_TRUE(Result.Time >= 0.0f && Result.Time <= 1.0f) << Result.Time;
    EXPECT_TRUE(IsFinite(Result.Location));
    EXPECT_TRUE(IsFinite(Result.ImpactPoint));
    EXPECT_TRUE(IsFinite(Result.ImpactNormal));
    EXPECT_NEAR(Result.ImpactNormal.Size(), 1.0f, Tolerance);
}

/// Every field a query reads, to corrupt one at a time.
struct FQuery
{
    // The default move ends at a point inside all three shapes, so each sweep hits until a field
    // is corrupted. Tables below also fill this struct by position, so the order of its members
    // matters.
    FVector Start{-300, 10, 5};
    FVector End{0, 10, 5};
    float Radius = 10.0f;
    FCollisionSphere Sphere = Ball;
    FCollisionCapsule Capsule = Pill;
    FCollisionBox Box = Crate;
};

// Says which sweeps read a field. Those must refuse a bad value in it, and the others must go on
// hitting as if nothing had happened.
enum EUsedBy
{
    AllQueries,
    SphereOnly,
    CapsuleOnly,
    BoxOnly
};

// Puts each bad value into one field of an otherwise good query and expects a refusal from exactly
// the queries that read the field: 22 fields times 3 values make 66 rounds.
TEST(CollisionMathInvalidInput, NonFiniteValuesAreRefusedEverywhere)
{
    const float Bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    struct FField
    {
        const char* Name;
        EUsedBy UsedBy;
        // Returns a reference into the query it is given, so assigning to the call's result
        // corrupts that field. The lambdas must spell out float& as their return type, because a
        // deduced one would be a plain float, a copy.
        std::function<float&(FQuery&)> Get;
    };
    // The overlap helpers are asked about the sphere at End, which overlaps every shape.
    const FField Fields[] = {
        {"Start.X", AllQueries, [](FQuery& Q) -> float& { return Q.Start.X; }},
        {"Start.Y", AllQueries, [](FQuery& Q) -> float& { return Q.Start.Y; }},
        {"Start.Z", AllQueries, [](FQuery& Q) -> float& { return Q.Start.Z; }},
        {"End.X", AllQueries, [](FQuery& Q) -> float& { return Q.End.X; }},
        {"End.Y", AllQueries, [](FQuery& Q) -> float& { return Q.End.Y; }},
        {"End.Z", AllQueries, [](FQuery& Q) -> float& { return Q.End.Z; }},
        {"Radius", AllQueries, [](FQuery& Q) -> float& { return Q.Radius; }},
        {"Sphere.Center.X", SphereOnly, [](FQuery& Q) -> float& { return Q.Sphere.Center.X; }},
        {"Sphere.Center.Y", SphereOnly, [](FQuery& Q) -> float& { return Q.Sphere.Center.Y; }},
        {"Sphere.Center.Z", SphereOnly, [](FQuery& Q) -> float& { return Q.Sphere.Center.Z; }},
        {"Sphere.Radius", SphereOnly, [](FQuery& Q) -> float& { return Q.Sphere.Radius; }},
        {"Capsule.Center.X", CapsuleOnly, [](FQuery& Q) -> float& { return Q.Capsule.Center.X; }},
        {"Capsule.Center.Y", CapsuleOnly, [](FQuery& Q) -> float& { return Q.Capsule.Center.Y; }},
        {"Capsule.Center.Z", CapsuleOnly, [](FQuery& Q) -> float& { return Q.Capsule.Center.Z; }},
        {"Capsule.Radius", CapsuleOnly, [](FQuery& Q) -> float& { return Q.Capsule.Radius; }},
        {"Capsule.HalfHeight", CapsuleOnly, [](FQuery& Q) -> float& { return Q.Capsule.HalfHeight; }},
        {"Box.Center.X", BoxOnly, [](FQuery& Q) -> float& { return Q.Box.Center.X; }},
        {"Box.Center.Y", BoxOnly, [](FQuery& Q) -> float& { return Q.Box.Center.Y; }},
        {"Box.Center.Z", BoxOnly, [](FQuery& Q) -> float& { return Q.Box.Center.Z; }},
        {"Box.Extent.X", BoxOnly, [](FQuery& Q) -> float& { return Q.Box.Extent.X; }},
        {"Box.Extent.Y", BoxOnly, [](FQuery& Q) -> float& { return Q.Box.Extent.Y; }},
        {"Box.Extent.Z", BoxOnly, [](FQuery& Q) -> float& { return Q.Box.Extent.Z; }},
    };
    // The untouched query must hit all three shapes first. If it missed, the refusals below would
    // prove nothing, so these checks are fatal.
    FQuery Clean;
    FSweepHit Unused;
    ASSERT_TRUE(
        FCollisionMath::SweepSphereVsSphere(Clean.Start, Clean.End, Clean.Radius, Clean.Sphere, Unused));
    ASSERT_TRUE(
        FCollisionMath::SweepSphereVsCapsule(Clean.Start, Clean.End, Clean.Radius, Clean.Capsule, Unused));
    ASSERT_TRUE(FCollisionMath::SweepSphereVsBox(Clean.Start, Clean.End, Clean.Radius, Clean.Box, Unused));
    for (const FField& Field : Fields)
    {
        for (const float Value : Bad)
        {
            SCOPED_TRACE(testing::Message() << Field.Name << " = " << Value);
            // A new query for each round keeps the corruption to one field at a time.
            FQuery Query;
            Field.Get(Query) = Value;
            // Built after the corruption, so a bad End or Radius reaches the overlap helpers too.
            // A bad Start does not.
            const FCollisionSphere AtEnd{Query.End, Query.Radius};
            const bool bSphereBad = Field.UsedBy == AllQueries || Field.UsedBy == SphereOnly;
            const bool bCapsuleBad = Field.UsedBy == AllQueries || Field.UsedBy == CapsuleOnly;
            const bool bBoxBad = Field.UsedBy == AllQueries || Field.UsedBy == BoxOnly;

            FSweepHit Result = Sentinel;
            const bool bSphereHit = FCollisionMath::SweepSphereVsSphere(Query.Start, Query.End, Query.Radius,
                                                                        Query.Sphere, Result);
            // An exact two-way check: a sweep that reads the bad field must miss, and one that
            // doesn't must still hit.
            EXPECT_EQ(bSphereHit, !bSphereBad);
            ExpectWellFormed(bSphereHit, Result);
            Result = Sentinel;
            const bool bCapsuleHit = FCollisionMath::SweepSphereVsCapsule(
                Query.Start, Query.End, Query.Radius, Query.Capsule, Result);
            EXPECT_EQ(bCapsuleHit, !bCapsuleBad);
            ExpectWellFormed(bCapsuleHit, Result);
            Result = Sentinel;
            const bool bBoxHit =
                FCollisionMath::SweepSphereVsBox(Query.Start, Query.End, Query.Radius, Query.Box, Result);
            EXPECT_EQ(bBoxHit, !bBoxBad);
            ExpectWellFormed(bBoxHit, Result);

            // Separates Start from the other fields marked AllQueries. With Start.X as NaN, the
            // sweeps are expected to refuse, yet the overlap helpers see only the sphere at End
            // and must still answer true.
            const bool bStartField = std::string_view(Field.Name).starts_with("Start");
            EXPECT_EQ(FCollisionMath::OverlapSphereSphere(AtEnd, Query.Sphere), bStartField || !bSphereBad);
            EXPECT_EQ(FCollisionMath::OverlapSphereCapsule(AtEnd, Query.Capsule),
                      bStartField || !bCapsuleBad);
            EXPECT_EQ(FCollisionMath::OverlapSphereBox(AtEnd, Query.Box), bStartField || !bBoxBad);
        }
    }
}

// Feeds finite but extreme queries to the three sweeps: zero and negative sizes, moves of no or
// hardly any length, and values near the largest float. Zero sizes are valid and can be hit, while
// a negative size is refused by the sweeps that read it.
TEST(CollisionMathInvalidInput, DegenerateFiniteValuesGiveFiniteResults)
{
    enum EOutcome
    {
        No,
        Yes,
        Either // decided by rounding or by overflow of a square; only well-formedness is pinned
    };
    struct FCase
    {
        const char* Name;
        FQuery Query;
        // One outcome for each sweep, since a row may spoil a single shape: a negative half height
        // stops the capsule sweep and leaves the sphere and box sweeps hitting.
        EOutcome Sphere;
        EOutcome Capsule;
        EOutcome Box;
    };
    // Shapes of no size at all, which leave the mover's radius as the whole reach. With a mover of
    // radius 0 as well, a hit needs exact coincidence.
    const FCollisionSphere Point{{0, 0, 0}, 0};
    const FCollisionCapsule PointCapsule{{0, 0, 0}, 0, 0};
    const FCollisionBox PointBox{{0, 0, 0}, {0, 0, 0}};
    const FVector Far{-300, 0, 0};
    // The limits of float shape many of these rows. From -3e38 to 3e38 is 6e38, more than a float
    // can hold, so that move has no finite length and must miss. The square of 1e-30 underflows to
    // zero, so the tiny move acts like none. The square of 1e30 overflows, which is why the huge
    // rows accept either verdict. In the row of negative sizes, a single negative extent is enough
    // for the box to be refused.
    const FCase Cases[] = {
        // clang-format off
        {"zero radius mover", {Far, {0, 0, 0}, 0, Ball, Pill, Crate}, Yes, Yes, Yes},
        {"zero-length move, apart", {Far, Far, 10, Ball, Pill, Crate}, No, No, No},
        {"zero-length move, at the centre", {{0, 0, 0}, {0, 0, 0}, 10, Ball, Pill, Crate}, Yes, Yes, Yes},
        {"point shapes", {Far, {0, 0, 0}, 10, Point, PointCapsule, PointBox}, Yes, Yes, Yes},
        {"point through point shapes", {Far, {300, 0, 0}, 0, Point, PointCapsule, PointBox},
            Either, Either, Either},
        {"point still on point shapes", {{0, 0, 0}, {0, 0, 0}, 0, Point, PointCapsule, PointBox},
            Yes, Yes, Yes},
        {"tiny move", {{-300, 0, 0}, {-300, 1e-30f, 0}, 10, Ball, Pill, Crate}, No, No, No},
        {"tiny move, on the centre", {{0, 0, 0}, {1e-30f, 0, 0}, 0, Point, PointCapsule, PointBox},
            Yes, Yes, Yes},
        {"negative radius", {Far, {0, 0, 0}, -1, Ball, Pill, Crate}, No, No, No},
        {"negative shape sizes", {Far, {0, 0, 0}, 10, {{0, 0, 0}, -1}, {{0, 0, 0}, -1, 10},
            {{0, 0, 0}, {1, -1, 1}}}, No, No, No},
        {"negative half height", {Far, {0, 0, 0}, 10, Ball, {{0, 0, 0}, 10, -1}, Crate}, Yes, No, Yes},
        {"move too long for a float", {{-3e38f, 0, 0}, {3e38f, 0, 0}, 10, Ball, Pill, Crate}, No, No, No},
        {"huge coordinates", {{-1e30f, 0, 0}, {0, 0, 0}, 10, Ball, Pill, Crate}, Either, Either, Either},
        {"huge radius", {Far, {0, 0, 0}, 1e30f, Ball, Pill, Crate}, Either, Either, Either},
        {"huge shapes", {Far, {0, 0, 0}, 10, {{0, 0, 0}, 3e38f}, {{0, 0, 0}, 3e38f, 3e38f},
            {{0, 0, 0}, {3e38f, 3e38f, 3e38f}}}, Either, Either, Either},
        {"huge shapes far off", {Far, {0, 0, 0}, 10, {{3e38f, 0, 0}, 3e38f}, {{3e38f, 0, 0}, 3e38f, 3e38f},
            {{3e38f, 0, 0}, {3e38f, 3e38f, 3e38f}}}, Either, Either, Either},
        // The way out is found, but the impact point would lie beyond the largest float.
        {"huge shapes behind", {Far, {0, 0, 0}, 10, {{-3e38f, 0, 0}, 3e38f}, {{-3e38f, 0, 0}, 3e38f, 3e38f},
            {{-3e38f, 0, 0}, {3e38f, 3e38f, 3e38f}}}, Either, Either, Either},
        // clang-format on
    };
    // Either drops the check on the verdict but not the one on the contents: a hit must still have
    // a time from 0 to 1, finite vectors and a unit normal.
    const auto Check = [](EOutcome Expected, bool bHit, const FSweepHit& Result)
    {
        if (Expected != Either)
        {
            EXPECT_EQ(bHit, Expected == Yes);
        }
        ExpectWellFormed(bHit, Result);
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FQuery& Q = Case.Query;
        FSweepHit Result = Sentinel;
        // The sweep fills Result while the arguments are evaluated. Check takes Result by
        // reference, so it sees the final values whatever order the arguments are evaluated in.
        Check(Case.Sphere, FCollisionMath::SweepSphereVsSphere(Q.Start, Q.End, Q.Radius, Q.Sphere, Result),
              Result);
        Result = Sentinel;
        Check(Case.Capsule, FCollisionMath::SweepSphereVsCapsule(Q.Start, Q.End, Q.Radius, Q.Capsule, Result),
              Result);
        Result = Sentinel;
        Check(Case.Box, FCollisionMath::SweepSphereVsBox(Q.Start, Q.End, Q.Radius, Q.Box, Result), Result);
    }
}

// Against an independent reference: the distance from a point to a convex core (centre, segment or
// box) is convex along a line, so its minimum over the move is found by ternary search and the first
// crossing of the reach by bisection, in double precision. Cases closer than Margin to grazing, to
// touching at Start or at End are left out: there the answer is decided by rounding.
struct FReference
{
    // When this is set, the verdict may hinge on rounding and Compare drops the case without
    // looking at the other members.
    bool bAmbiguous = false;
    bool bHit = false;
    // Stays at exactly 0 for a miss and for an overlap at the start, and Compare relies on that
    // exact zero to recognise the latter.
    double Time = 0.0;
};

constexpr double Margin = 0.05; // cm

using FDistance = std::function<double(double, double, double)>;

// Answers the sweep from a distance function alone, so it shares no contact formula with the code
// under test. Reach is the sum of the two radii, or the mover's radius alone for a box.
FReference ReferenceSweep(const FVector& Start, const FVector& End, double Reach, const FDistance& Distance)
{
    // Distance left before contact at fraction T of the move, negative once the two overlap. The
    // ends are widened before they are subtracted, so no float rounding enters the path.
    const auto Gap = [&](double T)
    {
        return Distance(Start.X + (double(End.X) - Start.X) * T, Start.Y + (double(End.Y) - Start.Y) * T,
                        Start.Z + (double(End.Z) - Start.Z) * T) -
               Reach;
    };
    FReference Reference;
    double Lo = 0.0;
    double Hi = 1.0;
    // Each round drops a third of the interval, and (2/3)^200 is about 6e-36, so it ends as narrow
    // as doubles allow.
    for (int32 I = 0; I < 200; ++I)
    {
        const double A = Lo + (Hi - Lo) / 3.0;
        const double B = Hi - (Hi - Lo) / 3.0;
        // On a convex curve, a lower value at A means the minimum can't lie beyond B, so the last
        // third goes. Otherwise, ties included, it can't lie before A and the first third goes.
        if (Gap(A) < Gap(B))
        {
            Hi = B;
        }
        else
        {
            Lo = A;
        }
    }
    const double Lowest = (Lo + Hi) / 2.0;
    // The three places where a small error could flip the answer: overlapping at the start,
    // touching just at the end, and grazing at the closest approach.
    Reference.bAmbiguous =
        std::abs(Gap(0.0)) < Margin || std::abs(Gap(1.0)) < Margin || std::abs(Gap(Lowest)) < Margin;
    Reference.bHit = Gap(Lowest) <= 0.0 || Gap(0.0) <= 0.0;
    // An overlap at the start is already a hit at Time 0. Searching for a crossing would go wrong
    // there, as no positive gap precedes it.
    if (!Reference.bHit || Gap(0.0) <= 0.0)
    {
        return Reference;
    }
    // The gap is positive at 0 and not at Lowest, and being convex it crosses zero just once
    // between them, so bisection can't land on the later crossing where the mover leaves.
    Lo = 0.0;
    Hi = Lowest;
    for (int32 I = 0; I < 200; ++I)
    {
        const double Mid = (Lo + Hi) / 2.0;
        // Lo stays apart and Hi stays in contact throughout, so the time returned at the end is on
        // the touching side.
        if (Gap(Mid) > 0.0)
        {
            Lo = Mid;
        }
        else
        {
            Hi = Mid;
        }
    }
    Reference.Time = Hi;
    return Reference;
}

double Length(double X, double Y, double Z)
{
    return std::sqrt(X * X + Y * Y + Z * Z);
}

// Limits V to the range from -Limit to Limit, so Limit must not be negative. Given an offset from
// a shape's centre and its half size, it yields the nearest coordinate within the shape: 96 with a
// limit of 60 gives 60.
double Clamp(double V, double Limit)
{
    return std::fmax(-Limit, std::fmin(Limit, V));
}

// Shared by the random tests: a seeded generator, the comparison with the reference, and a check
// that enough cases took part.
struct CollisionMathRandom : testing::Test
{
    // Each test gets a new fixture and so starts the same sequence from this seed, whichever tests
    // ran before it. The standard leaves the distribution's algorithm open, so the cases may
    // differ between standard libraries.
    std::mt19937 Rng{20240611u};

    float Uniform(float Lo, float Hi) { return std::uniform_real_distribution<float>(Lo, Hi)(Rng); }
    FVector UniformVector(float Half)
    {
        // Braces fix the evaluation order from left to right, so the draws go to X, Y and Z in
        // turn. Plain function arguments would not promise that.
        return {Uniform(-Half, Half), Uniform(-Half, Half), Uniform(-Half, Half)};
    }

    // Nested counts: StartOverlaps is part of Hits, and Hits is part of Compared. Ambiguous cases
    // enter none of them.
    struct FTally
    {
        int32 Compared = 0;
        int32 Hits = 0;
        int32 StartOverlaps = 0;
    };

    /// Compares one sweep's answer with the reference; Distance is from a point to the shape's core.
    void Compare(const FVector& Start, const FVector& End, float Radius, bool bHit, const FSweepHit& Result,
                 double ShapeRadius, const FDistance& Distance, bool bOverlapAtStart, FTally& Tally)
    {
        const FReference Reference = ReferenceSweep(Start, End, ShapeRadius + Radius, Distance);
        // Left before anything is counted, so a reference that called too many cases ambiguous
        // would show up in ExpectCoverage.
        if (Reference.bAmbiguous)
        {
            return;
        }
        ++Tally.Compared;
        ASSERT_EQ(bHit, Reference.bHit);
        // Ties the overlap helper to the sweep: the helper must say yes exactly when the sweep
        // hits and the reference puts the contact at the very start.
        EXPECT_EQ(bOverlapAtStart, bHit && Reference.Time == 0.0);
        if (!bHit)
        {
            return;
        }
        ++Tally.Hits;
        Tally.StartOverlaps += Reference.Time == 0.0 ? 1 : 0;
        const double MoveLength = Length(End.X - Start.X, End.Y - Start.Y, End.Z - Start.Z);
        // Compared as distance travelled, because an error in Time means more on a longer move:
        // 0.01 cm is 0.0001 of a 100 cm move but 0.00002 of a 500 cm one.
        EXPECT_NEAR(Result.Time * MoveLength, Reference.Time * MoveLength, 0.01); // cm
        // For an overlap at the start the centre is already closer than the reach, so the surface
        // relations below don't hold.
        if (Reference.Time == 0.0)
        {
            return;
        }
        // At contact the centre is at the reach from the core, and the normal and impact point follow.
        const FVector& L = Result.Location;
        EXPECT_NEAR(Distance(L.X, L.Y, L.Z), ShapeRadius + Radius, 0.01);
        // A step of 0.5 along the normal must add the full 0.5 to the distance from the core. A
        // normal tilted away from the direct way out would gain less.
        const FVector Stepped = L + Result.ImpactNormal * 0.5f;
        EXPECT_NEAR(Distance(Stepped.X, Stepped.Y, Stepped.Z), ShapeRadius + Radius + 0.5, 0.01) << "normal";
        const FVector& P = Result.ImpactPoint;
        // The box passes a ShapeRadius of 0, so for it this asks that the impact point be no more
        // than 0.01 off the box.
        EXPECT_NEAR(Distance(P.X, P.Y, P.Z), ShapeRadius, 0.01) << "impact point on the surface";
        ExpectNear(P + Result.ImpactNormal * Radius, L, "impact point under the centre");
    }

    void ExpectCoverage(const FTally& Tally, int32 Cases)
    {
        // For 3000 cases this asks for more than 2700 compared, more than 600 hits, and more than
        // 300 hits that begin apart and so test the contact itself.
        EXPECT_GT(Tally.Compared, Cases * 9 / 10);
        EXPECT_GT(Tally.Hits, Cases / 5);
        EXPECT_GT(Tally.Hits - Tally.StartOverlaps, Cases / 10);
    }
};

constexpr int32 RandomCases = 3000;

TEST_F(CollisionMathRandom, SphereSweepMatchesReference)
{
    FTally Tally;
    for (int32 I = 0; I < RandomCases; ++I)
    {
        const FCollisionSphere Other{UniformVector(50), Uniform(0, 80)};
        const FVector Start = UniformVector(300);
        // End is drawn from a range half as wide as Start's, which turns many moves inward, toward
        // the shapes near the origin.
        const FVector End = UniformVector(150);
        const float Radius = Uniform(0, 50);
        SCOPED_TRACE(I);
        FSweepHit Result = Sentinel;
        const bool bHit = FCollisionMath::SweepSphereVsSphere(Start, End, Radius, Other, Result);
        const FVector C = Other.Center;
        // The core of a sphere is its centre, so the distance to the core is the plain distance
        // between the two points.
        Compare(
            Start, End, Radius, bHit, Result, Other.Radius,
            [C](double X, double Y, double Z) { return Length(X - C.X, Y - C.Y, Z - C.Z); },
            FCollisionMath::OverlapSphereSphere({Start, Radius}, Other), Tally);
    }
    ExpectCoverage(Tally, RandomCases);
}

TEST_F(CollisionMathRandom, CapsuleSweepMatchesReference)
{
    FTally Tally;
    // Hits on the rounded ends, counted apart because the coverage check can't tell them from hits
    // on the straight side.
    int32 CapHits = 0;
    for (int32 I = 0; I < RandomCases; ++I)
    {
        const FCollisionCapsule Capsule{UniformVector(50), Uniform(0, 60), Uniform(0, 150)};
        const FVector Start = UniformVector(300);
        const FVector End = UniformVector(150);
        const float Radius = Uniform(0, 50);
        SCOPED_TRACE(I);
        FSweepHit Result = Sentinel;
        const bool bHit = FCollisionMath::SweepSphereVsCapsule(Start, End, Radius, Capsule, Result);
        const FVector C = Capsule.Center;
        // HalfHeight includes the cap, so the core segment reaches HalfHeight minus Radius each
        // way, 60 for 100 and 40. The two are drawn independently, and where the radius is larger
        // the core shrinks to a point.
        const double Half = std::fmax(double(Capsule.HalfHeight) - Capsule.Radius, 0.0);
        // The segment is vertical, so clamping Z alone finds its nearest point. The height
        // difference is zero beside the straight part, and its sign doesn't matter because Length
        // squares it.
        Compare(
            Start, End, Radius, bHit, Result, Capsule.Radius,
            [C, Half](double X, double Y, double Z)
            { return Length(X - C.X, Y - C.Y, Clamp(Z - C.Z, Half) - (Z - C.Z)); },
            FCollisionMath::OverlapSphereCapsule({Start, Radius}, Capsule), Tally);
        // The straight side gives a horizontal normal, so a vertical part above 0.01 marks a cap.
        // Overlaps at the start are left out.
        CapHits += bHit && Result.Time > 0.0f && std::abs(Result.ImpactNormal.Z) > 0.01f ? 1 : 0;
    }
    ExpectCoverage(Tally, RandomCases);
    EXPECT_GT(CapHits, RandomCases / 20);
}

TEST_F(CollisionMathRandom, BoxSweepMatchesReference)
{
    FTally Tally;
    int32 EdgeOrCornerHits = 0;
    for (int32 I = 0; I < RandomCases; ++I)
    {
        const FCollisionBox Box{UniformVector(50), {Uniform(0, 100), Uniform(0, 100), Uniform(0, 100)}};
        const FVector Start = UniformVector(300);
        const FVector End = UniformVector(150);
        const float Radius = Uniform(0, 50);
        SCOPED_TRACE(I);
        FSweepHit Result = Sentinel;
        const bool bHit = FCollisionMath::SweepSphereVsBox(Start, End, Radius, Box, Result);
        const FVector C = Box.Center;
        const FVector E = Box.Extent;
        // Here the core is the whole solid box and has no radius of its own, so the reach is the
        // mover's radius.
        Compare(
            Start, End, Radius, bHit, Result, 0.0,
            [C, E](double X, double Y, double Z)
            {
                // Per axis, what remains after clamping is how far the point lies outside the box:
                // 130 against an extent of 100 leaves 30. It is zero on each axis for a point
                // inside, so the distance there is 0.
                const double DX = X - C.X, DY = Y - C.Y, DZ = Z - C.Z;
                return Length(DX - Clamp(DX, E.X), DY - Clamp(DY, E.Y), DZ - Clamp(DZ, E.Z));
            },
            FCollisionMath::OverlapSphereBox({Start, Radius}, Box), Tally);
        const FVector& N = Result.ImpactNormal;
        // Counts the axes along which the normal leans: one for a face, two for an edge, three for
        // a corner. After a miss the normal is still Sentinel's, so the count below asks for bHit
        // as well.
        const int32 Tilted = (std::abs(N.X) > 0.01f) + (std::abs(N.Y) > 0.01f) + (std::abs(N.Z) > 0.01f);
        EdgeOrCornerHits += bHit && Result.Time > 0.0f && Tilted >= 2 ? 1 : 0;
    }
    ExpectCoverage(Tally, RandomCases);
    EXPECT_GT(EdgeOrCornerHits, RandomCases / 20);
}
} // namespace

// A floor check sweeps straight down far from the floor's edges; SweepSphereVsBox answers such moves
// from the faces' slabs alone, and must give exactly the time the full test (slabs and edge capsules)
// gives, or leave the move to the full test.
struct FAlongZCase
{
    const char* Name;
    // The mover's starting centre relative to the centre of the box.
    FVector Local;
    // Signed length of the move, which is purely vertical: negative goes down.
    float MoveZ;
    FVector Extent;
    float Radius;
    /// Far enough from every edge for the slabs alone to answer.
    bool bClearOfEdges;
    // Expected of the full test, so it is also checked for rows where the slabs alone give no
    // answer.
    bool bHits;
};

/// Whether the slabs alone answered; when they did, their time must be the full test's to the bit.
bool ExpectSameTimeAsFullTest(const FVector& Local, float MoveZ, const FVector& Extent, float Radius)
{
    // A marker outside the range of valid times, which shows whether a declined move left the
    // output alone.
    float Time = -1.0f;
    const bool bClear = CollisionMathDetail::SweepAlongZClearOfEdges(Local, MoveZ, Extent, Radius, Time);
    if (!bClear)
    {
        EXPECT_EQ(Time, -1.0f) << "untouched";
        return false;
    }
    const float Full =
        CollisionMathDetail::SweepTimeVsRoundedBox(Local, FVector(0, 0, MoveZ), Extent, Radius);
    // Comparing bits is stricter than ==, which would accept 0 and -0 as equal.
    EXPECT_EQ(std::bit_cast<uint32>(Time), std::bit_cast<uint32>(Full)) << Time << " vs " << Full;
    return true;
}

TEST(CollisionMathAlongZ, FloorChecksGiveTheFullTestsTimeBitForBit)
{
    // A crowd's floor: 15,300 cm half size, top at 0; a principal's feet sphere of 34 about 0.25 above.
    const FVector Floor{15300, 15300, 10};
    const FVector CrateExtent{100, 50, 25};
    // About 34.044, the distance from an edge at which the rows flip for a radius of 34. Two rows
    // stand 0.01 to either side of it, which is still some ten float steps at a coordinate near
    // 15,300.
    const float Clear = 34 * 1.001f + 0.01f;
    // Local is taken from the box's centre, so the floor's top is at 10 and a radius of 34 touches
    // at 44. From 44.25 a drop of 2.4 makes contact after 0.25, at about 0.104. From 46.5 it ends
    // at 44.1 and misses. Clear of the edges doesn't mean a hit: the row far beside the box is
    // answered by the slabs and misses.
    const FAlongZCase Cases[] = {
        // clang-format off
        {"floor check from 0.25 above", {-2900, 4500, 44.25f}, -2.4f, Floor, 34, true, true},
        {"floor check from 2.3 above", {9000, -9000, 46.3f}, -2.4f, Floor, 34, true, true},
        {"floor check from 2.5 above, short of it", {100, 100, 46.5f}, -2.4f, Floor, 34, true, false},
        {"floor check starting 0.1 into the floor", {100, 100, 43.9f}, -2.4f, Floor, 34, true, true},
        {"centre inside the floor", {100, 100, 0}, -2.4f, Floor, 34, true, true},
        {"up into a ceiling", {0, 0, -80}, 60, CrateExtent, 10, true, true},
        {"still, touching", {0, 0, 35}, 0, CrateExtent, 10, true, true},
        {"still, apart", {0, 0, 35.5f}, 0, CrateExtent, 10, true, false},
        {"far beside the box", {400, 0, 0}, -100, CrateExtent, 10, true, false},
        {"just clear of an edge", {0, 15300 - Clear - 0.01f, 44.25f}, -2.4f, Floor, 34, true, true},
        {"within the clear margin of an edge", {0, 15300 - Clear + 0.01f, 44.25f}, -2.4f, Floor, 34, false, true},
        {"over an edge", {15300, 0, 44.25f}, -2.4f, Floor, 34, false, true},
        {"past a corner, within reach", {15320, 15320, 40}, -20, Floor, 34, false, true},
        {"beside a face, touching its edge's margin", {-110, 0, 0}, 5, CrateExtent, 10, false, true},
        {"zero radius", {20, 10, 30}, -10, CrateExtent, 0, true, true},
        // clang-format on
    };
    for (const FAlongZCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(ExpectSameTimeAsFullTest(Case.Local, Case.MoveZ, Case.Extent, Case.Radius),
                  Case.bClearOfEdges);
        // Run again here because the helper reports only whether the slabs answered. A time above
        // 1 stands for a miss.
        const float Full = CollisionMathDetail::SweepTimeVsRoundedBox(Case.Local, FVector(0, 0, Case.MoveZ),
                                                                      Case.Extent, Case.Radius);
        EXPECT_EQ(Full <= 1.0f, Case.bHits);
    }
}

// Repeats the bit-for-bit comparison on random vertical moves, and counts how many the shortcut
// takes, so that the test can't pass with the shortcut hardly used or hardly ever declining.
TEST_F(CollisionMathRandom, MovesAlongZClearOfTheEdgesGiveTheFullTestsTimeBitForBit)
{
    int32 Clear = 0;
    int32 Hits = 0;
    constexpr int32 Cases = 200000;
    for (int32 I = 0; I < Cases; ++I)
    {
        // Boxes from crates to floors; starts mostly just above or below a face, often near an edge.
        const float Scale = Uniform(0, 1) < 0.5f ? 100.0f : 20000.0f;
        const FVector Extent{Uniform(0, Scale), Uniform(0, Scale), Uniform(0, 50)};
        // A radius of exactly 0 would hardly ever be drawn from the range, so one case in twenty
        // is given it outright.
        const float Radius = Uniform(0, 1) < 0.05f ? 0.0f : Uniform(0, 60);
        const float Side = Uniform(0, 1) < 0.5f ? 1.0f : -1.0f;
        // Three times in ten the coordinate falls within 1.2 radii of the positive edge, on both
        // sides of where the shortcut has to decline. The rest spread over one and a half times
        // the box's size.
        const auto Near = [&](float Edge)
        { return Uniform(0, 1) < 0.3f ? Edge + Uniform(-1.2f, 1.2f) * Radius : Uniform(-1.5f, 1.5f) * Edge; };
        // The height runs from 3 cm inside touching distance to 5 cm beyond it, above or below the
        // box as Side says.
        const FVector Local{Near(Extent.X), Near(Extent.Y), Side * (Extent.Z + Radius + Uniform(-3, 5))};
        // The minus sign turns the move toward the box. One in ten is still, and the draw from -1
        // to 8 also yields some short moves away.
        const float MoveZ = -Side * (Uniform(0, 1) < 0.1f ? 0.0f : Uniform(-1, 8));
        SCOPED_TRACE(I);
        if (ExpectSameTimeAsFullTest(Local, MoveZ, Extent, Radius))
        {
            ++Clear;
            FSweepHit Hit;
            // Puts the moves the shortcut took through the public sweep as well, with the box at
            // the origin so that Local serves as a world position. The bool adds 1 for a hit.
            Hits += FCollisionMath::SweepSphereVsBox(Local, Local + FVector(0, 0, MoveZ), Radius,
                                                     {{}, Extent}, Hit);
        }
        // Stops at the first failing case, as a broken shortcut could otherwise report thousands
        // of them.
        if (HasFailure())
        {
            return;
        }
    }
    // Between 50,000 and 150,000 of the 200,000 moves must be clear of the edges, and more than
    // 20,000 of those must hit.
    EXPECT_GT(Clear, Cases / 4) << "enough moves clear of the edges";
    EXPECT_LT(Clear, Cases * 3 / 4) << "and enough near them";
    EXPECT_GT(Hits, Cases / 10) << "that meet the box";
}
