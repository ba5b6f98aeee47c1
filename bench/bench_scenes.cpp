// The benchmarks' scenes: the room on a headless device, synthetic grids, random lights.
#include "bench_scenes.h"

#include <algorithm>
#include <random>

#include "core/device_globals.h"
#include "render/light_list.h"

// Builds the scenes that benchmarks draw and count. A BenchDevice puts its fixture's device into
// the program's globals, and BenchRoom then loads the room onto it; sharedRoom keeps that order.
// nextLights moves the lights and rebuilds the scene's light list, passing along the shots that
// fireAtWalls placed. addTexturedGrid and placeRandomLights fill a Scene without any file, and
// batchedTriangles adds up what the pass batches hold.
BenchDevice::BenchDevice(UINT width, UINT height) : fixture(D3DFMT_X8R8G8B8, true, width, height) {
    if (!fixture.ok()) return;
    d3dDevice = fixture.device;
    direct3d = fixture.direct3d;
    mainWindow = fixture.window;
    d3dDevice->GetDeviceCaps(&deviceCaps);
}

BenchDevice::~BenchDevice() {
    // The fixture member is destroyed after this body, so the globals are cleared while the
    // fixture still exists.
    d3dDevice = nullptr;
    direct3d = nullptr;
    mainWindow = nullptr;
}

BenchRoom::BenchRoom() {
    loaded = scene.load(TARNWICK_SOURCE_DIR "/data/Vostdxmodel/room1.ase", 0, true, 0.1f, false);
    initAnimatedLights(animatedLights);
}

void BenchRoom::nextLights(float frameTime) {
    updateAnimatedLights(animatedLights, lightAngle, frameTime, 1, 30.0f);
    rebuildLightList(scene.lightList, scene.lights, animatedLights, shots, staticLightsOn,
                     staticLightsWereOn, 1, 3.0f);
}

void BenchRoom::fireAtWalls(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int faces = 0;
    for (const SceneObject& object : scene.objects) faces += object.numFaces;
    shots.clear();
    // Without the check on faces, an empty room would loop for ever.
    while (shots.size() < count && faces > 0) {
        // A face picked evenly over all faces, a point inside it, a little off its surface.
        int pick = static_cast<int>(unit(random) * faces) % faces;
        // Turns the overall face number into an object and a face within it: with objects of 10
        // and 20 faces, 12 becomes face 2 of object 1.
        int k = 0;
        while (pick >= scene.objects[k].numFaces) pick -= scene.objects[k++].numFaces;
        const SceneObject& object = scene.objects[k];
        const FaceIndices& tri = object.faces[pick];
        float s = unit(random), t = unit(random);
        // Points in the far half of the parallelogram are mirrored back into the triangle: 0.8 and
        // 0.6 become 0.2 and 0.4.
        if (s + t > 1.0f) s = 1.0f - s, t = 1.0f - t;
        const Vec3& a = object.vertices[tri.a];
        Vec3 point = a + (object.vertices[tri.b] - a) * s + (object.vertices[tri.c] - a) * t;
        ShotLight shot{};
        shot.position = point + object.faceNormals[pick] * 0.05f;
        shot.color = {unit(random), unit(random), unit(random)};
        shot.range = 3.0f;
        shot.life = 1.0f;  // at rest, at full strength
        shots.append(shot);
    }
}

void BenchRoom::showEverything() {
    scene.sceneVisible = 1;
    for (SceneObject& object : scene.objects) object.visible = 1;
}

BenchDevice& sharedDevice() {
    static BenchDevice* device = new BenchDevice(800, 600);
    return *device;
}

BenchRoom& sharedRoom() {
    sharedDevice();
    static BenchRoom* room = new BenchRoom;
    return *room;
}

void addTexturedGrid(Scene& scene, int cells, float cellSize, float x0, float z0) {
    SceneObject object{};
    const int side = cells + 1;
    object.numVertices = side * side;
    object.vertices = new Vec3[object.numVertices];
    object.vertexNormals = new Vec3[object.numVertices];
    object.tangents = new Vec3[object.numVertices];
    object.binormals = new Vec3[object.numVertices];
    object.texVertices = new TexCoord[object.numVertices];
    object.numTexVertices = object.numVertices;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int v = j * side + i;
            object.vertices[v] = {x0 + i * cellSize, 0.0f, z0 - j * cellSize};
            object.vertexNormals[v] = {0, 1, 0};
            object.tangents[v] = {1, 0, 0};
            object.binormals[v] = {0, 0, -1};
            object.texVertices[v] = {i * 0.25f, j * 0.25f};
        }
    object.numFaces = 2 * cells * cells;
    object.faces = new FaceIndices[object.numFaces];
    object.texFaces = new FaceIndices[object.numFaces];
    object.faceNormals = new Vec3[object.numFaces];
    int f = 0;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // The indices are 16-bit, so side * side may not pass 65536, which allows at most 255
            // cells along an edge. With 2 cells, side is 3 and the last cell has corners 4, 5, 7
            // and 8.
            const auto v00 = static_cast<uint16_t>(j * side + i);
            const auto v10 = static_cast<uint16_t>(v00 + 1);
            const auto v01 = static_cast<uint16_t>(v00 + side);
            const auto v11 = static_cast<uint16_t>(v01 + 1);
            // Both triangles share the diagonal from v00 to v11, and their corner order gives a
            // cross product along +y, matching the face normal.
            for (const FaceIndices& face : {FaceIndices{v00, v10, v11}, FaceIndices{v00, v11, v01}}) {
                object.faces[f] = face;
                object.texFaces[f] = face;
                object.faceNormals[f++] = {0, 1, 0};
            }
        }
    object.boundsMin = {x0, 0.0f, z0 - cells * cellSize};
    object.boundsMax = {x0 + cells * cellSize, 0.0f, z0};
    object.visible = 1;
    scene.objects.append(object);
    // batchedTriangles pairs render data with objects by index, so the object appended above needs
    // its entry here.
    ObjectRenderData data{};
    data.hasTexCoords = 1;
    scene.renderData.append(data);
    scene.sceneVisible = 1;
}

void placeRandomLights(Scene& scene, int count, float x0, float z0, float width, float depth,
                       unsigned seed) {
    // The braces below draw x, y and z in that order, so a seed gives the same lights on each run.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(x0, x0 + width), z(z0 - depth, z0), y(0.5f, 3.0f);
    scene.lightList.clear();
    for (int i = 0; i < count; ++i)
        scene.lightList.append(SceneLight{{x(random), y(random), z(random)}, {1, 1, 1}, 4.0f, 1});
}

long long batchedTriangles(const Scene& scene, int maxL) {
    long long total = 0;
    // Objects beyond the render data, hidden ones and those without batches count nothing; the
    // pass loop stops at the smaller of maxL and the object's own count.
    for (int k = 0; k < scene.objects.size() && k < scene.renderData.size(); ++k) {
        const ObjectRenderData& data = scene.renderData[k];
        if (!scene.objects[k].visible || !data.passBatches) continue;
        for (int j = 0; j < std::min(maxL, static_cast<int>(data.passBatchCount)); ++j)
            total += data.passBatches[j].triangleCount;
    }
    return total;
}
