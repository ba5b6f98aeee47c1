// Where a point lies to a scene's faces, worked out exactly in double precision and sharing
// nothing with the physics under test.
#pragma once

#include <algorithm>
#include <cmath>

#include "assets/scene_model.h"

namespace clearance_detail {

struct D3 {
    double x, y, z;
};
inline D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline D3 of(const Vec3& v) { return {v.x, v.y, v.z}; }

// The point of triangle abc nearest p, by the regions of its corners, edges and face.
inline D3 closestOnTriangle(D3 p, D3 a, D3 b, D3 c) {
    const D3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const D3 bp = p - b;
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const D3 cp = p - c;
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace clearance_detail

// How a point lies to the scene's solid faces: its distance from the nearest, and whether it
// is behind every face at that distance (inside a solid, for a closed scene whose faces face
// the open space). Faces without a unit normal, as a broken file gives, hold nothing back.
struct Clearance {
    double distance;
    bool insideSolid;
    Vec3 normals[4];  // of the faces at that distance, the first four
    int normalCount;
};

inline Clearance clearanceOf(const SceneModel& scene, const Vec3& p) {
    using namespace clearance_detail;
    const D3 q = of(p);
    Clearance found{1e30, false, {}, 0};
    double& nearest = found.distance;
    bool& behindAll = found.insideSolid;
    for (const SceneObject& object : scene.objects) {
        // The object's box is no nearer than what is found already: skip its faces.
        const D3 lo = of(object.boundsMin), hi = of(object.boundsMax);
        const D3 out{std::max({lo.x - q.x, 0.0, q.x - hi.x}), std::max({lo.y - q.y, 0.0, q.y - hi.y}),
                     std::max({lo.z - q.z, 0.0, q.z - hi.z})};
        if (dot(out, out) > (nearest + 1e-6) * (nearest + 1e-6)) continue;
        for (int face = 0; face < object.numFaces; ++face) {
            const D3 n = of(object.faceNormals[face]);
            if (!(std::fabs(dot(n, n) - 1.0) < 1e-3)) continue;
            const FaceIndices& f = object.faces[face];
            const D3 a = of(object.vertices[f.a]);
            const D3 d = q - closestOnTriangle(q, a, of(object.vertices[f.b]), of(object.vertices[f.c]));
            const double distance = std::sqrt(dot(d, d));
            const bool behind = dot(q - a, n) < 0.0;
            if (distance < nearest - 1e-6) {
                nearest = distance;
                behindAll = behind;
                found.normalCount = 0;
            } else if (distance < nearest + 1e-6) {
                behindAll = behindAll && behind;
            } else {
                continue;
            }
            if (found.normalCount < 4) found.normals[found.normalCount++] = object.faceNormals[face];
        }
    }
    return found;
}
