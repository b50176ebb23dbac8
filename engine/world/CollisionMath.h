#pragma once

#include "engine/core/Vector.h"

// Pure geometry of the world's collision queries: a sphere moved in a straight line against one
// primitive shape, and overlap tests between a sphere and a shape. Lengths are in cm.
//
// Limits: inputs must be finite and sizes >= 0, otherwise every query returns false. Coordinates and
// sizes are meant to stay below about 1e18 cm; beyond that their squares overflow a float and a query
// may report a miss, but never a non-finite value.

/// A ball.
struct FCollisionSphere
{
    FVector Center;
    /// cm. [>= 0]
    float Radius = 0.0f;
};

/// A capsule standing along Z. Its cap centres lie HalfHeight - Radius above and below Center; when
/// HalfHeight <= Radius they coincide and the capsule is a sphere.
struct FCollisionCapsule
{
    FVector Center;
    /// cm. [>= 0]
    float Radius = 0.0f;
    /// Half the whole height, caps included, cm. [>= 0]
    float HalfHeight = 0.0f;
};

/// An axis-aligned box.
struct FCollisionBox
{
    FVector Center;
    /// Half the size along each axis, cm. [each >= 0]
    FVector Extent;
};

/// First contact of a sphere moved from Start to End.
struct FSweepHit
{
    /// Fraction of the move at first contact. [0, 1]; 0 when the sphere starts touching or overlapping.
    float Time = 1.0f;
    /// Point on the surface of the hit shape, cm. For a start inside the shape: the surface point the
    /// sphere's centre would leave by along ImpactNormal.
    FVector ImpactPoint;
    /// Unit vector from the hit shape toward the moving sphere; for a start in overlap, the way out.
    FVector ImpactNormal;
    /// The moving sphere's centre at contact, Start + (End - Start) * Time, cm.
    FVector Location;
};

/// Sweeps and overlaps of a sphere against the primitive shapes.
///
/// A sweep returns true and fills OutHit when the sphere touches the shape anywhere along the closed
/// move [Start, End]; touching counts, so a graze at exactly the sum of the radii and a contact at End
/// (Time 1) are hits, and so is a start that merely touches, even when the move leads away. A start in
/// contact gives Time 0 and a normal that pushes out; where the geometry gives no direction (the
/// centre on the other shape's centre, axis or inside a box) it falls back on the direction opposite
/// the move, or +Z for a move of zero length. A zero-length move that does not touch gives no hit.
/// OutHit is written only when the result is true.
struct FCollisionMath
{
    static bool SweepSphereVsSphere(const FVector& Start, const FVector& End, float Radius,
                                    const FCollisionSphere& Other, FSweepHit& OutHit);
    /// A start on the capsule's axis is pushed out sideways (the shortest way), opposite the horizontal
    /// part of the move, and through a cap only when the move has no horizontal part.
    static bool SweepSphereVsCapsule(const FVector& Start, const FVector& End, float Radius,
                                     const FCollisionCapsule& Capsule, FSweepHit& OutHit);
    /// Exact for the rounded box (faces, edges and corners). A start with its centre inside the box is
    /// pushed out through the nearest face; of equally near faces, the one the fallback direction points
    /// through most, then Z before X before Y.
    static bool SweepSphereVsBox(const FVector& Start, const FVector& End, float Radius,
                                 const FCollisionBox& Box, FSweepHit& OutHit);

    /// True when the shapes touch or overlap.
    static bool OverlapSphereSphere(const FCollisionSphere& Sphere, const FCollisionSphere& Other);
    static bool OverlapSphereCapsule(const FCollisionSphere& Sphere, const FCollisionCapsule& Capsule);
    static bool OverlapSphereBox(const FCollisionSphere& Sphere, const FCollisionBox& Box);
};

/// The two ways SweepSphereVsBox finds its contact time, open so that tests can hold one to the other.
/// Local is the moving sphere's centre relative to the box's centre. [cm]
namespace CollisionMathDetail
{
/// The first time at which a sphere of Radius moved from Local by Move touches the box of Extent about
/// the origin (faces, edges and corners), or 2 when it does not.
float SweepTimeVsRoundedBox(const FVector& Local, const FVector& Move, const FVector& Extent, float Radius);
/// The same, bit for bit, for a move along Z alone whose centre keeps clear of every edge across X and
/// Y, as a floor check's does: only the faces' slabs need testing there. False, with OutTime untouched,
/// when the centre is near an edge (then only the general test answers).
bool SweepAlongZClearOfEdges(const FVector& Local, float MoveZ, const FVector& Extent, float Radius,
                             float& OutTime);
} // namespace CollisionMathDetail
