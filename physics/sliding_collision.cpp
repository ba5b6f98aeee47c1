// The sliding sweep of the body sphere through gathered triangles, and the ground probe.
#include "physics/sliding_collision.h"

#include <cmath>

namespace {

// A center this close to the plane already overlaps it, whatever the movement.
constexpr float EmbeddedPlaneFactor = 0.9999f;
constexpr float ApproachThreshold = -1e-6f;
constexpr float NoDepth = 1e15f;
constexpr float NoEmbeddedDepth = 5e14f;
// Keeps the sphere just off the surface it slid on, so the next pass does not meet it again.
constexpr float SeparationFactor = 1e-6f;
constexpr float SmallestMovement = 1e-8f;
constexpr int MostPasses = 10;
constexpr double Pi = 3.14159265358979323846;

// The edge point nearest p; ties go to the later edge.
Vec3 nearestEdgePoint(const Vec3& p, const ContactTriangle& t) {
    Vec3 onAB = closestPointOnSegment(p, t.corner0, t.corner1);
    Vec3 onBC = closestPointOnSegment(p, t.corner1, t.corner2);
    Vec3 onCA = closestPointOnSegment(p, t.corner2, t.corner0);
    float toAB = squaredLength(onAB - p), toBC = squaredLength(onBC - p), toCA = squaredLength(onCA - p);
    if (toAB < toBC && toAB < toCA) return onAB;
    if (toBC <= toAB && toBC < toCA) return onBC;
    return onCA;
}

// The sphere point nearest the triangle's plane, and where it meets the plane: at once when
// the center lies within the radius of it, otherwise along the movement; false when the sphere
// moves away from the plane or does not reach it.
bool reachPlane(const ContactTriangle& triangle, const Vec3& center, float radius,
                const Vec3& movement, Vec3& spherePoint, Vec3& planePoint) {
    const Vec3& n = triangle.normal;
    float planeConstant = -dot(n, triangle.corner0);
    float dist = dot(n, center) + planeConstant;
    spherePoint = dist > 0.0f ? center - n * radius : center + n * radius;
    if (std::fabs(dist) < EmbeddedPlaneFactor * radius) {
        planePoint = center - n * dist;
        return true;
    }
    if (dot(center - spherePoint, movement) > ApproachThreshold) return false;
    Vec3 direction = normalize(movement);
    float movementLength = length(movement);
    float startDist = dot(n, spherePoint) + planeConstant;
    float den = dot(n, direction);
    float t = 0.0f;
    if (den != 0.0f) {
        t = -(startDist / den) / movementLength;
        if (t > 1.0f) return false;
    }
    if (t < -radius / movementLength) return false;
    planePoint = spherePoint + movement * t;
    return true;
}

// Where the moving sphere's surface meets a triangle point outside its face region; false when
// it lies behind the movement or beyond it.
bool meetEdgePoint(const Vec3& polygonPoint, const Vec3& center, float radius, const Vec3& movement,
                   Vec3& spherePoint) {
    RayRoots roots = raySphereRoots(polygonPoint, movement, center, radius);
    if (roots.count == 0) return false;
    double t;
    if (roots.t1 > 0.0) {
        // The triangle point lies behind the moving sphere.
        if (roots.t2 >= 0.0) return false;
        // The triangle point is inside the sphere: leave by the shorter way.
        t = std::fabs(roots.t1) >= -roots.t2 ? roots.t2 : roots.t1;
    } else {
        if (roots.t2 >= 0.0 || roots.t1 < -1.0) return false;
        t = roots.t1;
    }
    spherePoint = polygonPoint + movement * float(t);
    return true;
}

}  // namespace

bool findContact(const ContactTriangle& triangle, const Vec3& center, float radius,
                 const Vec3& movement, ContactCandidate& candidate) {
    Vec3 spherePoint, planePoint;
    if (!reachPlane(triangle, center, radius, movement, spherePoint, planePoint)) return false;
    Vec3 polygonPoint = planePoint;
    if (!pointInTriangle(planePoint, triangle.corner0, triangle.corner1, triangle.corner2)) {
        polygonPoint = nearestEdgePoint(planePoint, triangle);
        if (!meetEdgePoint(polygonPoint, center, radius, movement, spherePoint)) return false;
    }
    candidate.spherePoint = spherePoint;
    candidate.polygonPoint = polygonPoint;
    candidate.travel = polygonPoint - spherePoint;
    candidate.depth = squaredLength(polygonPoint - center);
    return true;
}

Vec3 sweepSphere(const GrowableArray<ContactTriangle>& list, const Vec3& target, const Vec3& start,
                 float radius) {
    Vec3 q = start;
    Vec3 movement = target - start;
    const Vec3 wanted = movement;
    Vec3 bestTravel = movement;
    int passes = 0;
    do {
        float nearestDepth = NoDepth;
        bool found = false;
        Vec3 bestSpherePoint{}, bestPolygonPoint{};
        for (const ContactTriangle& triangle : list) {
            ContactCandidate c;
            if (!findContact(triangle, q, radius, movement, c)) continue;
            bool embedded = c.depth < radius * radius;
            // Overlaps are resolved first, deepest first; otherwise the shortest travel wins.
            bool better = embedded ? c.depth < nearestDepth
                                   : nearestDepth > NoEmbeddedDepth &&
                                         squaredLength(c.travel) < squaredLength(bestTravel);
            if (!better) continue;
            bestTravel = c.travel;
            bestSpherePoint = c.spherePoint;
            bestPolygonPoint = c.polygonPoint;
            if (embedded) nearestDepth = c.depth;
            found = true;
        }
        if (!found) {
            q = q + bestTravel;
            break;
        }
        Vec3 contactNormal = q - bestSpherePoint;
        float planeConstant = -dot(contactNormal, bestPolygonPoint);
        Vec3 slide = projectOntoPlane(bestSpherePoint + movement, contactNormal, planeConstant) -
                     bestPolygonPoint;
        // Never slide back against the movement the sweep began with.
        if (dot(wanted, slide) < 0.0f) slide = Vec3{0.0f, 0.0f, 0.0f};
        q = q + bestTravel;
        q = q + contactNormal * SeparationFactor;
        movement = (q + slide) - q;
        bestTravel = movement;
        ++passes;
    } while (squaredLength(movement) > SmallestMovement && passes < MostPasses);
    return q;
}

bool probeGround(const GrowableArray<ContactTriangle>& list, const Vec3& center, float radius,
                 float maxSlopeDegrees, float drop) {
    float lowest = float(std::cos(maxSlopeDegrees * Pi / 180.0)) * radius;
    Vec3 down{0.0f, -drop, 0.0f};
    for (const ContactTriangle& triangle : list) {
        ContactCandidate c;
        if (findContact(triangle, center, radius, down, c) && center.y - c.spherePoint.y > lowest)
            return true;
    }
    return false;
}
