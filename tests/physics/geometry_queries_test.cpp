#include "physics/geometry_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "case_name.h"
#include "contact_fixtures.h"
#include "scene_fixture.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

TEST(Vec3Operations, NormalizeHasNoZeroTestAndNormalizeOrZeroHas) {
    Vec3 n = normalize(Vec3{3.0f, 0.0f, 4.0f});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
    EXPECT_TRUE(std::isnan(normalize(Vec3{0.0f, 0.0f, 0.0f}).x));
    EXPECT_EQ(normalizeOrZero(Vec3{0.0f, 0.0f, 0.0f}), (Vec3{0.0f, 0.0f, 0.0f}));
    // Division multiplies by the reciprocal, which rounds differently from a true divide.
    Vec3 divided = Vec3{1.0f, 1.0f, 1.0f} / 3.0f;
    EXPECT_EQ(divided.x, 1.0f * (1.0f / 3.0f));
}

struct AngleCase {
    Vec3 u, v;
    double expected;
};

class AngleBetween : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleBetween, GivesRadiansOrZeroWhenUndefined) {
    const AngleCase& c = GetParam();
    EXPECT_NEAR(angleBetween(c.u, c.v), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AngleBetween,
    ::testing::Values(AngleCase{{1, 0, 0}, {0, 1, 0}, Pi / 2}, AngleCase{{1, 0, 0}, {-2, 0, 0}, Pi},
                      AngleCase{{1, 1, 0}, {3, 0, 0}, Pi / 4}, AngleCase{{0, 0, 0}, {1, 0, 0}, 0.0},
                      AngleCase{{0, 0, 0}, {0, 0, 0}, 0.0},
                      AngleCase{{0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, 0.0}));

struct InsideCase {
    Vec3 p;
    bool inside;
};

class PointInTriangle : public ::testing::TestWithParam<InsideCase> {};

// Triangle (0,0,0) (1,0,0) (0,1,0); the expected sums were worked out per point.
TEST_P(PointInTriangle, UsesTheAngleSumWithOnePercentTolerance) {
    const InsideCase& c = GetParam();
    EXPECT_EQ(pointInTriangle(c.p, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), c.inside)
        << c.p.x << " " << c.p.y << " " << c.p.z;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PointInTriangle,
    ::testing::Values(InsideCase{{0.25f, 0.25f, 0}, true},       // sum 2 pi
                      InsideCase{{0.5f, 0, 0}, true},            // on an edge: pi + the rest
                      InsideCase{{0.5f, -0.005f, 0}, true},      // 6.2432, just outside an edge
                      InsideCase{{0.5f, -0.01f, 0}, false},      // 6.2032
                      InsideCase{{0.5f, -0.2f, 0}, false},       // 4.7612
                      InsideCase{{0.25f, 0.25f, 0.03f}, true},   // 6.2689, off the plane
                      InsideCase{{0.25f, 0.25f, 0.1f}, false},   // 6.1320
                      InsideCase{{0, 0, 0}, false},              // on a corner: pi / 2
                      InsideCase{{-0.001f, -0.001f, 0}, false},  // just past a corner
                      InsideCase{{2, 2, 0}, false}));

TEST(PointInTriangle, DegenerateTriangleCountsOnlyAlongItsLine) {
    // A zero-area triangle: points on the segment sum to 2 pi, points beside it do not.
    EXPECT_TRUE(pointInTriangle({0.5f, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
    EXPECT_FALSE(pointInTriangle({0.5f, 0.5f, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
    EXPECT_FALSE(pointInTriangle({0.5f, 0.5f, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}));
}

struct SegmentCase {
    Vec3 p, start, end, expected;
};

class ClosestPointOnSegment : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(ClosestPointOnSegment, ClampsToTheEnds) {
    const SegmentCase& c = GetParam();
    Vec3 q = closestPointOnSegment(c.p, c.start, c.end);
    EXPECT_FLOAT_EQ(q.x, c.expected.x);
    EXPECT_FLOAT_EQ(q.y, c.expected.y);
    EXPECT_FLOAT_EQ(q.z, c.expected.z);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClosestPointOnSegment,
    ::testing::Values(SegmentCase{{-1, 1, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}},
                      SegmentCase{{3, 1, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}},
                      SegmentCase{{0.5f, 7, -3}, {0, 0, 0}, {2, 0, 0}, {0.5f, 0, 0}},
                      SegmentCase{{1, 1, 1}, {0, 0, 0}, {0, 0, 4}, {0, 0, 1}},
                      SegmentCase{{5, 5, 5}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}));

struct EdgeCase {
    Vec3 center;
    float radius;
    bool touches;
};

class SphereTouchesEdges : public ::testing::TestWithParam<EdgeCase> {};

// Triangle (0,0,0) (2,0,0) (0,2,0).
TEST_P(SphereTouchesEdges, IsStrictAtTheRadius) {
    const EdgeCase& c = GetParam();
    EXPECT_EQ(sphereTouchesEdges(c.center, c.radius, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}), c.touches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SphereTouchesEdges,
    ::testing::Values(EdgeCase{{1, -1, 0}, 1.0f, false},        // exactly one radius from a-b
                      EdgeCase{{1, -1, 0}, 1.0001f, true},
                      EdgeCase{{0.5f, 0.5f, 0.5f}, 0.6f, false},  // above the face, edges 0.71 away
                      EdgeCase{{-0.6f, -0.6f, 0}, 1.0f, true},  // past the corner, 0.85 from it
                      EdgeCase{{1.5f, 1.5f, 0}, 1.0f, true},    // 0.71 from the hypotenuse
                      EdgeCase{{3, 3, 0}, 1.0f, false}));

struct BoxCase {
    Vec3 center;
    bool inside;
};

class SphereInBox : public ::testing::TestWithParam<BoxCase> {};

// Box (0,0,0)-(1,1,1) grown by 0.5.
TEST_P(SphereInBox, IsInclusiveWithSquareCorners) {
    const BoxCase& c = GetParam();
    EXPECT_EQ(sphereInBox(c.center, 0.5f, {0, 0, 0}, {1, 1, 1}), c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SphereInBox,
    ::testing::Values(BoxCase{{0.5f, 0.5f, 0.5f}, true}, BoxCase{{1.5f, 0.5f, 0.5f}, true},
                      BoxCase{{1.5001f, 0.5f, 0.5f}, false}, BoxCase{{0.5f, -0.5f, 0.5f}, true},
                      BoxCase{{0.5f, -0.5001f, 0.5f}, false}, BoxCase{{0.5f, 0.5f, 1.5001f}, false},
                      BoxCase{{1.5f, 1.5f, 1.5f}, true}, BoxCase{{-0.5f, -0.5f, -0.5f}, true}));

struct RootsCase {
    Vec3 origin, direction;
    int count;
    double t1, t2;
};

class RaySphereRoots : public ::testing::TestWithParam<RootsCase> {};

// Unit sphere at (0,0,0).
TEST_P(RaySphereRoots, SolvesInDoublePrecision) {
    const RootsCase& c = GetParam();
    RayRoots r = raySphereRoots(c.origin, c.direction, {0, 0, 0}, 1.0f);
    EXPECT_EQ(r.count, c.count);
    EXPECT_DOUBLE_EQ(r.t1, c.t1);
    EXPECT_DOUBLE_EQ(r.t2, c.t2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RaySphereRoots,
    ::testing::Values(RootsCase{{-2, 0, 0}, {1, 0, 0}, 2, 3.0, 1.0},
                      RootsCase{{-2, 0, 0}, {2, 0, 0}, 2, 1.5, 0.5},
                      RootsCase{{0, 0, 0}, {0, 1, 0}, 2, 1.0, -1.0},
                      RootsCase{{-2, 1, 0}, {1, 0, 0}, 1, 2.0, 2.0},
                      RootsCase{{-2, 2, 0}, {1, 0, 0}, 0, 0.0, 0.0},
                      RootsCase{{0.5f, 0, 0}, {0, 0, 0}, 0, 0.0, 0.0}));

TEST(RaySphereRoots, KeepsDoublePrecisionAwayFromTheOrigin) {
    // A sphere far from the origin: the float square of 10000.5 would lose the 0.25.
    RayRoots r = raySphereRoots({10000.5f, -2, 0}, {0, 1, 0}, {10000, 0, 0}, 0.5f);
    EXPECT_EQ(r.count, 1);
    EXPECT_DOUBLE_EQ(r.t1, 2.0);
}

TEST(ProjectOntoPlane, AcceptsAnyNormalLengthAndLeavesZeroNormalsAlone) {
    // 2y - 2 = 0 is the plane y = 1.
    Vec3 p = projectOntoPlane({3, 5, 7}, {0, 2, 0}, -2.0f);
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 7.0f);
    Vec3 tilted = projectOntoPlane({1, 1, 0}, {1, 1, 0}, 0.0f);
    EXPECT_NEAR(tilted.x, 0.0f, 1e-6f);
    EXPECT_NEAR(tilted.y, 0.0f, 1e-6f);
    EXPECT_EQ(projectOntoPlane({3, 5, 7}, {0, 0, 0}, 1.0f), (Vec3{3, 5, 7}));
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(projectOntoPlane({3, 5, 7}, {nan, 0, 0}, 1.0f), (Vec3{3, 5, 7}));
}

// The triangle (0,0,0) (0,0,2) (2,0,0) facing up, as the only object of a scene.
const ContactTriangle smallFloor = {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}};

struct GatherCase {
    const char* name;
    Vec3 center;
    bool gathered;
};

class GatherTriangles : public ::testing::TestWithParam<GatherCase> {};

TEST_P(GatherTriangles, TakesFacesWithinTheRadiusOfPlaneAndEdges) {
    const GatherCase& c = GetParam();
    SceneModel scene;
    addObject(scene, smallFloor);
    fitSceneBounds(scene);
    GrowableArray<ContactTriangle> list;
    gatherTriangles(scene, list, c.center, 0.5f);
    ASSERT_EQ(list.size(), c.gathered ? 1 : 0) << c.name;
    if (c.gathered) {
        EXPECT_EQ(std::memcmp(&list[0], &smallFloor, sizeof smallFloor), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GatherTriangles,
    ::testing::Values(GatherCase{"above the face", {0.5f, 0.4f, 0.5f}, true},
                      GatherCase{"plane exactly one radius away", {0.5f, 0.5f, 0.5f}, false},
                      GatherCase{"behind the face", {0.5f, -0.4f, 0.5f}, true},
                      GatherCase{"past a corner within reach of it", {-0.3f, 0.1f, -0.3f}, true},
                      GatherCase{"projected onto a corner", {0, 0.3f, 0}, true},
                      GatherCase{"beside an edge out of reach", {-0.45f, 0.3f, 1}, false},
                      GatherCase{"edge exactly one radius away", {-0.5f, 0, 1}, false},
                      GatherCase{"outside the grown boxes", {0.5f, 0.4f, 2.6f}, false}),
    caseName<GatherCase>);

TEST(GatherTriangles, SceneBoxRejectsBeforeObjectBoxes) {
    SceneModel scene;
    addObject(scene, smallFloor);
    fitSceneBounds(scene);
    const Vec3 center{0.5f, 0.4f, 0.5f};
    GrowableArray<ContactTriangle> list;
    // The center lies exactly on the face of the grown scene box: inside.
    scene.boundsMax.x = 0.0f;
    gatherTriangles(scene, list, center, 0.5f);
    EXPECT_EQ(list.size(), 1);
    // Just outside it: nothing, although the object's own box holds the sphere.
    list.clear();
    scene.boundsMax.x = -0.01f;
    gatherTriangles(scene, list, center, 0.5f);
    EXPECT_EQ(list.size(), 0);
    Vec3 pushed = pushOutOfScene(scene, {0.5f, 0.1f, 0.5f}, 0.2f);
    EXPECT_EQ(pushed, (Vec3{0.5f, 0.1f, 0.5f}));
}

TEST(GatherTriangles, AppendsEachFaceOnceInSceneOrder) {
    SceneModel scene;
    GrowableArray<ContactTriangle> floor, wall;
    appendQuad(floor, {-2, 0, -2}, {0, 0, 4}, {4, 0, 0});   // y = 0, up
    appendQuad(wall, {1, -2, -2}, {0, 0, 4}, {0, 4, 0});    // x = 1, facing -x
    addObject(scene, wall);
    addObject(scene, floor);
    fitSceneBounds(scene);
    GrowableArray<ContactTriangle> list;
    list.append(smallFloor);  // what the list held stays in front
    gatherTriangles(scene, list, {0.6f, 0.3f, 0.1f}, 0.5f);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(std::memcmp(&list[0], &smallFloor, sizeof smallFloor), 0);
    for (int i = 0; i < 4; ++i) {
        const ContactTriangle& expected = i < 2 ? wall[i] : floor[i - 2];
        EXPECT_EQ(std::memcmp(&list[i + 1], &expected, sizeof expected), 0) << i;
    }
}

TEST(GatherTriangles, SkipsFacesWithUndefinedNormals) {
    // A broken file: a corner that is not a number makes the face normal NaN as well.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SceneModel scene;
    addObject(scene, faceOf({0, 0, 0}, {0, 0, 2}, {nan, 0, 0}));
    addObject(scene, smallFloor);
    fitSceneBounds(scene);
    GrowableArray<ContactTriangle> list;
    gatherTriangles(scene, list, {0.5f, 0.4f, 0.5f}, 0.5f);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].normal, smallFloor.normal);
    Vec3 pushed = pushOutOfScene(scene, {0.5f, 0.1f, 0.5f}, 0.2f);
    EXPECT_FLOAT_EQ(pushed.y, 0.2f);
}

struct PushCase {
    const char* name;
    Vec3 position, expected;
};

class PushOutOfScene : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushOutOfScene, PutsTheCenterOneRadiusFromThePlaneOnItsOwnSide) {
    const PushCase& c = GetParam();
    SceneModel scene;
    addObject(scene, smallFloor);
    fitSceneBounds(scene);
    Vec3 q = pushOutOfScene(scene, c.position, 0.2f);
    EXPECT_NEAR(q.x, c.expected.x, 1e-6f) << c.name;
    EXPECT_NEAR(q.y, c.expected.y, 1e-6f) << c.name;
    EXPECT_NEAR(q.z, c.expected.z, 1e-6f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PushOutOfScene,
    ::testing::Values(PushCase{"in front", {0.5f, 0.1f, 0.5f}, {0.5f, 0.2f, 0.5f}},
                      PushCase{"behind stays behind", {0.5f, -0.1f, 0.5f}, {0.5f, -0.2f, 0.5f}},
                      PushCase{"on the plane goes behind", {0.5f, 0, 0.5f}, {0.5f, -0.2f, 0.5f}},
                      // 0.07 from an edge: within half the radius.
                      PushCase{"near an edge", {-0.05f, 0.05f, 1}, {-0.05f, 0.2f, 1}}),
    caseName<PushCase>);

TEST(PushOutOfScene, ReturnsItsInputBitForBitWhenNothingIsTouched) {
    SceneModel scene;
    addObject(scene, smallFloor);
    fitSceneBounds(scene);
    // Plane too far; within a full radius of an edge but not half of it; outside the boxes.
    for (Vec3 p : {Vec3{0.3f, 0.25f, 0.7f}, Vec3{-0.15f, 0.05f, 1}, Vec3{0.1f, 0.1f, 9.3f},
                   Vec3{-0.0f, 0.2f, 0.1f}}) {
        Vec3 q = pushOutOfScene(scene, p, 0.2f);
        EXPECT_EQ(std::memcmp(&q, &p, sizeof p), 0) << p.x << " " << p.y << " " << p.z;
    }
}

TEST(PushOutOfScene, LaterFacesSeeTheMovedCenter) {
    // A floor and, 0.25 above it, a small shelf facing up: pushed up out of the floor, the
    // sphere is then 0.05 under the shelf and is pushed down behind it.
    SceneModel scene;
    GrowableArray<ContactTriangle> floor;
    appendQuad(floor, {-2, 0, -2}, {0, 0, 4}, {4, 0, 0});
    addObject(scene, floor);
    addObject(scene, ContactTriangle{{0, 0.25f, 0}, {0, 0.25f, 2}, {2, 0.25f, 0}, {0, 1, 0}});
    fitSceneBounds(scene);
    Vec3 q = pushOutOfScene(scene, {0.5f, 0.1f, 0.5f}, 0.2f);
    EXPECT_NEAR(q.y, 0.05f, 1e-6f);
}

}  // namespace
