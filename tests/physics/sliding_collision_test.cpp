#include "physics/sliding_collision.h"

#include <gtest/gtest.h>

#include <cmath>

#include "case_name.h"
#include "contact_fixtures.h"

namespace {

constexpr float Radius = 0.5f;

// A wide floor at y = 0 facing up, and the small triangle (0,0,0) (0,0,2) (2,0,0) facing up.
const ContactTriangle wideFloor = {{-10, 0, -10}, {-10, 0, 30}, {30, 0, -10}, {0, 1, 0}};
const ContactTriangle smallFloor = {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}};

struct ContactCase {
    const char* name;
    const ContactTriangle* triangle;
    Vec3 center, movement;
    bool found;
    Vec3 spherePoint, polygonPoint;
    float depth;
    friend void PrintTo(const ContactCase& c, std::ostream* out) { *out << c.name; }
};

class FindContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(FindContact, MatchesTheWorkedContact) {
    const ContactCase& c = GetParam();
    ContactCandidate got{};
    ASSERT_EQ(findContact(*c.triangle, c.center, Radius, c.movement, got), c.found) << c.name;
    if (!c.found) return;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((&got.spherePoint.x)[i], (&c.spherePoint.x)[i], 1e-6f) << c.name;
        EXPECT_NEAR((&got.polygonPoint.x)[i], (&c.polygonPoint.x)[i], 1e-6f) << c.name;
        EXPECT_NEAR((&got.travel.x)[i], (&c.polygonPoint.x)[i] - (&c.spherePoint.x)[i], 1e-6f)
            << c.name;
    }
    EXPECT_NEAR(got.depth, c.depth, 1e-6f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindContact,
    ::testing::Values(
        // Face contacts: the sphere point nearest the plane meets the plane point.
        ContactCase{"falls onto the face", &wideFloor, {0, 2, 0}, {0, -3, 0}, true, {0, 1.5f, 0}, {0, 0, 0}, 4.0f},
        ContactCase{"reaches the face from behind", &wideFloor, {0, -2, 0}, {0, 3, 0}, true, {0, -1.5f, 0}, {0, 0, 0}, 4.0f},
        ContactCase{"moves away", &wideFloor, {0, 2, 0}, {0, 1, 0}, false, {}, {}, 0},
        ContactCase{"moves along the plane", &wideFloor, {0, 2, 0}, {1, 0, 0}, false, {}, {}, 0},
        ContactCase{"stops short of the face", &wideFloor, {0, 2, 0}, {0, -1, 0}, false, {}, {}, 0},
        // Just within the radius of the plane but not within 0.9999 of it, moving almost
        // along it: the plane lies 6 movements back, beyond the radius behind the sphere.
        ContactCase{"skims a plane it touches", &wideFloor, {0, 0.499975f, 0}, {1, -4e-6f, 0}, false, {}, {}, 0},
        ContactCase{"embedded, not moving", &wideFloor, {0, 0.3f, 0}, {0, 0, 0}, true, {0, -0.2f, 0}, {0, 0, 0}, 0.09f},
        // Edge and corner contacts: the sphere point is found along the movement.
        ContactCase{"meets an edge", &smallFloor, {-2, 0, 0.5f}, {3, 0, 0}, true, {-1.5f, 0, 0.5f}, {0, 0, 0.5f}, 4.0f},
        ContactCase{"meets a corner", &smallFloor, {4, 0, 0}, {-3, 0, 0}, true, {3.5f, 0, 0}, {2, 0, 0}, 4.0f},
        // Beyond the second corner both edges at it are nearest: the tie goes to the later
        // edge, whose point is the corner too; the third edge's nearest point lies out of reach.
        ContactCase{"meets the corner two edges share", &smallFloor, {0, 0, 4}, {0, 0, -3}, true, {0, 0, 3.5f}, {0, 0, 2}, 4.0f},
        ContactCase{"edge behind the movement", &smallFloor, {-2, 0, 0.5f}, {-3, 0, 0}, false, {}, {}, 0},
        ContactCase{"edge beyond the movement", &smallFloor, {-2, 0, 0.5f}, {1, 0, 0}, false, {}, {}, 0},
        ContactCase{"edge inside the sphere backs out", &smallFloor, {-0.3f, 0, 0.5f}, {1, 0, 0}, true, {0.2f, 0, 0.5f}, {0, 0, 0.5f}, 0.09f},
        ContactCase{"edge inside the sphere, no movement", &smallFloor, {-0.3f, 0, 0.5f}, {0, 0, 0}, false, {}, {}, 0}),
    caseName<ContactCase>);

// Rounding aside, the sphere never ends closer than its radius to the plane x = 1.
void expectOutsideWall(const Vec3& p, float wallX) { EXPECT_LE(p.x, wallX - Radius) << p.x; }

TEST(SweepSphere, EmptyListReachesTheTarget) {
    GrowableArray<ContactTriangle> none;
    Vec3 p = sweepSphere(none, {1.25f, -3, 7}, {0.5f, 2, -1}, Radius);
    EXPECT_FLOAT_EQ(p.x, 1.25f);
    EXPECT_FLOAT_EQ(p.y, -3.0f);
    EXPECT_FLOAT_EQ(p.z, 7.0f);
}

TEST(SweepSphere, HeadOnStopsJustOffTheWall) {
    GrowableArray<ContactTriangle> wall;
    appendQuad(wall, {1, -10, -10}, {0, 0, 20}, {0, 20, 0});  // x = 1, facing -x
    Vec3 p = sweepSphere(wall, {2, 0, 0}, {0, 0, 0}, Radius);
    // Touching at x = 0.5, then 1e-6 of the contact normal (length r) back.
    EXPECT_NEAR(p.x, 0.5f - 5e-7f, 1e-7f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST(SweepSphere, ObliqueMovementSlidesAlongTheWall) {
    GrowableArray<ContactTriangle> wall;
    appendQuad(wall, {1, -10, -10}, {0, 0, 20}, {0, 20, 0});
    Vec3 p = sweepSphere(wall, {2, 0, 2}, {0, 0, 0}, Radius);
    // Contact after a quarter of the movement at z = 0.5, then the remaining z of 1.5 slides.
    EXPECT_NEAR(p.x, 0.5f, 1e-6f);
    expectOutsideWall(p, 1.0f);
    EXPECT_NEAR(p.z, 2.0f, 1e-5f);
}

TEST(SweepSphere, CornerStopsAtBothWalls) {
    GrowableArray<ContactTriangle> walls;
    appendQuad(walls, {1, -10, -10}, {0, 0, 20}, {0, 20, 0});  // x = 1, facing -x
    appendQuad(walls, {-10, -10, 1}, {0, 20, 0}, {20, 0, 0});  // z = 1, facing -z
    for (Vec3 target : {Vec3{3, 0, 2}, Vec3{2, 0, 3}, Vec3{300, 0, 200}}) {
        Vec3 p = sweepSphere(walls, target, {0, 0, 0}, Radius);
        EXPECT_NEAR(p.x, 0.5f, 1e-5f);
        EXPECT_NEAR(p.z, 0.5f, 1e-5f);
        EXPECT_LE(p.x, 0.5f);
        EXPECT_LE(p.z, 0.5f);
    }
}

TEST(SweepSphere, HugeMovementDoesNotPassAThinWall) {
    GrowableArray<ContactTriangle> wall;
    appendQuad(wall, {1, -10, -10}, {0, 0, 20}, {0, 20, 0});
    expectOutsideWall(sweepSphere(wall, {1000, 3, -2}, {0, 0, 0}, Radius), 1.0f);
    // The same wall met from its back.
    Vec3 back = sweepSphere(wall, {-1000, 0, 0}, {2, 0, 0}, Radius);
    EXPECT_GE(back.x, 1.0f + Radius);
}

TEST(SweepSphere, OverlapIsPushedOutToTouchingInOnePass) {
    GrowableArray<ContactTriangle> floor;
    floor.append(wideFloor);
    Vec3 p = sweepSphere(floor, {0, 0.3f, 0}, {0, 0.3f, 0}, Radius);
    EXPECT_NEAR(p.y, 0.5f + 5e-7f, 1e-7f);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    // Nothing near: the start is returned as it is.
    Vec3 free = sweepSphere(floor, {0, 3, 0}, {0, 3, 0}, Radius);
    EXPECT_EQ(free, (Vec3{0, 3, 0}));
}

// A wall ahead listed before the floor the sphere overlaps, and a nearer one listed after it:
// the wall at 0.6 is 0.1 away, less than the floor's push-out of 0.2. Met first, it would stop
// the head-on movement, and the sphere would stay in the floor.
TEST(SweepSphere, OverlapIsResolvedBeforeAContactAlongTheWay) {
    for (bool wallFirst : {true, false}) {
        const float wallX = wallFirst ? 1.0f : 0.6f;
        GrowableArray<ContactTriangle> list, wall;
        appendQuad(wall, {wallX, -10, -10}, {0, 0, 20}, {0, 20, 0});
        if (!wallFirst) list.append(wideFloor);
        for (const ContactTriangle& t : wall) list.append(t);
        if (wallFirst) list.append(wideFloor);
        Vec3 p = sweepSphere(list, {3, 0.3f, 0}, {0, 0.3f, 0}, Radius);
        EXPECT_NEAR(p.y, 0.5f, 1e-5f) << wallX;
        EXPECT_GE(p.y, 0.5f) << wallX;
        EXPECT_NEAR(p.x, wallX - Radius, 1e-5f) << wallX;
        expectOutsideWall(p, wallX);
    }
}

TEST(SweepSphere, EndsAfterTenPasses) {
    // A gap of 0.8 under a ceiling: each pass pushes the sphere out of one face into the other,
    // so the horizontal movement is never reached. The first pass takes the floor (listed first,
    // equally deep), the tenth the ceiling: the sphere ends pushed down from the ceiling.
    GrowableArray<ContactTriangle> list;
    list.append(wideFloor);
    list.append(faceOf({-10, 0.8f, -10}, {30, 0.8f, -10}, {-10, 0.8f, 30}));  // facing down
    Vec3 p = sweepSphere(list, {1, 0.4f, 0}, {0, 0.4f, 0}, Radius);
    EXPECT_NEAR(p.y, 0.3f - 5e-7f, 1e-6f);
    EXPECT_EQ(p.x, 0.0f);
}

TEST(SweepSphere, StopsWhereTheSlideWouldTurnBack) {
    // A wedge opening towards -x, its walls 60 degrees either side of the x axis: sliding
    // along the upper wall into the apex, the lower wall would send the slide back out.
    const float c = 0.5f, s = std::sqrt(3.0f) * 0.5f;
    GrowableArray<ContactTriangle> wedge;
    Vec3 apex{2, 0, 0};
    appendQuad(wedge, apex + Vec3{0, -10, 0}, {-20 * c, 0, 20 * s}, {0, 20, 0});
    appendQuad(wedge, apex + Vec3{0, -10, 0}, {0, 20, 0}, {-20 * c, 0, -20 * s});
    Vec3 start{-3, 0, 0.4f};
    Vec3 p = sweepSphere(wedge, {10, 0, 0.4f}, start, Radius);
    // Nestled in the apex: one radius from both walls, centred on the axis.
    float toUpper = s * (p.x - apex.x) + c * p.z;
    float toLower = s * (p.x - apex.x) - c * p.z;
    EXPECT_NEAR(-toUpper, Radius, 1e-3f);
    EXPECT_NEAR(-toLower, Radius, 1e-3f);
}

struct GroundCase {
    const char* name;
    float slopeDegrees;
    float gap;  // between the sphere's lowest point and the surface, in radii
    bool ground;
    friend void PrintTo(const GroundCase& c, std::ostream* out) { *out << c.name; }
};

class ProbeGround : public ::testing::TestWithParam<GroundCase> {};

TEST_P(ProbeGround, AcceptsSurfacesUpToSixtyDegrees) {
    const GroundCase& g = GetParam();
    const double angle = g.slopeDegrees * 3.14159265358979323846 / 180.0;
    Vec3 n{float(std::sin(angle)), float(std::cos(angle)), 0};
    Vec3 center{0.3f, 1.7f, -0.2f};
    Vec3 touch = center - n * (Radius * (1.0f + g.gap));
    Vec3 along{n.y, -n.x, 0}, across{0, 0, 1};
    GrowableArray<ContactTriangle> list;
    Vec3 corner = touch - along * 5.0f - across * 5.0f;
    appendQuad(list, corner, along * 10.0f, across * 10.0f);
    for (ContactTriangle& t : list) t.normal = n;
    EXPECT_EQ(probeGround(list, center, Radius, 60.0f, Radius * 0.01f), g.ground) << g.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ProbeGround,
                         ::testing::Values(GroundCase{"level floor touching", 0, 0, true},
                                           GroundCase{"level floor within the drop", 0, 0.005f, true},
                                           GroundCase{"level floor two hundredths lower", 0, 0.02f, false},
                                           GroundCase{"59 degrees", 59, 0, true},
                                           GroundCase{"61 degrees", 61, 0, false},
                                           GroundCase{"vertical wall", 90, 0, false},
                                           GroundCase{"ceiling", 180, 0, false}),
                         caseName<GroundCase>);

TEST(ProbeGround, EmptyListIsNoGround) {
    GrowableArray<ContactTriangle> none;
    EXPECT_FALSE(probeGround(none, {0, 0, 0}, Radius, 60.0f, 0.005f));
}

}  // namespace
