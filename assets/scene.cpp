// Scene: loading with normal maps, the per-object render records and their release.
#include "assets/scene.h"

Scene::Scene() : faceLightCapacity(0) {}

Scene::~Scene() {
    releaseRenderData();
    renderData.release();
    lightList.release();
}

bool Scene::load(const char* path, int mipLevels, bool swapAxes, float scale, bool makeHeightMaps) {
    releaseRenderData();
    if (!SceneModel::load(path, mipLevels, swapAxes, scale, true, makeHeightMaps)) return false;
    for (const SceneLight& light : lights)
        if (!lightList.append(light)) return false;
    buildRenderData();
    return true;
}

void Scene::buildRenderData() {
    for (const SceneObject& object : objects) {
        ObjectRenderData data{};
        data.hasTexCoords = object.texVertices && object.texFaces ? 1 : 0;
        data.materialIndex = object.materialRef;
        renderData.append(data);
    }
}

void releaseFaceLights(ObjectRenderData& data) {
    if (data.faceLights) {
        for (int32_t j = 0; j < data.faceCount; ++j) {
            delete[] data.faceLights[j].weights;
            delete[] data.faceLights[j].order;
        }
        delete[] data.faceLights;
    }
    delete[] data.faceClusters;
    delete[] data.lightMayScore;
    data.faceLights = nullptr;
    data.faceCount = 0;
    data.faceClusters = nullptr;
    data.clusterCount = 0;
    data.lightMayScore = nullptr;
}

void Scene::releaseRenderData() {
    for (ObjectRenderData& data : renderData) {
        for (int32_t k = 0; k < data.passBatchCount; ++k)
            if (data.passBatches[k].vertexBuffer) data.passBatches[k].vertexBuffer->Release();
        delete[] data.passBatches;
        releaseFaceLights(data);
    }
    renderData.clear();
    lightList.clear();
    faceLightCapacity = 0;
}
