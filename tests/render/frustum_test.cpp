#include "render/frustum.h"

#include <gtest/gtest.h>

#include <ostream>

#include "physics/case_name.h"
#include "physics/contact_fixtures.h"
#include "physics/scene_fixture.h"

namespace {

// Clip x = x, y = y, z = z / 2, w = 1: the planes are x < 1, x > -1, y > -1, y < 1, z < 2
// and z > -2, all exact in float.
Matrix4 boxProjection() {
    Matrix4 m = Matrix4::identity();
    // Halving z while w stays 1 puts the far and near planes at 2 and -2. Their raw normals have
    // length 0.5, so this matrix also shows whether planes get normalized.
    m.m[2][2] = 0.5f;
    return m;
}

TEST(Frustum, PlanesComeInTheirOrderNormalized) {
    Frustum f;
    f.fromMatrix(boxProjection());
    // Right, left, bottom, top, far, near, with normals pointing inwards: a point is inside where
    // normal . p + distance is positive. The far plane starts as 1 - z / 2 and becomes 2 - z, so
    // the distance has to be divided by the normal's length too.
    const float expected[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
                                  {0, -1, 0, 1}, {0, 0, -1, 2}, {0, 0, 1, 2}};
    for (int p = 0; p < 6; ++p) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.normals[p][i], expected[p][i]) << p << " " << i;
        EXPECT_EQ(f.distances[p], expected[p][3]) << p;
    }
}

struct BoxCase {
    const char* name;
    Vec3 boxMin, boxMax;
    bool visible;
};

// Lets the test framework print a failing case by its name. It is found through the namespace of
// BoxCase, so the two must stay in the same one.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class BoxVisible : public ::testing::TestWithParam<BoxCase> {};

// A box is dropped when no corner lies strictly inside some plane. Touching counts as outside:
// with its smallest x at 1, the best corner gives -1 + 1 = 0. A box around the whole volume has no
// corner in it, yet is kept, since each plane finds some corner on its inner side.
TEST_P(BoxVisible, IsOutsideOnlyWhenWhollyBeyondOnePlane) {
    const BoxCase& c = GetParam();
    Frustum f;
    f.fromMatrix(boxProjection());
    EXPECT_EQ(f.boxVisible(c.boxMin, c.boxMax), c.visible) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxVisible,
    ::testing::Values(BoxCase{"inside", {-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}, true},
                      BoxCase{"encloses the volume", {-9, -9, -9}, {9, 9, 9}, true},
                      BoxCase{"beyond right", {1.5f, 0, 0}, {3, 0.5f, 1}, false},
                      BoxCase{"touches right", {1, 0, 0}, {3, 0.5f, 1}, false},
                      BoxCase{"across right", {0.9f, 0, 0}, {3, 0.5f, 1}, true},
                      BoxCase{"beyond left", {-3, 0, 0}, {-1.5f, 0.5f, 1}, false},
                      BoxCase{"touches left", {-3, 0, 0}, {-1, 0.5f, 1}, false},
                      BoxCase{"across left", {-3, 0, 0}, {-0.9f, 0.5f, 1}, true},
                      BoxCase{"touches bottom", {0, -3, 0}, {0.5f, -1, 1}, false},
                      BoxCase{"across bottom", {0, -3, 0}, {0.5f, -0.9f, 1}, true},
                      BoxCase{"touches top", {0, 1, 0}, {0.5f, 3, 1}, false},
                      BoxCase{"across top", {0, 0.9f, 0}, {0.5f, 3, 1}, true},
                      BoxCase{"touches far", {0, 0, 2}, {0.5f, 0.5f, 5}, false},
                      BoxCase{"across far", {0, 0, 1.9f}, {0.5f, 0.5f, 5}, true},
                      BoxCase{"touches near", {0, 0, -5}, {0.5f, 0.5f, -2}, false},
                      BoxCase{"across near", {0, 0, -5}, {0.5f, 0.5f, -1.9f}, true},
                      // Passes every plane on its own corner: kept, the test is conservative.
                      BoxCase{"beside a corner", {0.95f, 0.95f, 0}, {1.9f, 1.9f, 1}, true}),
    caseName<BoxCase>);

TEST(Frustum, TakesTheMatrixInRowVectorOrder) {
    // Camera moved to x = 5: a box at x = 5.5 is in view, one at x = 0.5 is not.
    Frustum f;
    // Row vectors meet the left factor first, so the camera's offset is applied before the
    // projection: 5.4 becomes 0.4, inside, while 0.6 becomes -4.4, beyond the left plane.
    f.fromMatrix(Matrix4::translation(-5, 0, 0) * boxProjection());
    EXPECT_TRUE(f.boxVisible({5.4f, 0, 0}, {5.6f, 0.1f, 0.1f}));
    EXPECT_FALSE(f.boxVisible({0.4f, 0, 0}, {0.6f, 0.1f, 0.1f}));
}

TEST(Frustum, KeepsBoxesNearerThanTheNearClipPlane) {
    // Left-handed perspective, 90 degrees, square, near 1, far 101: the kept region starts
    // at the w + z = 0 plane, z = 101 / 201, not at z = 1.
    Matrix4 m{};
    m.m[0][0] = 1;
    m.m[1][1] = 1;
    m.m[2][2] = 101.0f / 100.0f;
    m.m[2][3] = 1;
    m.m[3][2] = -101.0f / 100.0f;
    Frustum f;
    f.fromMatrix(m);
    // Here w = z and clip z = 1.01z - 1.01, so w + z = 2.01z - 1.01. The far side at 0.8 gives
    // about 0.6 and is kept; 0.4 in the next box gives about -0.2.
    EXPECT_TRUE(f.boxVisible({-0.1f, -0.1f, 0.6f}, {0.1f, 0.1f, 0.8f}));
    EXPECT_FALSE(f.boxVisible({-0.1f, -0.1f, 0.1f}, {0.1f, 0.1f, 0.4f}));
    EXPECT_FALSE(f.boxVisible({-1, -1, -5}, {1, 1, -3}));
    // For the far plane, w - z = 1.01 - 0.01z reaches 0 at z = 101: 100 is just inside, 102 just
    // outside.
    EXPECT_TRUE(f.boxVisible({-1, -1, 99}, {1, 1, 100}));
    EXPECT_FALSE(f.boxVisible({-1, -1, 102}, {1, 1, 110}));
}

// Clip x = x + y + z, and y and z bounded only far away: planes across the box's diagonal, so
// that one corner alone decides, the box's least or its greatest.
TEST(Frustum, KeepsABoxThatOnlyItsExtremeCornerReaches) {
    Matrix4 m{};
    m.m[0][0] = m.m[1][0] = m.m[2][0] = 1;
    m.m[1][1] = m.m[2][2] = 0.1f;
    m.m[3][3] = 1;
    Frustum f;
    f.fromMatrix(m);
    EXPECT_TRUE(f.boxVisible({-1, -1, -1}, {0, 0, 0}));  // x + y + z > -1 at the greatest only
    EXPECT_TRUE(f.boxVisible({0, 0, 0}, {1, 1, 1}));     // x + y + z < 1 at the least only
    EXPECT_FALSE(f.boxVisible({-1, -1, -1}, {-0.5f, -0.5f, -0.5f}));
    EXPECT_FALSE(f.boxVisible({0.5f, 0.5f, 0.5f}, {1, 1, 1}));
}

void addCube(SceneModel& scene, const Vec3& min, const Vec3& max) {
    GrowableArray<ContactTriangle> faces;
    appendBox(faces, min, max);
    addObject(scene, faces);
}

TEST(CullScene, SetsEveryObjectsFlagWhenTheSceneIsInView) {
    SceneModel scene;
    addCube(scene, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});  // inside
    addCube(scene, {3, 0, 0}, {4, 1, 1});                       // beyond the right plane
    addCube(scene, {0.5f, 0, 0}, {1.5f, 1, 1});                 // across it
    fitSceneBounds(scene);
    // Both flags start opposite to the expected result, so a pass that wrote nothing would fail.
    scene.sceneVisible = 0;
    scene.objects[1].visible = 1;
    cullScene(scene, boxProjection());
    EXPECT_EQ(scene.sceneVisible, 1);
    EXPECT_EQ(scene.objects[0].visible, 1);
    EXPECT_EQ(scene.objects[1].visible, 0);
    EXPECT_EQ(scene.objects[2].visible, 1);
}

TEST(CullScene, LeavesTheObjectsFlagsWhenTheSceneIsOutOfView) {
    SceneModel scene;
    addCube(scene, {3, 0, 0}, {4, 1, 1});
    addCube(scene, {5, 0, 0}, {6, 1, 1});
    fitSceneBounds(scene);
    // Both objects are out of view, but their flags differ and must stay so: the pass ends at the
    // scene's own box. The flags may therefore be stale, and mean something only while
    // sceneVisible is 1.
    scene.objects[0].visible = 1;
    scene.objects[1].visible = 0;
    cullScene(scene, boxProjection());
    EXPECT_EQ(scene.sceneVisible, 0);
    EXPECT_EQ(scene.objects[0].visible, 1);
    EXPECT_EQ(scene.objects[1].visible, 0);
}

}  // namespace
