/*
 * Checks how the animated lights move and how the light list for a frame is put together. The
 * first group starts from the twelve lights of initAnimatedLights and steps them with
 * updateAnimatedLights, which also advances the shared angle. The second calls rebuildLightList
 * with static, animated and shot lights and follows wereOn, which carries the static lights' state
 * from one call to the next.
 */
#include "render/light_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class AnimatedLights : public ::testing::Test {
protected:
    void SetUp() override { initAnimatedLights(lights); }
    GrowableArray<SceneLight> lights;
    float angle = 0.0f;
};

TEST_F(AnimatedLights, StartOnTheirPaths) {
    ASSERT_EQ(lights.size(), AnimatedLightCount);
    // Circle of radius 4.5 about (0, 2, -5), 90 degrees apart, starting at +z.
    EXPECT_NEAR(lights[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(lights[0].position.z, -0.5f, 1e-5f);
    EXPECT_NEAR(lights[1].position.x, 4.5f, 1e-5f);
    EXPECT_NEAR(lights[1].position.z, -5.0f, 1e-5f);
    EXPECT_FLOAT_EQ(lights[5].position.z, -2.25f);
    EXPECT_FLOAT_EQ(lights[11].position.x, 5.5f);
    for (const SceneLight& light : lights) {
        EXPECT_FLOAT_EQ(light.range, 4.0f);
        EXPECT_EQ(light.needsUpdate, 1);
    }
    EXPECT_EQ(lights[0].color.g, 1.0f);
    EXPECT_EQ(lights[4].color.r, 1.0f);
    EXPECT_EQ(lights[8].color.b, 1.0f);
}

TEST_F(AnimatedLights, RowsWrapKeepingTheirSpacing) {
    // 30 degrees per second, 0.15 units per degree: 4.5 units per second.
    for (int frame = 0; frame < 100; ++frame)
        updateAnimatedLights(lights, angle, 0.1f, 1, 30.0f);
    // The 100 steps cover 45 units, more than the 31 from 5.5 down to -25.5, so each of these
    // lights has wrapped at least once.
    for (int i = 4; i < 8; ++i) {
        float z = lights[i].position.z;
        EXPECT_GE(z, -25.5f);
        EXPECT_LE(z, 5.5f);
    }
    for (int i = 4; i < 8; ++i) {
        // Distance to the next light of the row, taken round the loop of 31 = 4 * 7.75. If this
        // one is at -25 and the next has wrapped to -1.75, then -25 + 1.75 + 31 = 7.75. Adding 31
        // keeps the value from going negative.
        float gap = std::fmod(lights[i].position.z - lights[(i - 4 + 1) % 4 + 4].position.z + 31.0f, 31.0f);
        EXPECT_NEAR(gap, 7.75f, 1e-3f) << i;
    }
    for (int i = 8; i < 12; ++i) {
        EXPECT_GE(lights[i].position.x, -10.5f);
        EXPECT_LE(lights[i].position.x, 9.5f);
    }
}

TEST_F(AnimatedLights, RedLightPastTheEndJumpsBack) {
    lights[4].position.z = -25.4f;
    // 0.2 units: -25.6 wraps to 5.4.
    updateAnimatedLights(lights, angle, 0.2f / (30.0f * 0.15f), 1, 30.0f);
    EXPECT_NEAR(lights[4].position.z, 5.4f, 1e-4f);
}

TEST_F(AnimatedLights, AngleResetsToZeroPastAFullTurn) {
    // One step adds 3 degrees and gives 362. The angle becomes 0, not 2: unlike the rows, it drops
    // the excess.
    angle = 359.0f;
    updateAnimatedLights(lights, angle, 0.1f, 1, 30.0f);
    EXPECT_EQ(angle, 0.0f);
}

TEST_F(AnimatedLights, StandStillButCirclingOnesKeepTheirHeight) {
    // The height is written again even when nothing moves, so 7 goes back to 2, while the red
    // light keeps the z it was given.
    lights[0].position.y = 7.0f;
    lights[4].position.z = 1.0f;
    updateAnimatedLights(lights, angle, 1.0f, 0, 30.0f);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(lights[0].position.y, 2.0f);
    EXPECT_EQ(lights[4].position.z, 1.0f);
}

SceneLight light(float x) { return SceneLight{{x, 0, 0}, {1, 1, 1}, 5.0f, 1}; }

ShotLight shot(bool stopped, float life) {
    ShotLight s{};
    s.position = {1, 2, 3};
    s.color = {0.5f, 0.25f, 1.0f};
    // A zero direction marks a stopped shot. The shot's own range stays 0 here, so the ranges
    // expected in the list can come only from the shotRange argument.
    s.direction = stopped ? Vec3{0, 0, 0} : Vec3{0, 0, -1};
    s.life = life;
    return s;
}

TEST(LightList, OrderIsStaticAnimatedShots) {
    GrowableArray<SceneLight> list, statics, animated;
    GrowableArray<ShotLight> shots;
    statics.append(light(1));
    statics.append(light(2));
    initAnimatedLights(animated);
    shots.append(shot(false, 1.0f));
    shots.append(shot(true, 0.5f));
    int32_t wereOn = 0;
    // wereOn is 0 on entry, so this call counts as the static lights being switched on, and it
    // sets wereOn to 1 for the next.
    rebuildLightList(list, statics, animated, shots, 1, wereOn, 1, 3.0f);
    ASSERT_EQ(list.size(), 2 + 12 + 2);
    EXPECT_EQ(list[0].position.x, 1.0f);
    EXPECT_EQ(list[1].needsUpdate, 1);  // first frame with static lights on: rescored
    EXPECT_EQ(wereOn, 1);
    // Index 14 follows 2 static and 12 animated lights. This shot is still flying and gets the
    // full range; the stopped one gets 3 * 0.5.
    EXPECT_EQ(list[14].range, 3.0f);
    EXPECT_EQ(list[15].range, 1.5f);  // stopped at life 0.5 with shotRange 3
    EXPECT_EQ(list[15].needsUpdate, 1);

    // With wereOn now 1, the copies of the static lights have their update flag cleared, while
    // animated lights keep asking for an update.
    rebuildLightList(list, statics, animated, shots, 1, wereOn, 1, 3.0f);
    EXPECT_EQ(list[0].needsUpdate, 0);  // cached scores stand
    EXPECT_EQ(list[2].needsUpdate, 1);
    EXPECT_EQ(statics[0].needsUpdate, 1);  // the stored static lights never change
}

TEST(LightList, SwitchedOffLightsLeaveOnlyShotsOrTheFallback) {
    GrowableArray<SceneLight> list, statics, animated;
    GrowableArray<ShotLight> shots;
    statics.append(light(1));
    initAnimatedLights(animated);
    int32_t wereOn = 1;
    // With nothing to list, one black light far away at x = 1000 stands in, so the list isn't
    // empty. wereOn falls back to 0, which makes the next switching on rescore the static lights.
    rebuildLightList(list, statics, animated, shots, 0, wereOn, 0, 3.0f);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].position.x, 1000.0f);
    EXPECT_EQ(list[0].color.r, 0.0f);
    EXPECT_EQ(list[0].range, 10.0f);
    EXPECT_EQ(wereOn, 0);

    shots.append(shot(false, 1.0f));
    rebuildLightList(list, statics, animated, shots, 0, wereOn, 0, 2.0f);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].position.x, 1.0f);
    EXPECT_EQ(list[0].range, 2.0f);
}

}  // namespace
