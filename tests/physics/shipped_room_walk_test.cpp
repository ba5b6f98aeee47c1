// The shipped room walked with a key held, from every open cell of the hall and the north
// room towards every wall at a slant, so the body slides along each wall, round each outer
// corner and along the dais: it never stops while the floor ahead is open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "clearance.h"
#include "core/input_state.h"
#include "physics/body_physics.h"
#include "shipped_room.h"

namespace {

constexpr float Radius = 0.5f;
constexpr float FrameTime = 0.02f;
constexpr float WalkSpeed = 5.0f;
constexpr float EdgeDip = 0.02f * Radius;  // as the random walks allow

bool clearAt(const SceneModel& room, const Vec3& p) {
    const Clearance c = clearanceOf(room, p);
    return !c.insideSolid && c.distance >= Radius - EdgeDip;
}

// Where the body stands on the floor of the cell about (x, z), if it fits there.
bool standingPlace(const SceneModel& room, float x, float z, Vec3& place) {
    for (float floor = 0.0f; floor <= 1.5f; floor += 0.25f) {
        place = {x, floor + Radius + 1e-4f, z};
        const Clearance c = clearanceOf(room, place);
        if (!c.insideSolid && c.distance >= Radius && c.distance < Radius + 1e-3f) return true;
    }
    return false;
}

// True when a short step from p that keeps at least a third of `wanted` is open: straight on,
// or along the plane of a face the body touches.
bool openAhead(const SceneModel& room, const Vec3& p, const Vec3& wanted) {
    const Clearance c = clearanceOf(room, p);
    Vec3 ways[5] = {wanted};
    int count = 1;
    for (int i = 0; i < c.normalCount; ++i) {
        const Vec3& n = c.normals[i];
        Vec3 along = wanted - n * dot(wanted, n);
        along.y = 0.0f;
        if (squaredLength(along) > 1e-6f) ways[count++] = normalize(along);
    }
    for (int i = 0; i < count; ++i)
        if (dot(ways[i], wanted) > 0.33f && clearAt(room, p + ways[i] * 0.1f)) return true;
    return false;
}

struct Stop {
    Vec3 start, wanted, at;
};

// Walks from `start` along `wanted` for `seconds` or until it stops with nothing open ahead;
// false, with where it stopped, when it stops with open floor ahead.
bool walksOn(const SceneModel& room, const Vec3& start, const Vec3& wanted, float seconds, Stop& stop) {
    std::memset(inputState.keys, 0, sizeof inputState.keys);
    Camera camera;
    camera.position = camera.previousPosition = start;
    GrowableArray<ContactTriangle> scratch;
    BodyState body{};
    const BodySettings settings{1, 1, 1, 0, 9.81f, 1.5f, Radius};
    unsigned char keys[256] = {};
    int stoppedFrames = 0;
    for (int frame = 0; frame < int(seconds / FrameTime); ++frame) {
        const Vec3 from = camera.position;
        camera.previousPosition = from;
        camera.position = from + wanted * (WalkSpeed * FrameTime);
        updateBodyPhysics(body, camera, room, scratch, settings, FrameTime, 1.0f / FrameTime, keys);
        Vec3 moved = camera.position - from;
        moved.y = 0.0f;
        // Under a tenth of the frame's step for a tenth of a second: the body has stopped. (It
        // may hitch for a frame where it slides along an edge over one of the edge's corners.)
        stoppedFrames = length(moved) < 0.1f * WalkSpeed * FrameTime ? stoppedFrames + 1 : 0;
        if (stoppedFrames < 5) continue;
        if (!openAhead(room, camera.position, wanted)) return true;
        stop = {start, wanted, camera.position};
        return false;
    }
    return true;
}

TEST(ShippedRoomWalk, NeverStopsWithOpenFloorAhead) {
    SceneModel room;
    loadShippedRoom(room);
    std::ostringstream stops;
    int stopCount = 0;
    // Every other cell centre of the hall (z -12 to 8) and the north room with its dais (z -28
    // to -12): from each the walks cross to the walls and slide along them.
    for (float z = -27.5f; z < 8.0f; z += 2.0f) {
        for (float x = -11.5f; x < 12.0f; x += 2.0f) {
            Vec3 start;
            if (!standingPlace(room, x, z, start)) continue;
            // Each way along the axes, turned 15 degrees to either side.
            for (int way = 0; way < 8; ++way) {
                const float angle = (way / 2) * 1.5707963f + (way % 2 ? 0.2618f : -0.2618f);
                const Vec3 wanted{std::cos(angle), 0.0f, std::sin(angle)};
                Stop stop;
                if (walksOn(room, start, wanted, 2.5f, stop)) continue;
                if (++stopCount <= 10)
                    stops << "from " << stop.start.x << " " << stop.start.z << " along " << wanted.x
                          << " " << wanted.z << " stopped at " << stop.at.x << " " << stop.at.y
                          << " " << stop.at.z << "\n";
            }
        }
    }
    EXPECT_EQ(stopCount, 0) << stops.str();
}

// The corner where the fault showed: along the dais's south face (z -25, 24.5 units from the
// origin) with the key held, turned a little towards it, past its east end onto open floor.
TEST(ShippedRoomWalk, SlidesPastTheDaisCorner) {
    SceneModel room;
    loadShippedRoom(room);
    for (float startX = 2.6f; startX < 3.55f; startX += 0.1f) {
        for (float degrees : {3.0f, 6.0f, 9.0f, 12.0f, 15.0f}) {
            const float turn = degrees * 3.14159265f / 180.0f;
            const Vec3 wanted{std::cos(turn), 0.0f, -std::sin(turn)};
            Stop stop;
            EXPECT_TRUE(walksOn(room, {startX, Radius, -24.5f}, wanted, 0.6f, stop))
                << "from x " << startX << " turned " << degrees << " degrees, stopped at "
                << stop.at.x << " " << stop.at.y << " " << stop.at.z;
        }
    }
}

}  // namespace
