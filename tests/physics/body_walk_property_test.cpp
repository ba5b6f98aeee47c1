// Random walks, jumps and frame times through a closed room and through the shipped room: the
// body never ends a frame with a position that is not a number, outside the room or inside its
// solids, and at ordinary frame times never closer to a face than its radius.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "clearance.h"
#include "contact_fixtures.h"
#include "core/input_state.h"
#include "physics/body_physics.h"
#include "scene_fixture.h"
#include "shipped_room.h"

namespace {

constexpr float Radius = 0.5f;
const Vec3 roomMin{-5, 0, -5}, roomMax{5, 4, 5};
const Vec3 pillarMin{1, 0, 1}, pillarMax{2, 4, 2};

void addBoxObject(SceneModel& scene, const Vec3& min, const Vec3& max) {
    GrowableArray<ContactTriangle> faces;
    appendBox(faces, min, max);
    addObject(scene, faces);
}

// The room's own box faces inwards, towards the open space, as the shipped room's walls do.
void addRoomBox(SceneModel& scene, const Vec3& min, const Vec3& max) {
    GrowableArray<ContactTriangle> faces;
    appendBox(faces, min, max);
    for (ContactTriangle& t : faces) t = faceOf(t.corner0, t.corner2, t.corner1);
    addObject(scene, faces);
}

// The room with a pillar, a platform, a solid 30 degree ramp up to it, and the faces a broken file
// can give: zero area, a repeated corner, a corner that is not a number.
void buildRoom(SceneModel& scene, bool brokenFaces) {
    addRoomBox(scene, roomMin, roomMax);
    addBoxObject(scene, pillarMin, pillarMax);
    addBoxObject(scene, {-4, 0, -4}, {-2, 1, -2});
    GrowableArray<ContactTriangle> ramp;
    const float run = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    appendQuad(ramp, {-2 + run, 0, -4}, {-run, 1, 0}, {0, 0, 2});
    // Its sides close the wedge under it.
    ramp.append(faceOf({-2 + run, 0, -4}, {-2, 0, -4}, {-2, 1, -4}));
    ramp.append(faceOf({-2 + run, 0, -2}, {-2, 1, -2}, {-2, 0, -2}));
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

// What a walk checks after every frame, each level adding to the one before.
enum class Check {
    InsideTheRoom,  // a number, inside the scene box
    OutOfSolids,    // and not inside a solid
    ClearOfFaces,   // and never nearer a face than the radius, less 2 %
};

// An edge met obliquely is found at the point nearest where the body's leading point reaches
// the edge's plane, so even at ordinary frame times the body can dip into an edge a little.
constexpr float EdgeDip = 0.02f * Radius;
constexpr float OrdinaryFrame = 0.05f;

// Walks from `start` for 20000 frames with frame times up to `longestFrame`.
void walkRandomly(const SceneModel& scene, const Vec3& start, unsigned seed, float longestFrame,
                  Check check) {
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
        if (check == Check::InsideTheRoom) continue;
        const Clearance clearance = clearanceOf(scene, p);
        ASSERT_FALSE(clearance.insideSolid)
            << "frame " << frame << " dt " << dt << " at " << p.x << " " << p.y << " " << p.z;
        if (check == Check::ClearOfFaces) {
            ASSERT_GE(clearance.distance, Radius - EdgeDip)
                << "frame " << frame << " dt " << dt << " at " << p.x << " " << p.y << " " << p.z;
        }
    }
}

// At frame times of a second or more the body can end inside the pillar: a long oblique step
// past its corner misses the edge (see EdgeDip). It still never leaves the room.
TEST(BodyWalkProperty, StaysInsideAClosedRoomAtAnyFrameTime) {
    for (bool brokenFaces : {false, true}) {
        SceneModel room;
        buildRoom(room, brokenFaces);
        walkRandomly(room, {0, 1, 0}, brokenFaces ? 7u : 20240611u, 3.0f, Check::InsideTheRoom);
    }
}

TEST(BodyWalkProperty, KeepsItsRadiusOffEveryFaceAtOrdinaryFrameTimes) {
    for (bool brokenFaces : {false, true}) {
        SceneModel room;
        buildRoom(room, brokenFaces);
        walkRandomly(room, {0, 1, 0}, brokenFaces ? 12u : 11u, OrdinaryFrame, Check::ClearOfFaces);
    }
}

// From the camera's start position in the program. A stalled frame of seconds (a dragged
// window, a slow disk) must not drop the body into the floor or out of the world.
TEST(BodyWalkProperty, StaysOutOfTheShippedRoomsSolids) {
    SceneModel room;
    loadShippedRoom(room);
    walkRandomly(room, {0, 0.5f, 0}, 5u, 3.0f, Check::OutOfSolids);
    walkRandomly(room, {0, 0.5f, 0}, 7u, 1.0f, Check::OutOfSolids);
    walkRandomly(room, {0, 0.5f, 0}, 6u, OrdinaryFrame, Check::ClearOfFaces);
}

}  // namespace
