// Face and vertex normals from the geometry, and per-vertex tangent frames from the channel-1
// texture coordinates. Per-vertex sums are gathered in one pass over the faces; each vertex
// still receives its faces' terms in face order, so the sums are those of a scan of all faces
// per vertex, bit for bit, at a cost linear in the size of the object.
#include <new>

#include "assets/scene_model.h"

namespace {

// Calls add(vertex) once for each distinct corner of a face.
template <typename Add>
void forEachDistinctCorner(const FaceIndices& face, Add add) {
    add(face.a);
    if (face.b != face.a) add(face.b);
    if (face.c != face.a && face.c != face.b) add(face.c);
}

// The direction in which u grows across the face; zero when the mapping is degenerate.
Vec3 faceTangent(const SceneObject& object, int32_t j) {
    const FaceIndices& face = object.faces[j];
    const FaceIndices& mapped = object.texFaces[j];
    const TexCoord& ta = object.texVertices[mapped.a];
    const TexCoord& tb = object.texVertices[mapped.b];
    const TexCoord& tc = object.texVertices[mapped.c];
    const Vec3 e1 = object.vertices[face.b] - object.vertices[face.a];
    const Vec3 e2 = object.vertices[face.c] - object.vertices[face.a];
    const float du1 = tb.u - ta.u, dv1 = tb.v - ta.v;
    const float du2 = tc.u - ta.u, dv2 = tc.v - ta.v;
    const float det = du1 * dv2 - dv1 * du2;
    if (det == 0.0f) return {0, 0, 0};
    return (dv2 * e1 - dv1 * e2) / det;
}

}  // namespace

void SceneModel::computeNormals(SceneObject& object) {
    if (!object.faceNormals && object.numFaces > 0)
        object.faceNormals = new (std::nothrow) Vec3[object.numFaces];
    if (!object.faceNormals) return;
    if (!object.vertexNormals && object.numVertices > 0)
        object.vertexNormals = new (std::nothrow) Vec3[object.numVertices];
    if (!object.vertexNormals) return;
    int32_t* faceCounts = new (std::nothrow) int32_t[object.numVertices]();
    if (!faceCounts) return;

    for (int32_t j = 0; j < object.numFaces; ++j) {
        const FaceIndices& face = object.faces[j];
        const Vec3& pa = object.vertices[face.a];
        object.faceNormals[j] =
            normalizeOrZero(cross(object.vertices[face.b] - pa, object.vertices[face.c] - pa));
    }
    Vec3* sums = object.vertexNormals;
    for (int32_t i = 0; i < object.numVertices; ++i) sums[i] = {0, 0, 0};
    for (int32_t j = 0; j < object.numFaces; ++j) {
        forEachDistinctCorner(object.faces[j], [&](uint16_t i) {
            sums[i] += object.faceNormals[j];
            ++faceCounts[i];
        });
    }
    for (int32_t i = 0; i < object.numVertices; ++i)
        if (faceCounts[i] > 0) sums[i] = normalizeOrZero(sums[i] / float(faceCounts[i]));
    delete[] faceCounts;
}

void SceneModel::computeTangents() {
    for (SceneObject& object : objects) {
        if (object.numTexVertices == 0 || object.numFaces == 0 || !object.texFaces ||
            !object.vertexNormals)
            continue;
        delete[] object.tangents;
        delete[] object.binormals;
        object.tangents = new (std::nothrow) Vec3[object.numVertices]();
        object.binormals = new (std::nothrow) Vec3[object.numVertices];
        if (!object.tangents || !object.binormals) {
            delete[] object.tangents;
            delete[] object.binormals;
            object.tangents = object.binormals = nullptr;
            return;
        }
        for (int32_t j = 0; j < object.numFaces; ++j) {
            const Vec3 tangent = faceTangent(object, j);
            forEachDistinctCorner(object.faces[j], [&](uint16_t i) { object.tangents[i] += tangent; });
        }
        for (int32_t i = 0; i < object.numVertices; ++i) {
            object.tangents[i] = normalizeOrZero(object.tangents[i]);
            // Parallel or zero normal and tangent give a zero binormal.
            object.binormals[i] = normalizeOrZero(cross(object.vertexNormals[i], object.tangents[i]));
        }
    }
}
