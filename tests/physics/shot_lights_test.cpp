#include "physics/shot_lights.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/input_state.h"

namespace {

// A wall in the plane z = -2 facing +z, from x, y = -5 to 5.
class ShotRoom : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject wall{};
        wall.numVertices = 4;
        wall.vertices = new Vec3[4]{{-5, -5, -2}, {5, -5, -2}, {5, 5, -2}, {-5, 5, -2}};
        wall.vertexNormals = new Vec3[4]();
        wall.numFaces = 2;
        wall.faces = new FaceIndices[2]{{0, 1, 2}, {0, 2, 3}};
        wall.faceNormals = new Vec3[2]{{0, 0, 1}, {0, 0, 1}};
        wall.boundsMin = {-5, -5, -2};
        wall.boundsMax = {5, 5, -2};
        wall.visible = 1;
        scene.objects.append(wall);
        scene.boundsMin = {-5, -5, -10};
        scene.boundsMax = {5, 5, 5};
        std::memset(keys, 0, sizeof keys);
    }

    void fire(float frameTime, float shotsPerSecond = 10.0f, bool menuVisible = false) {
        fireShot(shots, timer, keys, {0, 0, 0}, {0, 0, -1}, shotsPerSecond, 3.0f, menuVisible,
                 frameTime);
    }

    SceneModel scene;
    GrowableArray<ShotLight> shots;
    unsigned char keys[256];
    float timer = 0.0f;
};

// The timer restarts from 0 instead of keeping the excess: 0.04 s is the first sum above
// 1/30 s, so a held button fires every 4th frame, 25 shots a second instead of 30.
TEST_F(ShotRoom, HeldButtonFiresEveryFourthFrameAtThirtyPerSecond) {
    keys[KeyLeftButton] = 1;
    std::vector<int> firedAt;
    for (int frame = 0; frame < 41; ++frame) {
        int before = shots.size();
        fire(0.01f, 30.0f);
        if (shots.size() > before) firedAt.push_back(frame);
    }
    EXPECT_EQ(firedAt, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40}));
}

TEST_F(ShotRoom, ShiftClickFiresOneShot) {
    keys[KeyLeftButton] = 1;
    keys[0x10] = 1;
    timer = 1.0f;
    for (int frame = 0; frame < 50; ++frame) fire(0.05f);
    EXPECT_EQ(shots.size(), 1);
    EXPECT_EQ(keys[KeyLeftButton], 0);
}

TEST_F(ShotRoom, MenuShownFiresNothingButTheTimerRuns) {
    keys[KeyLeftButton] = 1;
    fire(0.5f, 10.0f, true);
    EXPECT_EQ(shots.size(), 0);
    EXPECT_FLOAT_EQ(timer, 0.5f);
}

// After srand(7) the run-time draws 61, 17422, 15215; the third becomes red.
TEST_F(ShotRoom, ShotStartsInFrontWithColoursFromTheGenerator) {
    std::srand(7);
    keys[KeyLeftButton] = 1;
    timer = 1.0f;
    fire(0.01f);
    ASSERT_EQ(shots.size(), 1);
    const ShotLight& s = shots[0];
    EXPECT_FLOAT_EQ(s.position.z, -0.3f);
    EXPECT_FLOAT_EQ(s.color.r, 15215.0f / 32767.0f);
    EXPECT_FLOAT_EQ(s.color.g, 17422.0f / 32767.0f);
    EXPECT_FLOAT_EQ(s.color.b, 61.0f / 32767.0f);
    EXPECT_EQ(s.life, 1.0f);
    EXPECT_EQ(s.range, 3.0f);
}

TEST_F(ShotRoom, EveryColourComponentLiesWithinZeroAndOne) {
    std::srand(12345);
    keys[KeyLeftButton] = 1;
    timer = 1.0f;
    for (int i = 0; i < 2000; ++i) fire(1.0f);
    ASSERT_EQ(shots.size(), 2000);
    for (int i = 0; i < shots.size(); ++i) {
        for (float component : {shots[i].color.r, shots[i].color.g, shots[i].color.b}) {
            ASSERT_GE(component, 0.0f) << "shot " << i;
            ASSERT_LE(component, 1.0f) << "shot " << i;
        }
    }
}

TEST_F(ShotRoom, StopsAtTheWallFadesAndIsRemoved) {
    keys[KeyLeftButton] = 1;
    timer = 1.0f;
    fire(0.01f);
    int frames = 0;
    while (!shotStopped(shots[0]) && frames < 1000) {
        updateShots(shots, scene, {0, 0, 0}, 5.0f, 1, 1, 0.01f);
        ++frames;
    }
    ASSERT_LT(frames, 1000);
    // Stopped within the push-out distance of the wall, where its flight put it.
    EXPECT_GT(shots[0].position.z, -2.0f - 0.05f);
    EXPECT_LT(shots[0].position.z, -2.0f + 0.2f);
    Vec3 rest = shots[0].position;
    for (int i = 0; i < 99; ++i) updateShots(shots, scene, {0, 0, 0}, 5.0f, 1, 1, 0.01f);
    ASSERT_EQ(shots.size(), 1);
    EXPECT_EQ(shots[0].position, rest);
    for (int i = 0; i < 3 && shots.size(); ++i) updateShots(shots, scene, {0, 0, 0}, 5.0f, 1, 1, 0.01f);
    EXPECT_EQ(shots.size(), 0);
}

TEST_F(ShotRoom, LeavingTheSceneBoxStopsAShot) {
    // Fired away from the wall: nothing to touch, but the box ends at z = 5.
    keys[KeyLeftButton] = 1;
    timer = 1.0f;
    fireShot(shots, timer, keys, {0, 0, 0}, {0, 0, 1}, 10.0f, 3.0f, false, 0.01f);
    int frames = 0;
    while (!shotStopped(shots[0]) && frames < 1000) {
        updateShots(shots, scene, {0, 0, 0}, 5.0f, 1, 1, 0.01f);
        ++frames;
    }
    EXPECT_GT(shots[0].position.z, 5.0f);
    EXPECT_LE(shots[0].position.z, 5.05f);
    for (int i = 0; i < 101 && shots.size(); ++i) updateShots(shots, scene, {0, 0, 0}, 5.0f, 1, 1, 0.01f);
    EXPECT_EQ(shots.size(), 0);
}

TEST_F(ShotRoom, WithoutCollisionTheBoundReachesAsFarAsTheCamera) {
    // The camera 20 out, beyond every corner of the scene box (the farthest is 12.2 away): a
    // shot fired from it flies until it is 20 from the origin, on the far side.
    keys[KeyLeftButton] = 1;
    timer = 1.0f;
    const Vec3 camera{0, 0, 20};
    fireShot(shots, timer, keys, camera, {0, 0, -1}, 10.0f, 3.0f, false, 0.01f);
    int frames = 0;
    while (!shotStopped(shots[0]) && frames < 2000) {
        updateShots(shots, scene, camera, 5.0f, 0, 1, 0.01f);
        ++frames;
    }
    EXPECT_LT(shots[0].position.z, -20.0f);
    EXPECT_GE(shots[0].position.z, -20.05f);
}

TEST_F(ShotRoom, WithoutCollisionFliesThroughTheWallUntilTheBound) {
    keys[KeyLeftButton] = 1;
    timer = 1.0f;
    fire(0.01f);
    for (int i = 0; i < 100; ++i) updateShots(shots, scene, {0, 0, 0}, 5.0f, 0, 1, 0.01f);
    ASSERT_EQ(shots.size(), 1);
    EXPECT_LT(shots[0].position.z, -2.5f);
    EXPECT_FALSE(shotStopped(shots[0]));
    for (int i = 0; i < 200 && !shotStopped(shots[0]); ++i)
        updateShots(shots, scene, {0, 0, 0}, 5.0f, 0, 1, 0.01f);
    // The bound is the farthest scene corner from the origin.
    EXPECT_GT(squaredLength(shots[0].position), squaredLength(scene.boundsMin));
}

TEST_F(ShotRoom, LightsStandingStillFreezeShots) {
    keys[KeyLeftButton] = 1;
    timer = 1.0f;
    fire(0.01f);
    Vec3 start = shots[0].position;
    for (int i = 0; i < 500; ++i) updateShots(shots, scene, {0, 0, 0}, 5.0f, 1, 0, 0.01f);
    ASSERT_EQ(shots.size(), 1);
    EXPECT_EQ(shots[0].position, start);
    EXPECT_EQ(shots[0].life, 1.0f);
}

}  // namespace
