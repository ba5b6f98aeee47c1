/*
 * Builds flat floors in a scene and ranks the scene's lights on each face of its visible objects
 * by direct calculation. assign first makes room through grow when there are more lights than
 * columns, then scores the lights marked for update and sorts each face's order with
 * referenceSort. Scores stay in light order and only the order array is rearranged, so a ranked
 * score is looked up through it. Scores of unmarked lights carry over from earlier calls, so one
 * ReferenceRanking has to stay with one scene.
 */
#include "support/ranking_fixtures.h"

#include <algorithm>

#include "assets/texture_holder.h"

void addFloor(Scene& scene, int size, float x0, float z0, float y) {
    SceneObject object{};
    // A floor of size 2 has 3 x 3 = 9 vertices and 2 * 2 * 2 = 8 triangles.
    int verts = (size + 1) * (size + 1);
    object.numVertices = verts;
    object.vertices = new Vec3[verts];
    object.vertexNormals = new Vec3[verts]();
    for (int j = 0; j <= size; ++j)
        for (int i = 0; i <= size; ++i)
            object.vertices[j * (size + 1) + i] = {x0 + i, y, z0 - j};
    object.numFaces = 2 * size * size;
    object.faces = new FaceIndices[object.numFaces];
    object.faceNormals = new Vec3[object.numFaces];
    int f = 0;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            // Rows run towards -z, so v01 is one row further from the viewer's +z side than v00.
            // With size 2, j = 0 and i = 1 the corners are 1, 2, 4 and 5, giving triangles (1, 2,
            // 5) and (1, 5, 4), both wound to face up. Indices have 16 bits, so size may be at
            // most 255: 256 x 256 vertices end at index 65535.
            uint16_t v00 = static_cast<uint16_t>(j * (size + 1) + i);
            uint16_t v10 = v00 + 1, v01 = static_cast<uint16_t>(v00 + size + 1), v11 = v01 + 1;
            object.faces[f] = {v00, v10, v11};
            object.faceNormals[f++] = {0, 1, 0};
            object.faces[f] = {v00, v11, v01};
            object.faceNormals[f++] = {0, 1, 0};
        }
    object.numTexVertices = verts;
    object.texVertices = new TexCoord[verts];
    object.texFaces = new FaceIndices[object.numFaces];
    // Half a texture per unit, so the texture repeats every two quads, starting at the floor's
    // first corner.
    for (int v = 0; v < verts; ++v)
        object.texVertices[v] = {0.5f * (object.vertices[v].x - x0), 0.5f * (z0 - object.vertices[v].z)};
    for (int k = 0; k < object.numFaces; ++k) object.texFaces[k] = object.faces[k];
    object.boundsMin = {x0, y, z0 - size};
    object.boundsMax = {x0 + size, y, z0};
    object.visible = 1;
    scene.objects.append(object);
    // Appended together with the object, so both lists keep the same index for it.
    ObjectRenderData data{};
    data.hasTexCoords = 1;
    scene.renderData.append(data);
    if (scene.materials.empty()) {
        // One material on an empty texture pair, so the floors are drawn.
        Material material{};
        material.textureIndex = 0;
        scene.materials.append(material);
        scene.diffuseTextures = new TextureHolder[1];
        scene.normalMaps = new TextureHolder[1];
    }
}

// Partitions around the value of the middle entry, then sorts both parts. Weights {0.2, 0.9, 0.5}
// with order {0, 1, 2} end as {1, 2, 0}. Equal weights may change places, so the order of ties
// depends on these exact steps and on the starting order.
void referenceSort(const float* weights, int* order, int lo, int hi) {
    int i = lo, j = hi;
    const float p = weights[order[(lo + hi) / 2]];
    if (i <= j) {
        do {
            while (weights[order[i]] > p) i += 1;
            while (p > weights[order[j]]) j -= 1;
            // Equal indices count too: both then step past each other, which ends the loop.
            if (i <= j) {
                int swapped = order[i];
                order[i] = order[j];
                order[j] = swapped;
                i += 1;
                j -= 1;
            }
        } while (i <= j);
    }
    if (lo < j) referenceSort(weights, order, lo, j);
    if (i < hi) referenceSort(weights, order, i, hi);
}

void ReferenceRanking::grow(const Scene& scene, int n) {
    // Three spare columns let a few more lights join before the next growth: growing for 1 light
    // makes room for 4.
    int grown = n + 3;
    objects.resize(scene.objects.size());
    for (int k = 0; k < scene.objects.size(); ++k) {
        ObjectRanking& old = objects[k];
        ObjectRanking fresh;
        int faces = scene.objects[k].numFaces;
        fresh.weights.assign(static_cast<size_t>(faces) * grown, 0.0f);
        fresh.order.assign(static_cast<size_t>(faces) * grown, 0);
        for (int f = 0; f < faces; ++f)
            for (int i = 0; i < grown; ++i) {
                // The row length changes from capacity to grown, so each score moves to a new
                // place. On the first call capacity is 0 and nothing is copied.
                if (i < capacity) fresh.weights[f * grown + i] = old.weights[f * capacity + i];
                fresh.order[f * grown + i] = i;
            }
        old = std::move(fresh);
    }
    // Set after the loop, which still needs the old row length to read the old scores.
    capacity = grown;
}

void ReferenceRanking::assign(Scene& scene) {
    // An empty list gets one distant light, so n is at least 1 and each face has an entry to sort.
    if (scene.lightList.empty())
        scene.lightList.append(SceneLight{{1000, 1000, 1000}, {0, 0, 0}, 0.0001f, 1});
    const int n = scene.lightList.size();
    if (capacity < n) {
        grow(scene, n);
        for (SceneLight& light : scene.lightList) light.needsUpdate = 1;
    }
    std::vector<bool> touches(n);
    for (int k = 0; k < scene.objects.size(); ++k) {
        const SceneObject& object = scene.objects[k];
        if (!object.visible) continue;
        for (int i = 0; i < n; ++i) {
            const Vec3& p = scene.lightList[i].position;
            const float r = scene.lightList[i].range;
            // The object's bounds widened by the light's range. A light outside them is further
            // than its range from each corner within the bounds and would score 0 anyway.
            touches[i] = object.boundsMin.x - r <= p.x && p.x <= object.boundsMax.x + r &&
                         object.boundsMin.y - r <= p.y && p.y <= object.boundsMax.y + r &&
                         object.boundsMin.z - r <= p.z && p.z <= object.boundsMax.z + r;
        }
        for (int f = 0; f < object.numFaces; ++f) {
            float* weights = &objects[k].weights[f * capacity];
            int* order = &objects[k].order[f * capacity];
            const Vec3 corners[3] = {object.vertices[object.faces[f].a],
                                     object.vertices[object.faces[f].b],
                                     object.vertices[object.faces[f].c]};
            const Vec3& normal = object.faceNormals[f];
            for (int i = 0; i < n; ++i) {
                // Restarting from light order keeps ties independent of the previous ranking; an
                // unmarked light keeps its score but is still sorted again.
                order[i] = i;
                const SceneLight& light = scene.lightList[i];
                if (!light.needsUpdate) continue;
                weights[i] = 0.0f;
                const Vec3 toLight = light.position - corners[0];
                // A light behind the face's plane keeps score 0; one exactly in the plane is still
                // scored.
                if (!touches[i] || toLight.x * normal.x + toLight.y * normal.y + toLight.z * normal.z < 0.0f)
                    continue;
                for (const Vec3& v : corners) {
                    const float dx = (light.position.x - v.x) / light.range;
                    const float dy = (light.position.y - v.y) / light.range;
                    const float dz = (light.position.z - v.z) / light.range;
                    // Each corner adds 1 - (distance / range) squared, never below 0. With range 2
                    // and corner distances 1, 1 and 3 the score is 0.75 + 0.75 + 0 = 1.5.
                    weights[i] += std::max(0.0f, 1.0f - (dx * dx + dy * dy + dz * dz));
                }
            }
            referenceSort(weights, order, 0, n - 1);
        }
    }
    // Cleared only after the last object, since each object's faces read the marks.
    for (SceneLight& light : scene.lightList) light.needsUpdate = 0;
}
