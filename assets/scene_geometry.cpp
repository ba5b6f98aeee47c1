// Geometry post-processing after reading: the axis turn that makes the file's z axis up,
// the load scale, and the object and scene bounding boxes.
#include <cmath>

#include "assets/scene_model.h"

namespace {

// The file's z axis becomes y (up) and its y axis becomes -z.
void turnAxes(Vec3* vectors, int32_t count) {
    if (!vectors) return;
    for (int32_t i = 0; i < count; ++i) vectors[i] = {vectors[i].x, vectors[i].z, -vectors[i].y};
}

constexpr float farAway = 1e10f;

void widenBox(Vec3& low, Vec3& high, const Vec3& p) {
    low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
    high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
}

}  // namespace

void SceneModel::swapAxes() {
    for (SceneObject& object : objects) {
        turnAxes(object.vertices, object.numVertices);
        turnAxes(object.vertexNormals, object.numVertices);
        turnAxes(object.faceNormals, object.numFaces);
    }
    for (SceneLight& light : lights) turnAxes(&light.position, 1);
}

void SceneModel::scaleModel(float s) {
    for (SceneObject& object : objects)
        if (object.vertices)
            for (int32_t i = 0; i < object.numVertices; ++i)
                object.vertices[i] = object.vertices[i] * s;
    for (SceneLight& light : lights) {
        light.position = light.position * s;
        light.range *= s;
    }
}

void SceneModel::computeBounds() {
    boundsMin = {farAway, farAway, farAway};
    boundsMax = {-farAway, -farAway, -farAway};
    for (SceneObject& object : objects) {
        object.boundsMin = {farAway, farAway, farAway};
        object.boundsMax = {-farAway, -farAway, -farAway};
        if (object.vertices && object.numVertices > 0) {
            for (int32_t i = 0; i < object.numVertices; ++i)
                widenBox(object.boundsMin, object.boundsMax, object.vertices[i]);
            object.visible = 1;
        }
        // Objects without vertices widen the scene box too, as their far-away corners say.
        widenBox(boundsMin, boundsMax, object.boundsMin);
        widenBox(boundsMin, boundsMax, object.boundsMax);
    }
    sceneVisible = 1;
}
