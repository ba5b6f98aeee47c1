// Ray casting for the room tests: a slab test per object box, then Moller-Trumbore per face,
// in double precision so grazing rays along the unit grid stay stable.
#include "room_probe.h"

#include <algorithm>
#include <cmath>

namespace {

// Finds the nearest triangle along a ray and uses that to tell whether a point lies in open space.
// castRay skips objects whose bounds the ray misses, tests every face of the others and keeps the
// closest hit; inOpenSpace casts six such rays and looks at the normals they meet.
bool rayMeetsBox(const Vec3& origin, const Vec3& direction, const Vec3& boxMin, const Vec3& boxMax) {
    double enter = -1e30, leave = 1e30;
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z}, hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of planes would divide by zero; it can meet the box only if
        // it starts between them.
        if (d[axis] == 0) {
            if (o[axis] < lo[axis] - 1e-4f || o[axis] > hi[axis] + 1e-4f) return false;
            continue;
        }
        double t0 = (lo[axis] - 1e-4 - o[axis]) / d[axis], t1 = (hi[axis] + 1e-4 - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // A negative leave puts the whole box behind the origin; a negative enter is fine, as the
    // origin may be inside.
    return enter <= leave && leave > 0;
}

// Distance along the ray to the triangle, or a negative value when it misses.
double rayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b, const Vec3& c) {
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    // Near zero the ray runs parallel to the triangle. The sign is ignored, so back faces are hit
    // too.
    if (std::fabs(det) < 1e-12) return -1;
    const double s[3] = {double(origin.x) - a.x, double(origin.y) - a.y, double(origin.z) - a.z};
    const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
    // The small margin keeps rays along an edge shared by two triangles from slipping between
    // them.
    if (u < -1e-9 || u > 1 + 1e-9) return -1;
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    if (v < -1e-9 || u + v > 1 + 1e-9) return -1;
    return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
}

}  // namespace

RayHit castRay(const SceneModel& scene, const Vec3& origin, const Vec3& direction) {
    RayHit nearest;
    for (int i = 0; i < scene.objects.size(); ++i) {
        const SceneObject& object = scene.objects[i];
        if (!object.vertices || !rayMeetsBox(origin, direction, object.boundsMin, object.boundsMax)) continue;
        for (int f = 0; f < object.numFaces; ++f) {
            const FaceIndices& face = object.faces[f];
            const double t = rayTriangle(origin, direction, object.vertices[face.a],
                                         object.vertices[face.b], object.vertices[face.c]);
            // Also drops the negative results for misses and for triangles behind the origin.
            if (t > 1e-4 && (!nearest.found || t < nearest.distance)) {
                nearest.found = true;
                nearest.distance = t;
                nearest.normal = object.faceNormals[f];
                nearest.object = i;
            }
        }
    }
    return nearest;
}

bool inOpenSpace(const SceneModel& scene, const Vec3& point) {
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& axis : axes) {
        const RayHit hit = castRay(scene, point, axis);
        // Along (1, 0, 0) a wall with normal (-1, 0, 0) gives -1 and passes; a back face gives a
        // positive value.
        if (!hit.found || dot(hit.normal, axis) >= 0) return false;
    }
    return true;
}
