// Scene: loading with normal maps, the per-object render records and their release.
#include "assets/scene.h"

Scene::Scene() : faceLightCapacity(0), streamBuffer(nullptr), streamCapacity(0), streamUsed(0) {}

// The arrays hanging off the records go first, while the records can still be walked for their
// pointers; only then do the lists go.
Scene::~Scene() {
    releaseRenderData();
    renderData.release();
    lightList.release();
}

bool Scene::load(const char* path, int mipLevels, bool swapAxes, float scale, bool makeHeightMaps) {
    releaseRenderData();
    // The fixed true asks for normal maps, which also makes the base class compute the tangent
    // frames.
    if (!SceneModel::load(path, mipLevels, swapAxes, scale, true, makeHeightMaps)) return false;
    for (const SceneLight& light : lights)
        if (!lightList.append(light)) return false;
    buildRenderData();
    return true;
}

void Scene::buildRenderData() {
    for (const SceneObject& object : objects) {
        // The braces zero every pointer and count, so releaseFaceLights and releaseRenderData can
        // run on a record the renderer never filled.
        ObjectRenderData data{};
        data.hasTexCoords = object.texVertices && object.texFaces ? 1 : 0;
        data.materialIndex = object.materialRef;
        renderData.append(data);
    }
}

void releaseFaceLights(ObjectRenderData& data) {
    delete[] data.lightWeights;
    delete[] data.passLights;
    delete[] data.faceReach;
    delete[] data.faceClusters;
    delete[] data.lightMayScore;
    // Nulling the pointers and zeroing the counts makes a second call harmless. The pass batches
    // and face vertices stay, and releaseRenderData frees those itself.
    data.lightWeights = nullptr;
    data.passLights = nullptr;
    data.rankedPasses = 0;
    data.faceReach = nullptr;
    data.faceCount = 0;
    data.faceClusters = nullptr;
    data.clusterCount = 0;
    data.lightMayScore = nullptr;
}

void Scene::releaseRenderData() {
    for (ObjectRenderData& data : renderData) {
        delete[] data.passBatches;
        delete[] data.faceVertices;
        releaseFaceLights(data);
    }
    if (streamBuffer) streamBuffer->Release();
    // Both load and the destructor come through here, so the null keeps the buffer from being
    // released twice.
    streamBuffer = nullptr;
    streamCapacity = streamUsed = 0;
    renderData.clear();
    lightList.clear();
    faceLightCapacity = 0;
}
