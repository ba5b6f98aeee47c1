#include "support/ranking_fixtures.h"

#include "assets/texture_holder.h"
#include "render/light_ranking.h"

void addFloor(Scene& scene, int size, float x0, float z0, float y) {
    SceneObject object{};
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
    for (int v = 0; v < verts; ++v)
        object.texVertices[v] = {0.5f * (object.vertices[v].x - x0), 0.5f * (z0 - object.vertices[v].z)};
    for (int k = 0; k < object.numFaces; ++k) object.texFaces[k] = object.faces[k];
    object.boundsMin = {x0, y, z0 - size};
    object.boundsMax = {x0 + size, y, z0};
    object.visible = 1;
    scene.objects.append(object);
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

bool referenceAssignFaceLights(Scene& scene) {
    if (scene.lightList.empty())
        scene.lightList.append(SceneLight{{1000, 1000, 1000}, {0, 0, 0}, 0.0001f, 1});
    int n = scene.lightList.size();
    if (scene.faceLightCapacity < n && !growFaceLights(scene)) return false;
    for (int k = 0; k < scene.objects.size(); ++k) {
        const SceneObject& object = scene.objects[k];
        if (!object.visible) continue;
        for (int f = 0; f < object.numFaces; ++f) {
            FaceLights& face = scene.renderData[k].faceLights[f];
            const FaceIndices& tri = object.faces[f];
            const Vec3& a = object.vertices[tri.a];
            for (int i = 0; i < n; ++i) {
                face.order[i] = i;
                const SceneLight& light = scene.lightList[i];
                if (!light.needsUpdate) continue;
                face.weights[i] = 0;
                const Vec3& p = light.position;
                float r = light.range;
                bool touches = object.boundsMin.x - r <= p.x && p.x <= object.boundsMax.x + r &&
                               object.boundsMin.y - r <= p.y && p.y <= object.boundsMax.y + r &&
                               object.boundsMin.z - r <= p.z && p.z <= object.boundsMax.z + r;
                if (touches && dot(p - a, object.faceNormals[f]) >= 0)
                    face.weights[i] = faceLightScore(light, a, object.vertices[tri.b],
                                                     object.vertices[tri.c]);
            }
            sortFaceLights(face, 0, n - 1);
        }
    }
    for (SceneLight& light : scene.lightList) light.needsUpdate = 0;
    return true;
}
