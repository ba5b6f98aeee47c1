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
// The stream buffer's size in bytes stays within what a lock's offset and size can name.
constexpr int MostTriangles = 0x7FFFFFFF / BytesPerTriangle;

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

// Where each batch (every pass, or every second one for pairs, below maxL) starts behind the
// object's first: batch j has room from starts[j] to starts[j + 1]. Batch 0 holds every face,
// batch j > 0 the faces whose reach is beyond j.
void countFacesByBatch(const ObjectRenderData& data, int maxL, int step, int32_t* starts) {
    // Four counts per reach, so that neighbouring faces of equal reach do not wait on one.
    int reachCount[4][RankedPassLimit + 1] = {};
    for (int f = 0; f < data.faceCount; ++f) ++reachCount[f & 3][std::min<int>(data.faceReach[f], maxL)];
    int beyond = data.faceCount;
    starts[0] = 0;
    for (int j = 0; j < maxL; ++j) {
        beyond -= reachCount[0][j] + reachCount[1][j] + reachCount[2][j] + reachCount[3][j];
        starts[j + 1] = starts[j] + (j == 0 ? data.faceCount : j % step == 0 ? beyond : 0);
    }
}

// The register of face f's light in pass j, or false when that light has no slot.
bool passRegister(const ObjectRenderData& data, int f, int j, int slots, float& out) {
    int k = passLight(data, f, j);
    if (k >= slots) return false;
    out = lightRegister(k < 0 ? slots : k);
    return true;
}

// The registers of face f in batch j, or false to leave the face out for want of a slot.
bool batchRegisters(const ObjectRenderData& data, int f, int j, int maxL, bool pairs, int slots,
                    float& register0, float& register1) {
    register1 = pairs ? lightRegister(slots) : 0.0f;
    return passRegister(data, f, j, slots, register0) &&
           (!pairs || j + 1 >= maxL || passRegister(data, f, j + 1, slots, register1));
}

// Writes every batch of one object behind `out`, face by face into the batches it takes part
// in; returns the room the batches take.
int writeObject(LitVertex* out, int firstTriangle, ObjectRenderData& data, int maxL, bool pairs,
                int slots, const int32_t* starts) {
    const int step = pairs ? 2 : 1;
    int next[RankedPassLimit];
    std::copy(starts, starts + maxL, next);
    for (int f = 0; f < data.faceCount; ++f) {
        const int lit = std::min<int>(data.faceReach[f], maxL);
        for (int j = 0; j == 0 || j < lit; j += step) {
            float register0, register1;
            if (!batchRegisters(data, f, j, maxL, pairs, slots, register0, register1)) continue;
            LitVertex* triangle = out + 3 * next[j]++;
            std::memcpy(triangle, data.faceVertices + 3 * f, BytesPerTriangle);
            for (int c = 0; c < 3; ++c) {
                triangle[c].lightRegister0 = register0;
                triangle[c].lightRegister1 = register1;
            }
        }
    }
    for (int j = 0; j < maxL; j += step) {
        data.passBatches[j].firstVertex = 3 * (firstTriangle + starts[j]);
        data.passBatches[j].triangleCount = next[j] - starts[j];
        if (pairs && j + 1 < maxL) data.passBatches[j + 1].triangleCount = 0;
    }
    return starts[maxL];
}

bool drawsBatches(const SceneObject& object, const ObjectRenderData& data) {
    return object.visible && object.numFaces > 0 && data.faceReach;
}

// Room for `triangles` behind what the frame's buffer holds, or a fresh start when it is
// full; false when no buffer of that size can be made or locked.
bool lockStream(Scene& scene, int triangles, LitVertex*& out, int& firstTriangle) {
    if (!scene.streamBuffer || scene.streamCapacity < triangles) {
        // Twice the frame, so the next frames append before the buffer wraps.
        const int capacity = std::max(std::min(2LL * triangles, static_cast<long long>(MostTriangles)), 1024LL);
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
    const int step = pairs ? 2 : 1;
    Scene::Scratch& s = scene.scratch;
    const int startsPerObject = maxL + 1;
    if (!s.batchStarts.reserve(scene.objects.size() * startsPerObject)) return false;
    while (s.batchStarts.size() < scene.objects.size() * startsPerObject) s.batchStarts.append(0);
    long long triangles = 0;  // at most, before faces without a slot are left out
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
        int32_t* starts = s.batchStarts.data() + k * startsPerObject;
        countFacesByBatch(data, maxL, step, starts);
        triangles += starts[maxL];
    }
    if (triangles == 0) return true;
    if (triangles > MostTriangles) return false;
    LitVertex* out = nullptr;
    int firstTriangle = 0;
    if (!lockStream(scene, static_cast<int>(triangles), out, firstTriangle)) return false;
    int written = 0;
    for (int k = 0; k < scene.objects.size(); ++k) {
        ObjectRenderData& data = scene.renderData[k];
        if (!drawsBatches(scene.objects[k], data)) continue;
        written += writeObject(out + 3 * written, firstTriangle + written, data, maxL, pairs, slots,
                               s.batchStarts.data() + k * startsPerObject);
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
