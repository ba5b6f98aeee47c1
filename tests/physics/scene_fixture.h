// Scenes made from triangle lists for the query, collision and body tests: each object gets
// its own unshared vertices, the faces' normals as given, and boxes fitted to its vertices.
#pragma once

#include <algorithm>
#include <new>

#include "assets/scene_model.h"
#include "core/growable_array.h"
#include "physics/geometry_queries.h"

inline Vec3 minOf(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
inline Vec3 maxOf(const Vec3& a, const Vec3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Appends one object holding `faces`; the arrays are the scene's to free.
inline void addObject(SceneModel& scene, const GrowableArray<ContactTriangle>& faces) {
    SceneObject o{};
    o.numFaces = faces.size();
    o.numVertices = faces.size() * 3;
    o.vertices = new Vec3[o.numVertices];
    o.vertexNormals = new Vec3[o.numVertices]();
    o.faces = new FaceIndices[o.numFaces];
    o.faceNormals = new Vec3[o.numFaces];
    o.boundsMin = {1e10f, 1e10f, 1e10f};
    o.boundsMax = {-1e10f, -1e10f, -1e10f};
    for (int i = 0; i < faces.size(); ++i) {
        const ContactTriangle& t = faces[i];
        const Vec3 corners[3] = {t.corner0, t.corner1, t.corner2};
        for (int k = 0; k < 3; ++k) {
            o.vertices[i * 3 + k] = corners[k];
            o.boundsMin = minOf(o.boundsMin, corners[k]);
            o.boundsMax = maxOf(o.boundsMax, corners[k]);
        }
        o.faces[i] = {uint16_t(i * 3), uint16_t(i * 3 + 1), uint16_t(i * 3 + 2)};
        o.faceNormals[i] = t.normal;
    }
    o.visible = 1;
    scene.objects.append(o);
}

inline void addObject(SceneModel& scene, const ContactTriangle& face) {
    GrowableArray<ContactTriangle> one;
    one.append(face);
    addObject(scene, one);
}

// The scene box around every object that has vertices.
inline void fitSceneBounds(SceneModel& scene) {
    scene.boundsMin = {1e10f, 1e10f, 1e10f};
    scene.boundsMax = {-1e10f, -1e10f, -1e10f};
    for (const SceneObject& o : scene.objects) {
        if (o.numVertices == 0) continue;
        scene.boundsMin = minOf(scene.boundsMin, o.boundsMin);
        scene.boundsMax = maxOf(scene.boundsMax, o.boundsMax);
    }
}
