// Random walks, jumps and frame times through a closed room: the body never ends a frame with
// a position that is not a number or outside the room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "contact_fixtures.h"
#include "core/input_state.h"
#include "physics/body_physics.h"
#include "scene_fixture.h"

namespace {

constexpr float Radius = 0.5f;
const Vec3 roomMin{-5, 0, -5}, roomMax{5, 4, 5};
const Vec3 pillarMin{1, 0, 1}, pillarMax{2, 4, 2};

void addBoxObject(SceneModel& scene, const Vec3& min, const Vec3& max) {
    GrowableArray<ContactTriangle> faces;
    appendBox(faces, min, max);
    addObject(scene, faces);
}

// The room with a pillar, a platform, a 30 degree ramp up to it, and the faces a broken file
// can give: zero area, a repeated corner, a corner that is not a number.
void buildRoom(SceneModel& scene, bool brokenFaces) {
    addBoxObject(scene, roomMin, roomMax);
    addBoxObject(scene, pillarMin, pillarMax);
    addBoxObject(scene, {-4, 0, -4}, {-2, 1, -2});
    GrowableArray<ContactTriangle> ramp;
    const float run = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    appendQuad(ramp, {-2 + run, 0, -4}, {0, 0, 2}, {-run, 1, 0});
    addObject(scene, ramp);
    if (brokenFaces) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        GrowableArray<ContactTriangle> broken;
        // Normals as the scene build makes them: zero for a zero cross product, NaN from NaN.
        broken.append({{-1, 0.5f, 3}, {1, 0.5f, 3}, {3, 0.5f, 3}, {0, 0, 0}});
        broken.append({{3, 1, -3}, {3, 1, -3}, {4, 2, -1}, {0, 0, 0}});
        broken.append({{-3, 0.2f, 1}, {-3, 3, 1}, {-3, 0.5f, 1}, {0, 0, 0}});
        broken.append({{0, 1, -1}, {nan, 1, 1}, {2, 1, 0}, {nan, nan, nan}});
        addObject(scene, broken);
    }
    fitSceneBounds(scene);
}

bool finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool insideBox(const Vec3& p, const Vec3& min, const Vec3& max, float margin) {
    return p.x > min.x + margin && p.x < max.x - margin && p.y > min.y + margin &&
           p.y < max.y - margin && p.z > min.z + margin && p.z < max.z - margin;
}

// At ordinary frame times the body also never ends inside the pillar. At frame times of a
// second or more it can: the sweep meets an edge only at the point nearest where the body's
// leading point reaches the edge's plane, so a long oblique step past a corner misses it.
void walkRandomly(bool brokenFaces, unsigned seed, float longestFrame, bool pillarHolds) {
    SceneModel scene;
    buildRoom(scene, brokenFaces);
    std::memset(inputState.keys, 0, sizeof inputState.keys);
    Camera camera;
    camera.position = camera.previousPosition = {0, 1, 0};
    GrowableArray<ContactTriangle> scratch;
    BodyState body{};
    BodySettings settings{1, 1, 1, 0, 9.81f, 1.5f, Radius};
    unsigned char keys[256] = {};
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float pi = 3.14159265f;

    for (int frame = 0; frame < 20000; ++frame) {
        // Frame times from 1 ms to the longest, evenly spread on a log scale.
        const float dt = 0.001f * std::pow(longestFrame / 0.001f, unit(random));
        if (unit(random) < 0.02f) settings.gravityOn = !settings.gravityOn;
        if (unit(random) < 0.05f) keys[VK_SPACE] = 1;
        if (unit(random) < 0.005f) {
            keys['R'] = 1;
            camera.position = {0, 0.5f, 0};
        }
        // Free movement of up to 5 units/s in any direction, looking up or down.
        const float yaw = unit(random) * 2 * pi, pitch = (unit(random) - 0.5f) * pi;
        const Vec3 along{std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
        const Vec3 start = camera.position;
        camera.previousPosition = start;
        camera.position = start + along * (5.0f * dt * unit(random));
        updateBodyPhysics(body, camera, scene, scratch, settings, dt, 1.0f / dt, keys);
        keys['R'] = 0;

        const Vec3 p = camera.position;
        ASSERT_TRUE(finite(p)) << "frame " << frame << " dt " << dt;
        ASSERT_TRUE(insideBox(p, roomMin, roomMax, 0.0f))
            << "frame " << frame << " dt " << dt << " from " << start.x << " " << start.y << " "
            << start.z << " to " << p.x << " " << p.y << " " << p.z;
        if (pillarHolds) {
            ASSERT_FALSE(insideBox(p, pillarMin, pillarMax, 0.0f))
                << "frame " << frame << " in the pillar at " << p.x << " " << p.y << " " << p.z;
        }
    }
}

TEST(BodyWalkProperty, StaysInsideAClosedRoomAtAnyFrameTime) {
    walkRandomly(false, 20240611u, 3.0f, false);
}

TEST(BodyWalkProperty, StaysInsideWithBrokenFacesAtAnyFrameTime) {
    walkRandomly(true, 7u, 3.0f, false);
}

TEST(BodyWalkProperty, StaysOutOfSolidsAtOrdinaryFrameTimes) {
    walkRandomly(false, 11u, 0.05f, true);
    walkRandomly(true, 12u, 0.05f, true);
}

}  // namespace
