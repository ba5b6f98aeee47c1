/*
 * Pins the values a freshly constructed Application holds before a startup or frame step has run
 * on it.
 */
#include "application.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationSettings, StartWithTheirDefaults) {
    Application app;
    EXPECT_EQ(app.menuVisible, 0);
    EXPECT_EQ(app.switchLanguage, 0);
    EXPECT_EQ(app.lightingMode, 1);
    EXPECT_EQ(app.maxLightsPerTriangle, 50);
    // On/off settings are integers: the ones that start on may hold any nonzero value, while the
    // ones that start off must be exactly 0.
    EXPECT_NE(app.staticLightsOn, 0);
    EXPECT_NE(app.staticLightsWereOn, 0);
    EXPECT_NE(app.dynamicLightsOn, 0);
    for (float channel : app.ambientColor) EXPECT_FLOAT_EQ(channel, 0.1f);
    EXPECT_EQ(app.cubeNormalizerSize, 64);
    EXPECT_NE(app.showLights, 0);
    EXPECT_EQ(app.wireFrame, 0);
    EXPECT_NE(app.cullFace, 0);
    EXPECT_NE(app.lightsMoving, 0);
    EXPECT_FLOAT_EQ(app.lightRotateSpeed, 30.0f);
    EXPECT_FLOAT_EQ(app.shotSpeed, 5.0f);
    EXPECT_FLOAT_EQ(app.shotRange, 3.0f);
    EXPECT_FLOAT_EQ(app.shotsPerSecond, 10.0f);
    EXPECT_FLOAT_EQ(app.shotTimer, 0.0f);
    EXPECT_EQ(app.anisotropy, 0);
    EXPECT_EQ(app.printStatistics, 0);
    EXPECT_EQ(app.printVariables, 0);
    EXPECT_NE(app.collisionOn, 0);
    EXPECT_EQ(app.gravityOn, 0);
    EXPECT_NE(app.moveInAir, 0);
    EXPECT_EQ(app.jumpInAir, 0);
    EXPECT_FLOAT_EQ(app.gravity, 9.81f);
    EXPECT_FLOAT_EQ(app.jumpHeight, 1.5f);
    EXPECT_FLOAT_EQ(app.bodyRadius, 0.5f);
    EXPECT_EQ(app.appliedAnisotropy, 0);
    // The two timing defaults belong together: at 200 frames per second a frame lasts 1 / 200 =
    // 0.005 seconds, so changing one means changing the other.
    EXPECT_FLOAT_EQ(app.framesPerSecond, 200.0f);
    EXPECT_FLOAT_EQ(app.frameTime, 0.005f);
}

}  // namespace
