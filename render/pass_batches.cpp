// Rewrites the per-pass batches of the visible objects every frame, all into one stream
// buffer: appended behind the last frame's batches, and discarded only when it is full.
#include "render/pass_batches.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "assets/lit_vertex.h"
#include "core/device_globals.h"
#include "render/light_ranking.h"

namespace {

constexpr UINT BytesPerTriangle = 3 * sizeof(LitVertex);

// How many passes (or pairs of passes) of the batches a face is drawn in, at most.
int faceBatches(int reach, int maxL, bool pairs) {
    int lit = std::min(reach, maxL);
    return std::max(1, pairs ? (lit + 1) / 2 : lit);
}

// The object's faces as every batch carries them, all but the light registers.
bool ensureFaceVertices(const SceneObject& object, ObjectRenderData& data) {
    if (data.faceVertices) return true;
    data.faceVertices = new (std::nothrow) LitVertex[3 * static_cast<size_t>(object.numFaces)]();
    if (!data.faceVertices) return false;
    const bool hasTexCoords = data.hasTexCoords != 0;
    const bool hasFrames = object.tangents && object.binormals;
    LitVertex* out = data.faceVertices;
    for (int f = 0; f < object.numFaces; ++f) {
        const FaceIndices& tri = object.faces[f];
        const int corners[3] = {tri.a, tri.b, tri.c};
        for (int c = 0; c < 3; ++c, ++out) {
            const int index = corners[c];
            out->position = object.vertices[index];
            out->normal = object.vertexNormals[index];
            if (hasTexCoords) {
                const FaceIndices& texTri = object.texFaces[f];
                const int texCorners[3] = {texTri.a, texTri.b, texTri.c};
                const TexCoord& tex = object.texVertices[texCorners[c]];
                out->u = tex.u;
                out->v = 1.0f - tex.v;
            }
            if (hasFrames) {
                out->tangent = object.tangents[index];
                out->binormal = object.binormals[index];
            }
        }
    }
    return true;
}

// Grows the batch array to maxL entries, keeping the old ones; never shrinks.
bool ensureBatchArray(ObjectRenderData& data, int maxL) {
    if (data.passBatches && data.passBatchCount >= maxL) return true;
    PassBatch* grown = new (std::nothrow) PassBatch[maxL]();
    if (!grown) return false;
    for (int j = 0; j < data.passBatchCount && j < maxL; ++j) grown[j] = data.passBatches[j];
    delete[] data.passBatches;
    data.passBatches = grown;
    data.passBatchCount = maxL;
    return true;
}

// The faces of each batch (every pass, or every second one for pairs) below maxL, in face
// order: batch j's run starts at starts[j] and ends at starts[j + 1].
void sortFacesByBatch(const ObjectRenderData& data, int maxL, int step, int32_t* faces,
                      int* starts) {
    const uint8_t* reach = data.faceReach;
    std::fill(starts, starts + maxL + 1, 0);
    for (int f = 0; f < data.faceCount; ++f)
        for (int j = step; j < std::min<int>(reach[f], maxL); j += step) ++starts[j + 1];
    starts[1] = data.faceCount;  // batch 0 holds every face
    for (int j = 1; j <= maxL; ++j) starts[j] += starts[j - 1];
    int next[RankedPassLimit];
    std::copy(starts, starts + maxL, next);
    for (int f = 0; f < data.faceCount; ++f) {
        faces[next[0]++] = f;
        for (int j = step; j < std::min<int>(reach[f], maxL); j += step) faces[next[j]++] = f;
    }
}

// The register of face f's light in pass j, or false when that light has no slot.
bool passRegister(const ObjectRenderData& data, int f, int j, int slots, float& out) {
    int k = passLight(data, f, j);
    if (k >= slots) return false;
    out = lightRegister(k < 0 ? slots : k);
    return true;
}

// Writes the batch of pass (or pair) j from its faces; returns the triangles written.
int writeBatch(LitVertex* out, const ObjectRenderData& data, const int32_t* faces, int count,
               int j, int maxL, bool pairs, int slots) {
    LitVertex* start = out;
    const bool second = pairs && j + 1 < maxL;
    for (int n = 0; n < count; ++n) {
        const int f = faces[n];
        float register0, register1 = pairs ? lightRegister(slots) : 0.0f;
        if (!passRegister(data, f, j, slots, register0)) continue;
        if (second && !passRegister(data, f, j + 1, slots, register1)) continue;
        std::memcpy(out, data.faceVertices + 3 * f, BytesPerTriangle);
        for (int c = 0; c < 3; ++c) {
            out[c].lightRegister0 = register0;
            out[c].lightRegister1 = register1;
        }
        out += 3;
    }
    return static_cast<int>(out - start) / 3;
}

// Writes every batch of one object behind `out`; returns the triangles written.
int writeObject(LitVertex* out, int firstTriangle, ObjectRenderData& data, int maxL, bool pairs,
                int slots, Scene::Scratch& s) {
    const int step = pairs ? 2 : 1;
    int starts[RankedPassLimit + 1];
    sortFacesByBatch(data, maxL, step, s.passFaces.data(), starts);
    int written = 0;
    for (int j = 0; j < maxL; j += step) {
        PassBatch& batch = data.passBatches[j];
        const int count = starts[j + 1] - starts[j];
        batch.firstVertex = 3 * (firstTriangle + written);
        batch.triangleCount =
            writeBatch(out + 3 * written, data, s.passFaces.data() + starts[j], count, j, maxL,
                       pairs, slots);
        written += batch.triangleCount;
        if (pairs && j + 1 < maxL) data.passBatches[j + 1].triangleCount = 0;
    }
    return written;
}

bool drawsBatches(const SceneObject& object, const ObjectRenderData& data) {
    return object.visible && object.numFaces > 0 && data.faceReach;
}

// Room for `triangles` behind what the frame's buffer holds, or a fresh start when it is
// full; false when no buffer of that size can be made or locked.
bool lockStream(Scene& scene, int triangles, LitVertex*& out, int& firstTriangle) {
    if (!scene.streamBuffer || scene.streamCapacity < triangles) {
        // Twice the frame, so the next frames append before the buffer wraps.
        const int capacity = std::max(2 * triangles, 1024);
        IDirect3DVertexBuffer8* grown = nullptr;
        if (FAILED(d3dDevice->CreateVertexBuffer(capacity * BytesPerTriangle,
                                                 D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                                 litVertexFvf, D3DPOOL_DEFAULT, &grown)))
            return false;
        if (scene.streamBuffer) scene.streamBuffer->Release();
        scene.streamBuffer = grown;
        scene.streamCapacity = capacity;
        scene.streamUsed = capacity;  // a fresh buffer starts with a discard
    }
    DWORD flags = D3DLOCK_NOOVERWRITE;
    if (scene.streamCapacity - scene.streamUsed < triangles) {
        scene.streamUsed = 0;
        flags = D3DLOCK_DISCARD;
    }
    BYTE* locked = nullptr;
    if (FAILED(scene.streamBuffer->Lock(scene.streamUsed * BytesPerTriangle,
                                        triangles * BytesPerTriangle, &locked, flags)))
        return false;
    out = reinterpret_cast<LitVertex*>(locked);
    firstTriangle = scene.streamUsed;
    return true;
}

bool buildBatches(Scene& scene, int maxSetting, bool pairs) {
    int n = scene.lightList.size();
    int maxL = std::min(maxSetting, n);
    if (n == 0 || maxL < 1) return false;
    // No further than the ranking keeps its order.
    maxL = std::min(maxL, RankedPassLimit);
    int slots = lightSlotCount(deviceCaps.MaxVertexShaderConst);
    Scene::Scratch& s = scene.scratch;
    long long triangles = 0;  // at most, before faces without a slot are left out
    int mostInOneObject = 0;
    for (int k = 0; k < scene.objects.size(); ++k) {
        const SceneObject& object = scene.objects[k];
        if (scene.renderData.size() <= k) {
            ObjectRenderData fresh{};
            fresh.materialIndex = object.materialRef;
            if (!scene.renderData.append(fresh)) return false;
        }
        ObjectRenderData& data = scene.renderData[k];
        data.hasTexCoords = object.texVertices && object.texFaces ? 1 : 0;
        if (!drawsBatches(object, data)) continue;
        if (!ensureBatchArray(data, maxL) || !ensureFaceVertices(object, data)) return false;
        int objectTriangles = 0;
        for (int f = 0; f < data.faceCount; ++f)
            objectTriangles += faceBatches(data.faceReach[f], maxL, pairs);
        mostInOneObject = std::max(mostInOneObject, objectTriangles);
        triangles += objectTriangles;
    }
    if (triangles == 0) return true;
    if (triangles > 0x7FFFFFFF / static_cast<long long>(BytesPerTriangle)) return false;
    if (!s.passFaces.reserve(mostInOneObject)) return false;
    while (s.passFaces.size() < mostInOneObject) s.passFaces.append(0);
    LitVertex* out = nullptr;
    int firstTriangle = 0;
    if (!lockStream(scene, static_cast<int>(triangles), out, firstTriangle)) return false;
    int written = 0;
    for (int k = 0; k < scene.objects.size(); ++k) {
        ObjectRenderData& data = scene.renderData[k];
        if (!drawsBatches(scene.objects[k], data)) continue;
        written += writeObject(out + 3 * written, firstTriangle + written, data, maxL, pairs, slots, s);
    }
    scene.streamBuffer->Unlock();
    scene.streamUsed = firstTriangle + written;
    return true;
}

}  // namespace

int lightSlotCount(DWORD maxVertexShaderConst) {
    // The shift is unsigned, as the register count is.
    DWORD pairs = (maxVertexShaderConst - 6u) >> 1;
    return static_cast<int>(pairs) - 1;
}

bool buildPassBatches(Scene& scene, int maxSetting) { return buildBatches(scene, maxSetting, false); }

bool buildPairPassBatches(Scene& scene, int maxSetting) {
    return buildBatches(scene, maxSetting, true);
}
