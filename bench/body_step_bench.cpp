// The body step in the shipped room: the gather that reduces the room to the triangles near
// the path, and a whole walking frame with gravity (gather, sweep and ground probe).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "assets/ase_reader.h"
#include "physics/body_physics.h"

namespace {

// The room geometry as the program loads it, without textures.
bool loadRoom(SceneModel& room) {
    const std::string folder = std::string(TARNWICK_SOURCE_DIR) + "/data/Vostdxmodel/";
    std::snprintf(room.folder, sizeof room.folder, "%s", folder.c_str());
    room.file = std::fopen((folder + "room1.ase").c_str(), "rb");
    if (!room.file) return false;
    const bool read = readAseFile(room);
    std::fclose(room.file);
    room.file = nullptr;
    if (!read) return false;
    room.swapAxes();
    room.scaleModel(0.1f);
    room.computeBounds();
    for (SceneObject& object : room.objects) room.computeNormals(object);
    return true;
}

void BM_GatherTriangles(benchmark::State& state) {
    SceneModel room;
    if (!loadRoom(room)) {
        state.SkipWithError("cannot read the room");
        return;
    }
    GrowableArray<ContactTriangle> list;
    int gathered = 0;
    for (auto _ : state) {
        list.clear();
        gatherTriangles(room, list, {0.0f, 0.5f, 0.0f}, 0.55f);
        gathered = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["triangles"] = gathered;
}
BENCHMARK(BM_GatherTriangles);

// Walking a circle of radius 2 about the start at 5 units/s, 60 frames per second.
void BM_WalkingFrame(benchmark::State& state) {
    SceneModel room;
    if (!loadRoom(room)) {
        state.SkipWithError("cannot read the room");
        return;
    }
    Camera camera;
    camera.position = camera.previousPosition = {2.0f, 0.5f, 0.0f};
    GrowableArray<ContactTriangle> scratch;
    BodyState body{};
    const BodySettings settings{1, 1, 1, 0, 9.81f, 1.5f, 0.5f};
    unsigned char keys[256] = {};
    const float dt = 1.0f / 60.0f;
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 2.5f * dt;
        camera.previousPosition = camera.position;
        camera.position = camera.position + Vec3{-std::sin(angle), 0.0f, std::cos(angle)} * (5.0f * dt);
        updateBodyPhysics(body, camera, room, scratch, settings, dt, 60.0f, keys);
        benchmark::DoNotOptimize(camera.position);
    }
}
BENCHMARK(BM_WalkingFrame);

}  // namespace
