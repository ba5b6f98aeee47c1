// Scenes the frame benchmarks run on: the shipped room on a headless device with the lights
// a frame sees, and synthetic textured grids of any size.
#pragma once

#include <memory>

#include "assets/scene.h"
#include "core/growable_array.h"
#include "physics/shot_lights.h"
#include "device_fixture.h"

// A headless device of the given back-buffer size, installed as the program's device.
class BenchDevice {
public:
    BenchDevice(UINT width, UINT height);
    ~BenchDevice();
    bool ok() const { return fixture.ok(); }

    DeviceFixture fixture;
};

// The shipped room, its static lights and the twelve moving lights.
class BenchRoom {
public:
    // Loads the room as the start-up does, on the current device; ok() is false when it
    // could not.
    BenchRoom();
    bool ok() const { return loaded; }

    // Moves the lights by one frame of the given length and rebuilds the light list.
    void nextLights(float frameTime);
    void showEverything();
    // `count` lights fired earlier and now at rest on the room's faces (fixed seed), as
    // many as the light list carries behind the static and the moving lights.
    void fireAtWalls(int count, unsigned seed);

    Scene scene;
    int32_t staticLightsOn = 1;

private:
    bool loaded = false;
    GrowableArray<SceneLight> animatedLights;
    GrowableArray<ShotLight> shots;
    float lightAngle = 0.0f;
    int32_t staticLightsWereOn = 1;
};

// One 800 x 600 device and the room on it for the whole run (loading takes a while, and the
// process ends with them).
BenchDevice& sharedDevice();
BenchRoom& sharedRoom();

// Appends a visible textured grid of cells x cells square cells of the given edge at height
// 0, facing up, from (x0, z0) towards +x and -z, with normals, texture coordinates and
// tangent frames.
void addTexturedGrid(Scene& scene, int cells, float cellSize, float x0, float z0);

// `count` lights of the moving lights' range at random over the rectangle, 0.5 to 3 above it,
// all marked for rescoring.
void placeRandomLights(Scene& scene, int count, float x0, float z0, float width, float depth,
                       unsigned seed);

// Triangles written into the batches of the visible objects, over the passes below maxL.
long long batchedTriangles(const Scene& scene, int maxL);
