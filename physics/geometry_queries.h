// Sphere-triangle geometry: the small vector queries, gathering the scene triangles a sphere
// touches, and pushing a small sphere out of the scene.
#pragma once

#include "assets/scene_model.h"
#include "core/growable_array.h"
#include "core/vec3.h"

// One gathered scene face: its corners in index order and its stored face normal.
struct ContactTriangle {
    Vec3 corner0;
    Vec3 corner1;
    Vec3 corner2;
    Vec3 normal;
};
static_assert(sizeof(ContactTriangle) == 48, "twelve floats, no padding");

// Solutions t1 >= t2 of |origin + t * direction - center|^2 = radius^2.
struct RayRoots {
    int count;  // 0, 1 or 2
    double t1;
    double t2;
};

// Angle in radians; 0 when it is undefined (a zero vector, or a cosine rounded past +-1).
double angleBetween(const Vec3& u, const Vec3& v);
// Angle-sum test with a 1% tolerance, so points just outside an edge or off the plane count.
bool pointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
Vec3 closestPointOnSegment(const Vec3& p, const Vec3& start, const Vec3& end);
// True when an edge passes strictly closer than radius to the center.
bool sphereTouchesEdges(const Vec3& center, float radius, const Vec3& a, const Vec3& b,
                        const Vec3& c);
// The center against the box grown by radius, bounds inclusive.
bool sphereInBox(const Vec3& center, float radius, const Vec3& boxMin, const Vec3& boxMax);
RayRoots raySphereRoots(const Vec3& origin, const Vec3& direction, const Vec3& sphereCenter,
                        float radius);
// Projects onto the plane normal.x + planeConstant = 0; a zero or undefined normal leaves
// the point as it is.
Vec3 projectOntoPlane(const Vec3& point, const Vec3& normal, float planeConstant);

// Appends every scene face the sphere touches, in scene order.
void gatherTriangles(const SceneModel& scene, GrowableArray<ContactTriangle>& list,
                     const Vec3& center, float radius);
// Moves the sphere out of every face it penetrates; returns the position unchanged, bit for
// bit, when it touches none.
Vec3 pushOutOfScene(const SceneModel& scene, const Vec3& position, float radius);
