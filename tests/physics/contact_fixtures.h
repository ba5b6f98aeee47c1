// Small triangle lists for the collision tests: single faces and axis-aligned walls.
#pragma once

#include "core/growable_array.h"
#include "physics/geometry_queries.h"

// A face with the normal of its winding, (b - a) x (c - a).
inline ContactTriangle faceOf(const Vec3& a, const Vec3& b, const Vec3& c) {
    return {a, b, c, normalize(cross(b - a, c - a))};
}

// The parallelogram corner + s * u + t * v (s, t in 0..1) as two faces facing u x v.
inline void appendQuad(GrowableArray<ContactTriangle>& list, const Vec3& corner, const Vec3& u,
                       const Vec3& v) {
    list.append(faceOf(corner, corner + u, corner + u + v));
    list.append(faceOf(corner, corner + u + v, corner + v));
}
