// Sphere-triangle geometry: the vector queries, the triangle gather and the push-out.
#include "physics/geometry_queries.h"

#include <cmath>

namespace {

// 0.99 of a full turn: the angle sum of a point inside a triangle is exactly 2 pi.
constexpr double InsideAngleSum = 6.220353454107791;

double dotDouble(const Vec3& a, const Vec3& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

// The three corners and the stored normal of face `face` of `object`.
ContactTriangle faceTriangle(const SceneObject& object, int face) {
    const FaceIndices& f = object.faces[face];
    return {object.vertices[f.a], object.vertices[f.b], object.vertices[f.c],
            object.faceNormals[face]};
}

// Hands every face whose plane lies closer than radius to the center, with the center's
// signed distance from it, to `visit`; the scene's and then each object's box reject first.
// The center is read anew for each object and face, as the push-out moves it.
template <typename Visit>
void forFacesNearPlane(const SceneModel& scene, const Vec3& center, float radius, Visit visit) {
    if (!sphereInBox(center, radius, scene.boundsMin, scene.boundsMax)) return;
    for (const SceneObject& object : scene.objects) {
        if (!sphereInBox(center, radius, object.boundsMin, object.boundsMax)) continue;
        for (int face = 0; face < object.numFaces; ++face) {
            ContactTriangle t = faceTriangle(object, face);
            float d = dot(t.normal, center) - dot(t.normal, t.corner0);
            if (!(std::fabs(d) < radius)) continue;
            visit(t, d);
        }
    }
}

// The center, at signed distance d from the face's plane, projects into the face, or an edge
// passes closer than edgeRadius.
bool touchesFace(const ContactTriangle& t, const Vec3& center, float d, float edgeRadius) {
    Vec3 p = center - t.normal * d;
    return pointInTriangle(p, t.corner0, t.corner1, t.corner2) ||
           sphereTouchesEdges(center, edgeRadius, t.corner0, t.corner1, t.corner2);
}

}  // namespace

double angleBetween(const Vec3& u, const Vec3& v) {
    double angle = std::acos(dotDouble(u, v) / (std::sqrt(dotDouble(u, u)) * std::sqrt(dotDouble(v, v))));
    return std::isfinite(angle) ? angle : 0.0;
}

bool pointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 u = a - p, v = b - p, w = c - p;
    double sum = angleBetween(u, v) + angleBetween(v, w) + angleBetween(w, u);
    return sum >= InsideAngleSum;
}

Vec3 closestPointOnSegment(const Vec3& p, const Vec3& start, const Vec3& end) {
    Vec3 e = end - start;
    float len = length(e);
    e = normalizeOrZero(e);
    float t = dot(e, p - start);
    if (t <= 0.0f) return start;
    if (t >= len) return end;
    return start + e * t;
}

bool sphereTouchesEdges(const Vec3& center, float radius, const Vec3& a, const Vec3& b,
                        const Vec3& c) {
    const Vec3* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        Vec3 q = closestPointOnSegment(center, *corners[i], *corners[(i + 1) % 3]);
        if (length(center - q) < radius) return true;
    }
    return false;
}

bool sphereInBox(const Vec3& center, float radius, const Vec3& boxMin, const Vec3& boxMax) {
    return boxMin.x - radius <= center.x && center.x <= boxMax.x + radius &&
           boxMin.y - radius <= center.y && center.y <= boxMax.y + radius &&
           boxMin.z - radius <= center.z && center.z <= boxMax.z + radius;
}

RayRoots raySphereRoots(const Vec3& o, const Vec3& v, const Vec3& s, float radius) {
    double ox = o.x - double(s.x), oy = o.y - double(s.y), oz = o.z - double(s.z);
    double a = dotDouble(v, v);
    double b = 2.0 * (v.x * ox + v.y * oy + v.z * oz);
    // From the difference: expanded, the terms grow with the distance from the origin and
    // cancel, so that a grazing contact far out reads as inside the sphere.
    double c = (ox * ox + oy * oy + oz * oz) - double(radius) * radius;
    double disc = b * b - 4.0 * a * c;
    if (disc < 0.0 || a == 0.0) return {0, 0.0, 0.0};
    if (disc == 0.0) {
        double t = -b / (2.0 * a);
        return {1, t, t};
    }
    double root = std::sqrt(disc);
    return {2, (root - b) / (2.0 * a), (-root - b) / (2.0 * a)};
}

Vec3 projectOntoPlane(const Vec3& point, const Vec3& normal, float planeConstant) {
    Vec3 n = normal / length(normal);
    float m = dot(n, normal);
    if (std::isnan(m) || m == 0.0f) return point;
    float dist = (dot(normal, point) + planeConstant) / m;
    return point - n * dist;
}

void gatherTriangles(const SceneModel& scene, GrowableArray<ContactTriangle>& list,
                     const Vec3& center, float radius) {
    forFacesNearPlane(scene, center, radius, [&](const ContactTriangle& t, float d) {
        if (touchesFace(t, center, d, radius)) list.append(t);
    });
}

Vec3 pushOutOfScene(const SceneModel& scene, const Vec3& position, float radius) {
    Vec3 q = position;
    forFacesNearPlane(scene, q, radius, [&](const ContactTriangle& t, float d) {
        // The edge test takes half the radius, so grazing an edge does not push.
        if (!touchesFace(t, q, d, radius * 0.5f)) return;
        // The sphere stays on the side of the plane its center is on.
        if (d > 0.0f)
            q = q + t.normal * (radius - d);
        else
            q = q - t.normal * (radius + d);
    });
    return q;
}
