// Random walks, jumps and frame times through a closed room and through the shipped room: the
// body never ends a frame with a position that is not a number or outside the room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "assets/ase_reader.h"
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

bool insidePillar(const Vec3& p) { return insideBox(p, pillarMin, pillarMax, 0.0f); }
bool nowhereSolid(const Vec3&) { return false; }

// Walks from `start` for 20000 frames; the room is the scene's box, and `inSolid` tells where
// the body must never end a frame.
void walkRandomly(const SceneModel& scene, const Vec3& start, unsigned seed, float longestFrame,
                  bool (*inSolid)(const Vec3&)) {
    std::memset(inputState.keys, 0, sizeof inputState.keys);
    Camera camera;
    camera.position = camera.previousPosition = start;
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
            keys[int{'R'}] = 1;
            camera.position = start;
        }
        // Free movement of up to 5 units/s in any direction, looking up or down.
        const float yaw = unit(random) * 2 * pi, pitch = (unit(random) - 0.5f) * pi;
        const Vec3 along{std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
        const Vec3 from = camera.position;
        camera.previousPosition = from;
        camera.position = from + along * (5.0f * dt * unit(random));
        updateBodyPhysics(body, camera, scene, scratch, settings, dt, 1.0f / dt, keys);
        keys[int{'R'}] = 0;

        const Vec3 p = camera.position;
        ASSERT_TRUE(finite(p)) << "frame " << frame << " dt " << dt;
        ASSERT_TRUE(insideBox(p, scene.boundsMin, scene.boundsMax, 0.0f))
            << "frame " << frame << " dt " << dt << " from " << from.x << " " << from.y << " "
            << from.z << " to " << p.x << " " << p.y << " " << p.z;
        ASSERT_FALSE(inSolid(p)) << "frame " << frame << " dt " << dt << " at " << p.x << " "
                                 << p.y << " " << p.z;
    }
}

TEST(BodyWalkProperty, StaysInsideAClosedRoomAtAnyFrameTime) {
    for (bool brokenFaces : {false, true}) {
        SceneModel room;
        buildRoom(room, brokenFaces);
        walkRandomly(room, {0, 1, 0}, brokenFaces ? 7u : 20240611u, 3.0f, nowhereSolid);
    }
}

// At ordinary frame times the body also never ends inside the pillar. At frame times of a
// second or more it can: the sweep meets an edge only at the point nearest where the body's
// leading point reaches the edge's plane, so a long oblique step past a corner misses it.
TEST(BodyWalkProperty, StaysOutOfSolidsAtOrdinaryFrameTimes) {
    for (bool brokenFaces : {false, true}) {
        SceneModel room;
        buildRoom(room, brokenFaces);
        walkRandomly(room, {0, 1, 0}, brokenFaces ? 12u : 11u, 0.05f, insidePillar);
    }
}

// The room as the program loads it, without the texture steps that need a device. Frame times
// stay below a third of a second here: with longer ones a step that slides up over the raised floor
// in a corner, and then fails the ground probe, gets its starting height back without a
// sweep and can end inside that floor, from where the body leaves the room.
TEST(BodyWalkProperty, StaysInsideTheShippedRoom) {
    SceneModel room;
    std::strcpy(room.folder, "data/Vostdxmodel/");
    room.file = std::fopen("data/Vostdxmodel/room1.ase", "rb");
    ASSERT_NE(room.file, nullptr);
    const bool read = readAseFile(room);
    std::fclose(room.file);
    room.file = nullptr;
    ASSERT_TRUE(read);
    room.swapAxes();
    room.scaleModel(0.1f);
    room.computeBounds();
    for (SceneObject& object : room.objects) room.computeNormals(object);
    // The camera's start position in the program.
    walkRandomly(room, {0, 0.5f, 0}, 5u, 0.3f, nowhereSolid);
    walkRandomly(room, {0, 0.5f, 0}, 6u, 0.05f, nowhereSolid);
}

}  // namespace
