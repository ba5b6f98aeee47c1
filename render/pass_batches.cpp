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

// The triangles an object's batches can take: every face in batch 0, and in each later batch
// (every pass, or every second one for pairs, below maxL) the faces whose reach is beyond it.
long long batchRoom(const ObjectRenderData& data, int maxL, bool pairs) {
    const int halving = pairs ? 1 : 0;  // a shift, so that the loop runs on vectors
    long long room = 0;
    for (int f = 0; f < data.faceCount; ++f)
        room += 1 + ((std::clamp<int>(data.faceReach[f], 1, maxL) - 1) >> halving);
    return room;
}

// The register of face f's light in pass j, or false when that light has no slot.
bool passRegister(const ObjectRenderData& data, int f, int j, int slots, float& out) {
    int k = passLight(data, f, j);
    if (k >= slots) return false;
    out = lightRegister(k < 0 ? slots : k);
    return true;
}

// One object's batches, written pass by pass behind each other, each pass's faces in face
// order. The faces of the batch being written are listed, so that each batch costs only
// the faces it holds.
class ObjectBatchWriter {
public:
    ObjectBatchWriter(ObjectRenderData& data, int maxL, bool pairs, int slots, int32_t* faceList)
        : data(data), maxL(maxL), step(pairs ? 2 : 1), pairs(pairs), slots(slots), faceList(faceList) {}

    // Returns the triangles written behind `out`, the stream's triangle `firstTriangle`.
    int write(LitVertex* out, int firstTriangle) {
        triangles = out;
        int listed = 0;
        writeBatch(0, firstTriangle, data.faceCount, [](int i) { return i; }, listed);
        for (int j = step; j < maxL; j += step)
            writeBatch(j, firstTriangle, listed, [this](int i) { return faceList[i]; }, listed);
        return written;
    }

private:
    // Writes batch j from `taking` faces, face `faceAt(i)` the i-th, leaving out those with a
    // light that has no slot, and lists again those that take part in the next batch too.
    template <typename FaceAt>
    void writeBatch(int j, int firstTriangle, int taking, FaceAt faceAt, int& listed) {
        const int begin = written;
        listed = 0;
        for (int i = 0; i < taking; ++i) {
            const int f = faceAt(i);
            if (data.faceReach[f] > j + step) faceList[listed++] = f;
            float register0, register1 = pairs ? lightRegister(slots) : 0.0f;
            if (!passRegister(data, f, j, slots, register0)) continue;
            if (pairs && j + 1 < maxL && !passRegister(data, f, j + 1, slots, register1)) continue;
            LitVertex* triangle = triangles + 3 * written++;
            std::memcpy(triangle, data.faceVertices + 3 * f, BytesPerTriangle);
            for (int c = 0; c < 3; ++c) {
                triangle[c].lightRegister0 = register0;
                triangle[c].lightRegister1 = register1;
            }
        }
        data.passBatches[j].firstVertex = 3 * (firstTriangle + begin);
        data.passBatches[j].triangleCount = written - begin;
        if (pairs && j + 1 < maxL) data.passBatches[j + 1].triangleCount = 0;
    }

    ObjectRenderData& data;
    const int maxL, step;
    const bool pairs;
    const int slots;
    int32_t* const faceList;  // room for every face of the object
    LitVertex* triangles = nullptr;
    int written = 0;
};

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
    GrowableArray<int32_t>& faceList = scene.scratch.batchFaces;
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
        if (!faceList.reserve(data.faceCount)) return false;
        while (faceList.size() < data.faceCount) faceList.append(0);
        triangles += batchRoom(data, maxL, pairs);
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
        ObjectBatchWriter writer(data, maxL, pairs, slots, faceList.data());
        written += writer.write(out + 3 * written, firstTriangle + written);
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
