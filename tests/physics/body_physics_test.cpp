#include "physics/body_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "clearance.h"
#include "contact_fixtures.h"
#include "core/input_state.h"
#include "scene_fixture.h"

namespace {

constexpr float Radius = 0.5f;
const float takeOffSpeed = std::sqrt(2.0f * 1.5f * 9.81f);

// A scene, a camera and a body; each frame the camera's free movement is given directly.
struct BodyWorld {
    SceneModel scene;
    Camera camera;
    GrowableArray<ContactTriangle> scratch;
    BodyState body{};
    BodySettings settings{1, 1, 1, 0, 9.81f, 1.5f, Radius};
    unsigned char keys[256] = {};

    BodyWorld() { std::memset(inputState.keys, 0, sizeof inputState.keys); }

    void addQuad(const Vec3& corner, const Vec3& u, const Vec3& v) {
        GrowableArray<ContactTriangle> quad;
        appendQuad(quad, corner, u, v);
        addObject(scene, quad);
        fitSceneBounds(scene);
    }
    void place(const Vec3& p) { camera.position = camera.previousPosition = p; }
    void step(float dt, const Vec3& freeMove = {0, 0, 0}) {
        camera.previousPosition = camera.position;
        camera.position = camera.position + freeMove;
        updateBodyPhysics(body, camera, scene, scratch, settings, dt, 1.0f / dt, keys);
    }
    Vec3 position() const { return camera.position; }
};

// Floor y = 0 facing up, 20 x 20 about the origin.
void addFloor(BodyWorld& w, float y = 0.0f) { w.addQuad({-10, y, -10}, {0, 0, 20}, {20, 0, 0}); }

TEST(BodyPhysics, FallsOntoTheFloorAndStops) {
    for (float dt : {0.001f, 0.01f, 0.2f, 1.0f, 3.0f}) {
        BodyWorld w;
        addFloor(w);
        w.place({0, 2, 0});
        int frames = 0;
        while (!w.body.onGround && frames < 5000) {
            w.step(dt);
            ASSERT_GE(w.position().y, Radius - 1e-5f) << "dt " << dt;
            ++frames;
        }
        ASSERT_TRUE(w.body.onGround) << "dt " << dt;
        // Ground is found within a hundredth of the radius below the body.
        EXPECT_LE(w.position().y, Radius * 1.01f) << "dt " << dt;
        EXPECT_EQ(w.body.velocity, (Vec3{0, 0, 0}));
        EXPECT_FALSE(w.body.jumping);
        // Standing: no further integration, the height stays, and the floor it stands on is
        // found again without a grace frame.
        float y = w.position().y;
        for (int frame = 0; frame < 3; ++frame) {
            w.step(dt);
            EXPECT_EQ(w.position().y, y) << "dt " << dt;
            EXPECT_TRUE(w.body.onGround) << "dt " << dt;
            EXPECT_FALSE(w.body.ledgeGrace) << "dt " << dt;
        }
    }
}

TEST(BodyPhysics, FallingIgnoresVerticalFreeMovement) {
    BodyWorld w;
    addFloor(w, -50.0f);
    w.place({0, 2, 0});
    w.step(0.01f, {0.05f, 0.3f, 0});
    EXPECT_FLOAT_EQ(w.position().x, 0.05f);
    // Only this frame's gravity: v = -9.81 * 0.01, moved for 0.01 s.
    EXPECT_NEAR(w.position().y, 2.0f - 9.81f * 0.01f * 0.01f, 1e-6f);
    EXPECT_NEAR(w.body.velocity.y, -0.0981f, 1e-6f);
}

TEST(BodyPhysics, WalkingOffALedgeGivesTwoFramesAtTheOldHeight) {
    BodyWorld w;
    w.addQuad({-10, 1, -10}, {0, 0, 20}, {10, 0, 0});  // a shelf top at y = 1 for x < 0
    addFloor(w, -3.0f);
    w.place({-1, 1.5f, 0});
    w.step(0.01f);
    ASSERT_TRUE(w.body.onGround);
    const float standing = w.position().y;

    w.step(0.01f, {2, 0, 0});  // off the edge: the probe fails, the grace frame holds
    EXPECT_TRUE(w.body.onGround);
    EXPECT_TRUE(w.body.ledgeGrace);
    EXPECT_EQ(w.position().y, standing);
    w.step(0.01f, {0.1f, 0, 0});  // second frame: height kept once more
    EXPECT_FALSE(w.body.onGround);
    EXPECT_EQ(w.position().y, standing);
    w.step(0.01f, {0.1f, 0, 0});  // third frame: falling
    EXPECT_FALSE(w.body.onGround);
    EXPECT_LT(w.position().y, standing);
    EXPECT_FALSE(w.body.ledgeGrace);
    for (int i = 0; i < 300 && !w.body.onGround; ++i) w.step(0.01f);
    EXPECT_TRUE(w.body.onGround);
    EXPECT_NEAR(w.position().y, -3.0f + Radius, 1e-4f);
}

// Four steps a quarter unit high and one deep. Sliding up over a step's edge lifts the body,
// the probe fails there, and the grace frame takes it back to its height: that way back must
// stop at the edge, not sink into it (or, at long frames, through the floor).
TEST(BodyPhysics, GraceFrameOnStairsKeepsTheBodyOutOfTheSteps) {
    for (float dt : {0.02f, 0.1f, 0.5f, 1.0f}) {
        BodyWorld w;
        addFloor(w);
        for (int k = 1; k <= 4; ++k) {
            GrowableArray<ContactTriangle> step;
            appendBox(step, {float(k), 0, -3}, {float(k) + 1, 0.25f * k, 3});
            addObject(w.scene, step);
        }
        fitSceneBounds(w.scene);
        w.place({0, Radius, 0});
        for (int frame = 0; frame < int(4.0f / dt); ++frame) {
            // Up the stairs for two seconds, then back down.
            const float speed = frame < int(2.0f / dt) ? 2.5f : -2.5f;
            w.step(dt, {speed * dt, 0, 0});
            ASSERT_GE(clearanceOf(w.scene, w.position()).distance, Radius - 1e-4f)
                << "dt " << dt << " frame " << frame << " at " << w.position().x << " "
                << w.position().y;
        }
    }
}

TEST(BodyPhysics, JumpStartsInEitherGraceFrame) {
    for (int graceFrame = 1; graceFrame <= 2; ++graceFrame) {
        BodyWorld w;
        w.addQuad({-10, 1, -10}, {0, 0, 20}, {10, 0, 0});
        w.place({-1, 1.5f, 0});
        w.step(0.01f);
        w.step(0.01f, {2, 0, 0});
        if (graceFrame == 2) w.step(0.01f, {0.1f, 0, 0});
        w.keys[VK_SPACE] = 1;
        w.step(0.01f);
        EXPECT_TRUE(w.body.jumping) << graceFrame;
        EXPECT_FLOAT_EQ(w.body.velocity.y, takeOffSpeed) << graceFrame;
        EXPECT_GT(w.position().y, 1.5f) << graceFrame;
    }
}

TEST(BodyPhysics, JumpReachesItsHeightAndLands) {
    BodyWorld w;
    addFloor(w);
    w.place({0, Radius, 0});
    w.step(0.001f);
    ASSERT_TRUE(w.body.onGround);
    w.keys[VK_SPACE] = 1;
    w.step(0.001f);
    EXPECT_NEAR(w.body.velocity.y, 5.42f, 0.01f);
    EXPECT_EQ(w.keys[VK_SPACE], 0);
    float apex = w.position().y;
    int frames = 0;
    while (!w.body.onGround && frames < 10000) {
        w.step(0.001f);
        apex = std::max(apex, w.position().y);
        ++frames;
    }
    EXPECT_NEAR(apex - Radius, 1.5f, 0.01f);
    EXPECT_TRUE(w.body.onGround);
    EXPECT_FALSE(w.body.jumping);
    EXPECT_NEAR(w.position().y, Radius, 1e-4f);
}

TEST(BodyPhysics, WalkingJumpKeepsItsSpeedAndKeysAddHalf) {
    BodyWorld w;
    addFloor(w);
    w.place({0, Radius, 0});
    w.step(0.01f);
    w.keys[VK_RBUTTON] = 1;  // the right button jumps as Space does
    w.step(0.01f, {0, 0, -0.05f});  // walking at 5 units/s
    EXPECT_FLOAT_EQ(w.body.velocity.z, -5.0f);
    EXPECT_EQ(w.keys[VK_RBUTTON], 0);
    float z = w.position().z;
    w.step(0.01f, {0, 0, -0.05f});
    // Half the keys' 0.05 plus the carried 5 units/s for 0.01 s.
    EXPECT_NEAR(w.position().z - z, -0.075f, 1e-5f);
    w.settings.moveInAir = 0;
    z = w.position().z;
    w.step(0.01f, {0, 0, -0.05f});
    EXPECT_NEAR(w.position().z - z, -0.05f, 1e-5f);
}

TEST(BodyPhysics, SpaceWhileFallingOnlyClearsTheKey) {
    BodyWorld w;
    addFloor(w, -50.0f);
    w.place({0, 2, 0});
    for (int i = 0; i < 5; ++i) w.step(0.01f);
    float vy = w.body.velocity.y;
    w.keys[VK_SPACE] = 1;
    w.step(0.01f);
    EXPECT_FALSE(w.body.jumping);
    EXPECT_NEAR(w.body.velocity.y, vy - 0.0981f, 1e-5f);
    EXPECT_EQ(w.keys[VK_SPACE], 0);
    // With jumps in the air allowed the same press takes off.
    w.settings.jumpInAir = 1;
    w.keys[VK_SPACE] = 1;
    w.step(0.01f);
    EXPECT_TRUE(w.body.jumping);
    EXPECT_FLOAT_EQ(w.body.velocity.y, takeOffSpeed);
}

TEST(BodyPhysics, LandsOnSlopesUpToSixtyDegrees) {
    for (float degrees : {59.0f, 61.0f}) {
        BodyWorld w;
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const Vec3 downhill{float(std::cos(a)), -float(std::sin(a)), 0};  // along the slope
        w.addQuad(Vec3{0, 0, -10} - downhill * 20.0f, {0, 0, 20}, downhill * 40.0f);
        w.place({0, 1.5f, 0});
        bool landed = false;
        for (int i = 0; i < 200 && !landed; ++i) {
            w.step(0.01f);
            landed = w.body.onGround;
        }
        EXPECT_EQ(landed, degrees < 60.0f) << degrees;
    }
}

TEST(BodyPhysics, ResetInTheAirStopsTheFall) {
    BodyWorld w;
    addFloor(w, -50.0f);
    w.place({1, 5, 1});
    for (int i = 0; i < 20; ++i) w.step(0.01f);
    ASSERT_LT(w.body.velocity.y, -1.0f);
    w.keys[int{'R'}] = 1;
    inputState.keys[int{'R'}] = 1;
    w.camera.updateCamera(100.0f);  // puts the camera at its default pose
    updateBodyPhysics(w.body, w.camera, w.scene, w.scratch, w.settings, 0.01f, 100.0f, w.keys);
    EXPECT_FALSE(w.body.onGround);
    EXPECT_FALSE(w.body.jumping);
    EXPECT_NEAR(w.body.velocity.y, -0.0981f, 1e-6f);  // only this frame's gravity
    // The default pose (0, 0, 3), less this frame's fall.
    EXPECT_NEAR(w.position().y, -0.000981f, 1e-6f);
    EXPECT_EQ(w.position().x, 0.0f);
    EXPECT_EQ(w.position().z, 3.0f);
}

TEST(BodyPhysics, GravityTurnedOnInTheAirFallsToTheFloor) {
    BodyWorld w;
    addFloor(w);
    w.settings.gravityOn = 0;
    w.place({0, 3, 0});
    w.step(0.01f, {0, 0.1f, 0});  // flying freely, also upwards
    EXPECT_FLOAT_EQ(w.position().y, 3.1f);
    w.settings.gravityOn = 1;
    for (int i = 0; i < 300 && !w.body.onGround; ++i) w.step(0.01f);
    EXPECT_TRUE(w.body.onGround);
    EXPECT_EQ(w.body.velocity, (Vec3{0, 0, 0}));
    EXPECT_NEAR(w.position().y, Radius, 1e-4f);
}

TEST(BodyPhysics, WithoutCollisionTheGroundFlagKeepsItsValue) {
    BodyWorld w;
    addFloor(w);
    w.place({0, Radius, 0});
    w.step(0.01f);
    ASSERT_TRUE(w.body.onGround);
    w.settings.collisionOn = 0;
    // On ground and never probed again: moves freely, down through the floor included.
    w.step(0.01f, {0, -2, 0});
    EXPECT_TRUE(w.body.onGround);
    EXPECT_FLOAT_EQ(w.position().y, Radius - 2.0f);
    // Not on ground: falls without end.
    w.body.onGround = false;
    for (int i = 0; i < 100; ++i) w.step(0.01f);
    EXPECT_LT(w.position().y, -5.0f);
    EXPECT_FALSE(w.body.onGround);
}

TEST(BodyPhysics, CollisionAloneStopsAFlyingCamera) {
    BodyWorld w;
    addFloor(w);
    w.addQuad({2, -10, -10}, {0, 0, 20}, {0, 20, 0});  // wall x = 2 facing -x
    w.settings.gravityOn = 0;
    w.place({0, 2, 0});
    w.step(1.0f, {30, -30, 0});
    EXPECT_LE(w.position().x, 2.0f - Radius);
    EXPECT_GE(w.position().y, Radius);
    w.settings.collisionOn = 0;
    w.step(1.0f, {30, 0, 0});
    EXPECT_GT(w.position().x, 20.0f);
}

}  // namespace
