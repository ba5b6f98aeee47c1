/*
 * Checks the vector, triangle, sphere, box and ray queries against values worked out by hand, from
 * single operations up to gathering faces from a scene and pushing a sphere out of it. The
 * table-driven tests pair a case struct with an empty fixture class, one TEST_P body and an
 * instantiation whose entries become separate tests named through caseName. Scene tests build
 * their objects with addObject and then call fitSceneBounds, because the queries reject by the
 * scene's box before they look at a face. Many cases sit exactly on a limit, to fix whether it is
 * strict or inclusive. The tests share nothing but constants.
 */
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

// Fixes the difference callers rely on: a zero vector comes out of normalize as NaN, so code that
// may meet one must call normalizeOrZero or test the result.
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

// The vectors need not be unit length, and `expected` is in radians. Names must stay distinct
// after caseName turns spaces and punctuation into underscores, since gtest refuses duplicate test
// names within a suite.
struct AngleCase {
    const char* name;
    Vec3 u, v;
    double expected;
    friend void PrintTo(const AngleCase& c, std::ostream* out) { *out << c.name; }
};

class AngleBetween : public ::testing::TestWithParam<AngleCase> {};

// The tolerance of 1e-12 demands a result worked in double: pi / 2 rounded to float is already
// about 4e-8 off.
TEST_P(AngleBetween, GivesRadiansOrZeroWhenUndefined) {
    const AngleCase& c = GetParam();
    EXPECT_NEAR(angleBetween(c.u, c.v), c.expected, 1e-12);
}

// The last row has equal vectors whose cosine may round above one, where acos gives NaN.
// EXPECT_NEAR fails on NaN, so the expected 0.0 shows that such a cosine is caught, as are the
// zero vectors, which have no angle.
INSTANTIATE_TEST_SUITE_P(
    Table, AngleBetween,
    ::testing::Values(AngleCase{"right angle", {1, 0, 0}, {0, 1, 0}, Pi / 2},
                      AngleCase{"opposite", {1, 0, 0}, {-2, 0, 0}, Pi},
                      AngleCase{"eighth turn", {1, 1, 0}, {3, 0, 0}, Pi / 4},
                      AngleCase{"one zero vector", {0, 0, 0}, {1, 0, 0}, 0.0},
                      AngleCase{"two zero vectors", {0, 0, 0}, {0, 0, 0}, 0.0},
                      AngleCase{"cosine rounded past one", {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, 0.0}),
    caseName<AngleCase>);

struct InsideCase {
    const char* name;
    Vec3 p;
    bool inside;
    friend void PrintTo(const InsideCase& c, std::ostream* out) { *out << c.name; }
};

class PointInTriangle : public ::testing::TestWithParam<InsideCase> {};

// Triangle (0,0,0) (1,0,0) (0,1,0); the expected sums were worked out per point.
TEST_P(PointInTriangle, UsesTheAngleSumWithOnePercentTolerance) {
    const InsideCase& c = GetParam();
    EXPECT_EQ(pointInTriangle(c.p, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), c.inside)
        << c.name;
}

// The limit is 0.99 * 2 pi = 6.2204. Outside an edge the two smaller angles add up to the largest,
// so at (0.5, -0.005) the sum is 2 * (pi - 2 atan(0.01)) = 6.2432, accepted, and at y = -0.01 it
// is 6.2032, refused. On a corner two of the angles involve a zero vector and count as 0, which
// leaves pi / 2; just past the corner the sum is about pi. The margin that edges enjoy thus does
// not extend round corners.
INSTANTIATE_TEST_SUITE_P(
    Table, PointInTriangle,
    ::testing::Values(InsideCase{"inside", {0.25f, 0.25f, 0}, true},  // sum 2 pi
                      InsideCase{"on an edge", {0.5f, 0, 0}, true},  // pi + the rest
                      InsideCase{"just outside an edge", {0.5f, -0.005f, 0}, true},  // 6.2432
                      InsideCase{"past the tolerance", {0.5f, -0.01f, 0}, false},  // 6.2032
                      InsideCase{"well outside an edge", {0.5f, -0.2f, 0}, false},  // 4.7612
                      InsideCase{"just off the plane", {0.25f, 0.25f, 0.03f}, true},  // 6.2689
                      InsideCase{"off the plane", {0.25f, 0.25f, 0.1f}, false},  // 6.1320
                      InsideCase{"on a corner", {0, 0, 0}, false},  // pi / 2
                      InsideCase{"just past a corner", {-0.001f, -0.001f, 0}, false},
                      InsideCase{"far away", {2, 2, 0}, false}),
    caseName<InsideCase>);

// A plain TEST may share this name with the fixture because the table's tests are registered under
// Table/PointInTriangle; the test names themselves must still differ.
TEST(PointInTriangle, DegenerateTriangleCountsOnlyAlongItsLine) {
    // A zero-area triangle: points on the segment sum to 2 pi, points beside it do not.
    EXPECT_TRUE(pointInTriangle({0.5f, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
    // Seen from this point the angles are 90, 26.6 and 116.6 degrees, about 4.07 radians in all.
    EXPECT_FALSE(pointInTriangle({0.5f, 0.5f, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
    // With the three corners in one place each angle is 0, so the sum is 0.
    EXPECT_FALSE(pointInTriangle({0.5f, 0.5f, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}));
}

struct SegmentCase {
    const char* name;
    Vec3 p, start, end, expected;
    friend void PrintTo(const SegmentCase& c, std::ostream* out) { *out << c.name; }
};

class ClosestPointOnSegment : public ::testing::TestWithParam<SegmentCase> {};

// EXPECT_FLOAT_EQ allows four units in the last place, which around zero is next to nothing: an
// expected 0 must come out as 0 for practical purposes. It also fails on NaN.
TEST_P(ClosestPointOnSegment, ClampsToTheEnds) {
    const SegmentCase& c = GetParam();
    Vec3 q = closestPointOnSegment(c.p, c.start, c.end);
    EXPECT_FLOAT_EQ(q.x, c.expected.x);
    EXPECT_FLOAT_EQ(q.y, c.expected.y);
    EXPECT_FLOAT_EQ(q.z, c.expected.z);
}

// Beside the middle, the projection is dot((0.5, 7, -3), (2, 0, 0)) / 4 = 0.25 of the way, giving
// x = 0.5. The zero-length row would divide 0 by 0 if the segment's squared length were not tested
// first.
INSTANTIATE_TEST_SUITE_P(
    Table, ClosestPointOnSegment,
    ::testing::Values(SegmentCase{"before the start", {-1, 1, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}},
                      SegmentCase{"past the end", {3, 1, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}},
                      SegmentCase{"beside the middle", {0.5f, 7, -3}, {0, 0, 0}, {2, 0, 0}, {0.5f, 0, 0}},
                      SegmentCase{"along z", {1, 1, 1}, {0, 0, 0}, {0, 0, 4}, {0, 0, 1}},
                      SegmentCase{"zero length", {5, 5, 5}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}),
    caseName<SegmentCase>);

struct EdgeCase {
    const char* name;
    Vec3 center;
    float radius;
    bool touches;
    friend void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }
};

class SphereTouchesEdges : public ::testing::TestWithParam<EdgeCase> {};

// Triangle (0,0,0) (2,0,0) (0,2,0).
TEST_P(SphereTouchesEdges, IsStrictAtTheRadius) {
    const EdgeCase& c = GetParam();
    EXPECT_EQ(sphereTouchesEdges(c.center, c.radius, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}), c.touches)
        << c.name;
}

// The 0.6 sphere above the face does cut the triangle's plane, 0.5 away, yet must give false: the
// query answers for the edges alone, and the face's interior is pointInTriangle's part.
INSTANTIATE_TEST_SUITE_P(
    Table, SphereTouchesEdges,
    ::testing::Values(EdgeCase{"exactly one radius from a-b", {1, -1, 0}, 1.0f, false},
                      EdgeCase{"just within a-b", {1, -1, 0}, 1.0001f, true},
                      EdgeCase{"above the face, edges 0.71 away", {0.5f, 0.5f, 0.5f}, 0.6f, false},
                      EdgeCase{"past the corner, 0.85 from it", {-0.6f, -0.6f, 0}, 1.0f, true},
                      EdgeCase{"0.71 from the hypotenuse", {1.5f, 1.5f, 0}, 1.0f, true},
                      EdgeCase{"far away", {3, 3, 0}, 1.0f, false}),
    caseName<EdgeCase>);

struct BoxCase {
    const char* name;
    Vec3 center;
    bool inside;
    friend void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }
};

class SphereInBox : public ::testing::TestWithParam<BoxCase> {};

// Box (0,0,0)-(1,1,1) grown by 0.5.
TEST_P(SphereInBox, IsInclusiveWithSquareCorners) {
    const BoxCase& c = GetParam();
    EXPECT_EQ(sphereInBox(c.center, 0.5f, {0, 0, 0}, {1, 1, 1}), c.inside) << c.name;
}

// The square corner (1.5, 1.5, 1.5) is 0.87 from the box's own corner, more than the radius, and
// still counts as inside. The test is a cheap first rejection that may let a sphere through
// without contact. Here 0.5 and 1.5 are exact in binary, so the rows on the limit do not depend on
// rounding.
INSTANTIATE_TEST_SUITE_P(
    Table, SphereInBox,
    ::testing::Values(BoxCase{"centre", {0.5f, 0.5f, 0.5f}, true},
                      BoxCase{"on the grown upper x face", {1.5f, 0.5f, 0.5f}, true},
                      BoxCase{"past the upper x face", {1.5001f, 0.5f, 0.5f}, false},
                      BoxCase{"on the grown lower y face", {0.5f, -0.5f, 0.5f}, true},
                      BoxCase{"past the lower y face", {0.5f, -0.5001f, 0.5f}, false},
                      BoxCase{"past the upper z face", {0.5f, 0.5f, 1.5001f}, false},
                      BoxCase{"upper square corner", {1.5f, 1.5f, 1.5f}, true},
                      BoxCase{"lower square corner", {-0.5f, -0.5f, -0.5f}, true}),
    caseName<BoxCase>);

// The roots are in units of `direction`, not of distance: t1 is the larger, t2 the smaller. A
// single root is expected in both fields, and no root leaves both at 0.
struct RootsCase {
    const char* name;
    Vec3 origin, direction, center;
    float radius;
    int count;
    double t1, t2;
    friend void PrintTo(const RootsCase& c, std::ostream* out) { *out << c.name; }
};

class RaySphereRoots : public ::testing::TestWithParam<RootsCase> {};

TEST_P(RaySphereRoots, SolvesInDoublePrecision) {
    const RootsCase& c = GetParam();
    RayRoots r = raySphereRoots(c.origin, c.direction, c.center, c.radius);
    EXPECT_EQ(r.count, c.count) << c.name;
    EXPECT_DOUBLE_EQ(r.t1, c.t1) << c.name;
    EXPECT_DOUBLE_EQ(r.t2, c.t2) << c.name;
}

// A grazing contact 25 units out: the sphere's center lies 2^-22 short of the edge point's x,
// so o - s = (2^-22, 0, -0.5). Every value below is a short binary fraction, worked by hand:
// C = 2^-44, B = 2^-21, A = 1, the discriminant 0 and the one root -B / 2A = -2^-22.
const Vec3 grazingCenter{4.0f - 0x1p-22f, 0.5f, -24.5f};

// For the first row A = 1, B = -4, C = 3, so the discriminant is 4 and the roots are (4 + 2) / 2 =
// 3 and (4 - 2) / 2 = 1. A zero direction makes A zero and must give no roots, even from inside
// the sphere. In the grazing row, float would round 0.25 + 2^-44 to 0.25, making C zero and
// turning the one root into two.
INSTANTIATE_TEST_SUITE_P(
    Table, RaySphereRoots,
    ::testing::Values(
        RootsCase{"through the unit sphere", {-2, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1.0f, 2, 3.0, 1.0},
        RootsCase{"in units of a longer direction", {-2, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1.0f, 2, 1.5, 0.5},
        RootsCase{"from the center", {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1.0f, 2, 1.0, -1.0},
        RootsCase{"tangent", {-2, 1, 0}, {1, 0, 0}, {0, 0, 0}, 1.0f, 1, 2.0, 2.0},
        RootsCase{"passing by", {-2, 2, 0}, {1, 0, 0}, {0, 0, 0}, 1.0f, 0, 0.0, 0.0},
        RootsCase{"zero direction", {0.5f, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1.0f, 0, 0.0, 0.0},
        // The float square of 10000.5 would lose the 0.25.
        RootsCase{"tangent far from the origin", {10000.5f, -2, 0}, {0, 1, 0}, {10000, 0, 0}, 0.5f, 1, 2.0, 2.0},
        RootsCase{"grazing 25 units out", {4, 0.5f, -25}, {1, 0, 0}, grazingCenter, 0.5f, 1, -0x1p-22, -0x1p-22}),
    caseName<RootsCase>);

// The plane is dot(n, p) + d = 0 with n of any length, so the offset has to be divided by dot(n,
// n): here (10 - 2) / 4 = 2, and y = 5 - 2 * 2 = 1.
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
    // A NaN normal compares false with everything, so a check for zero length alone would let it
    // through and spoil the point.
    EXPECT_EQ(projectOntoPlane({3, 5, 7}, {nan, 0, 0}, 1.0f), (Vec3{3, 5, 7}));
}

// The triangle (0,0,0) (0,0,2) (2,0,0) facing up, as the only object of a scene.
const ContactTriangle smallFloor = {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}};

struct GatherCase {
    const char* name;
    Vec3 center;
    bool gathered;
    friend void PrintTo(const GatherCase& c, std::ostream* out) { *out << c.name; }
};

class GatherTriangles : public ::testing::TestWithParam<GatherCase> {};

TEST_P(GatherTriangles, TakesFacesWithinTheRadiusOfPlaneAndEdges) {
    const GatherCase& c = GetParam();
    SceneModel scene;
    addObject(scene, smallFloor);
    // Must follow the last addObject: the box is fitted to the objects present at the time of the
    // call.
    fitSceneBounds(scene);
    GrowableArray<ContactTriangle> list;
    gatherTriangles(scene, list, c.center, 0.5f);
    // ASSERT rather than EXPECT, because list[0] is read next and an empty list has no such
    // element.
    ASSERT_EQ(list.size(), c.gathered ? 1 : 0) << c.name;
    if (c.gathered) {
        EXPECT_EQ(std::memcmp(&list[0], &smallFloor, sizeof smallFloor), 0);
    }
}

// Above the face the nearest edge is 0.64 away, so the inside test alone admits it. Over the
// corner the angle sum refuses the projected point, and the edge test admits it at 0.3. Beside the
// edge out of reach the plane is near enough, but the edge is sqrt(0.45^2 + 0.3^2) = 0.54 away.
// Both distance limits are strict.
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
    // Without the shrunken scene box this sphere would be lifted to y = 0.2; the box test guards
    // the push as well as the gathering.
    Vec3 pushed = pushOutOfScene(scene, {0.5f, 0.1f, 0.5f}, 0.2f);
    EXPECT_EQ(pushed, (Vec3{0.5f, 0.1f, 0.5f}));
}

// The wall is added first, so its faces must come first. The center projects into one face of each
// quad; the other is gathered through the shared diagonal, 0.42 away on the wall and 0.46 on the
// floor.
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
    // The NaN corner does not spoil the boxes, since minOf and maxOf keep the running bound when
    // the comparison fails. The object's box is then flat at x = 0, and grown by 0.5 it still just
    // holds the center, so the face gets past the box tests and has to be refused for its normal.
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
    friend void PrintTo(const PushCase& c, std::ostream* out) { *out << c.name; }
};

class PushOutOfScene : public ::testing::TestWithParam<PushCase> {};

// The push runs along the face normal, so x and z stay put even near an edge. From y = 0.1 the
// center moves up 0.1 to 0.2, from -0.1 down to -0.2; a distance of exactly 0 counts as behind.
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
        // memcmp tells -0.0 from 0.0, which == does not: adding even a zero-length push would turn
        // the last point's x into +0.0. That point also lies exactly one radius from the plane,
        // which is not contact.
        Vec3 q = pushOutOfScene(scene, p, 0.2f);
        EXPECT_EQ(std::memcmp(&q, &p, sizeof p), 0) << p.x << " " << p.y << " " << p.z;
    }
}

TEST(PushOutOfScene, LaterFacesSeeTheMovedCenter) {
    // A floor and above it a small shelf facing up: pushed up out of the floor to 0.2, the
    // sphere is then under the shelf and is pushed down behind it. At 0.35 the shelf's box,
    // grown by the radius, does not hold the sphere's first center, only its moved one.
    for (float shelf : {0.25f, 0.35f}) {
        SceneModel scene;
        GrowableArray<ContactTriangle> floor;
        appendQuad(floor, {-2, 0, -2}, {0, 0, 4}, {4, 0, 0});
        // The floor has to come first. With the order reversed the floor would have the last word
        // and leave the sphere at 0.2.
        addObject(scene, floor);
        addObject(scene, ContactTriangle{{0, shelf, 0}, {0, shelf, 2}, {2, shelf, 0}, {0, 1, 0}});
        fitSceneBounds(scene);
        Vec3 q = pushOutOfScene(scene, {0.5f, 0.1f, 0.5f}, 0.2f);
        // For the shelf at 0.25 the center goes 0.1, 0.2, then 0.05, which is within a radius of
        // the floor again: the faces are visited in a single pass and not repeated until nothing
        // touches.
        EXPECT_NEAR(q.y, shelf - 0.2f, 1e-6f) << shelf;
    }
}

}  // namespace
