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

// The six faces of the box min..max, facing outwards.
inline void appendBox(GrowableArray<ContactTriangle>& list, const Vec3& min, const Vec3& max) {
    const Vec3 d = max - min;
    const Vec3 dx{d.x, 0, 0}, dy{0, d.y, 0}, dz{0, 0, d.z};
    appendQuad(list, min, dz, dy);                 // x = min.x
    appendQuad(list, min + dx, dy, dz);            // x = max.x
    appendQuad(list, min, dx, dz);                 // y = min.y
    appendQuad(list, min + dy, dz, dx);            // y = max.y
    appendQuad(list, min, dy, dx);                 // z = min.z
    appendQuad(list, min + dz, dx, dy);            // z = max.z
}
