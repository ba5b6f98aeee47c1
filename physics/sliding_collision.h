// The body sphere's sliding sweep through a list of gathered triangles, and the ground probe.
#pragma once

#include "core/growable_array.h"
#include "core/vec3.h"
#include "physics/geometry_queries.h"

// Where a moving sphere meets one triangle.
struct ContactCandidate {
    Vec3 spherePoint;   // on the sphere's surface at its current position
    Vec3 polygonPoint;  // on the triangle
    Vec3 travel;        // polygonPoint - spherePoint: the movement up to the contact
    float depth;        // squared distance of polygonPoint from the center
};

// Contact of the sphere (center, radius) moving by `movement` with one triangle; false when
// there is none.
bool findContact(const ContactTriangle& triangle, const Vec3& center, float radius,
                 const Vec3& movement, ContactCandidate& candidate);

// Moves the sphere from start towards target, sliding along what it meets; returns where it ends.
Vec3 sweepSphere(const GrowableArray<ContactTriangle>& list, const Vec3& target, const Vec3& start,
                 float radius);

// True when a surface at most `drop` below the sphere touches it within maxSlopeDegrees of
// straight down.
bool probeGround(const GrowableArray<ContactTriangle>& list, const Vec3& center, float radius,
                 float maxSlopeDegrees, float drop);
