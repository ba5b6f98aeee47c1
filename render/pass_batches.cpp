// Rewrites the per-pass vertex buffers of the visible objects every frame.
#include "render/pass_batches.h"

#include <algorithm>
#include <new>

#include "assets/lit_vertex.h"
#include "core/device_globals.h"
#include "render/light_ranking.h"

namespace {

constexpr UINT BytesPerTriangle = 3 * sizeof(LitVertex);

// How far down its order each face has lights with a positive score (at most maxL), and how
// many faces take part in each pass. The order lists the lights largest score first, so a
// face takes part in pass j > 0 exactly when its reach is beyond j: one sweep per object
// instead of a look into every face's ranking in every pass.
struct ObjectReach {
    GrowableArray<uint8_t> faces;  // per face
    int passFaces[RankedPassLimit];
};

bool measureReach(const ObjectRenderData& data, int faces, int maxL, ObjectReach& reach) {
    reach.faces.clear();
    if (!reach.faces.reserve(faces)) return false;
    int reachCount[RankedPassLimit + 1] = {};
    for (int f = 0; f < faces; ++f) {
        const FaceLights& face = data.faceLights[f];
        int lit = 0;
        while (lit < maxL && face.weights[face.order[lit]] > 0.0f) ++lit;
        reach.faces.append(static_cast<uint8_t>(lit));
        ++reachCount[lit];
    }
    int beyond = faces - reachCount[0];
    reach.passFaces[0] = faces;
    for (int j = 1; j < maxL; ++j) {
        beyond -= reachCount[j];
        reach.passFaces[j] = beyond;
    }
    return true;
}

struct BatchLights {
    float register0;
    float register1;
};

// The registers of one face in batch `pass`, or false to leave the face out: a light with a
// positive score but no constant slot.
bool faceBatchLights(const FaceLights& face, int reach, int pass, bool pairs, int slots,
                     BatchLights& out) {
    bool lit1 = reach > pass;
    int k1 = lit1 ? face.order[pass] : 0;
    if (lit1 && k1 >= slots) return false;
    out.register0 = lightRegister(lit1 ? k1 : slots);
    out.register1 = 0.0f;
    if (!pairs) return true;
    // The reach never passes maxL, so a lit second rank lies inside the batch.
    bool lit2 = reach > pass + 1;
    int k2 = lit2 ? face.order[pass + 1] : 0;
    if (lit2 && k2 >= slots) return false;
    out.register1 = lightRegister(lit2 ? k2 : slots);
    return true;
}

// The object's choices of texture coordinates and tangent frames are made once per batch.
template <bool HasTexCoords, bool HasFrames>
void writeFace(LitVertex* out, const SceneObject& object, int f, const BatchLights& lights) {
    const FaceIndices& tri = object.faces[f];
    const int corners[3] = {tri.a, tri.b, tri.c};
    int texCorners[3] = {0, 0, 0};
    if constexpr (HasTexCoords) {
        const FaceIndices& texTri = object.texFaces[f];
        texCorners[0] = texTri.a;
        texCorners[1] = texTri.b;
        texCorners[2] = texTri.c;
    }
    for (int c = 0; c < 3; ++c) {
        LitVertex& vertex = out[c];
        const int index = corners[c];
        vertex.position = object.vertices[index];
        vertex.normal = object.vertexNormals[index];
        if constexpr (HasTexCoords) {
            const TexCoord& tex = object.texVertices[texCorners[c]];
            vertex.u = tex.u;
            vertex.v = 1.0f - tex.v;
        } else {
            vertex.u = vertex.v = 0.0f;
        }
        if constexpr (HasFrames) {
            vertex.tangent = object.tangents[index];
            vertex.binormal = object.binormals[index];
        } else {
            vertex.tangent = vertex.binormal = {0.0f, 0.0f, 0.0f};
        }
        vertex.lightRegister0 = lights.register0;
        vertex.lightRegister1 = lights.register1;
    }
}

// Writes the faces of batch `pass`; returns how many were left out for want of a slot.
template <bool HasTexCoords, bool HasFrames>
int writeFaces(LitVertex* out, const SceneObject& object, const ObjectRenderData& data,
               const uint8_t* reach, int pass, bool pairs, int slots) {
    int leftOut = 0;
    for (int f = 0; f < object.numFaces; ++f) {
        if (pass > 0 && reach[f] <= pass) continue;
        BatchLights lights;
        if (!faceBatchLights(data.faceLights[f], reach[f], pass, pairs, slots, lights)) {
            ++leftOut;
            continue;
        }
        writeFace<HasTexCoords, HasFrames>(out, object, f, lights);
        out += 3;
    }
    return leftOut;
}

// Grows the batch array to maxL entries, keeping the old buffers; never shrinks.
bool ensureBatchArray(ObjectRenderData& data, int maxL) {
    if (data.passBatches && data.passBatchCount >= maxL) return true;
    PassBatch* grown = new (std::nothrow) PassBatch[maxL]();
    if (!grown) return false;
    for (int j = 0; j < data.passBatchCount && j < maxL; ++j) {
        grown[j].vertexBuffer = data.passBatches[j].vertexBuffer;
        grown[j].capacity = data.passBatches[j].capacity;
    }
    delete[] data.passBatches;
    data.passBatches = grown;
    data.passBatchCount = maxL;
    return true;
}

bool ensureBuffer(PassBatch& batch, int triangles) {
    if (batch.vertexBuffer && batch.capacity >= triangles) return true;
    if (batch.vertexBuffer) batch.vertexBuffer->Release();
    batch.vertexBuffer = nullptr;
    HRESULT result = d3dDevice->CreateVertexBuffer(
        triangles * BytesPerTriangle, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, litVertexFvf,
        D3DPOOL_DEFAULT, &batch.vertexBuffer);
    if (FAILED(result)) {
        batch.vertexBuffer = nullptr;
        return false;
    }
    batch.capacity = triangles;
    return true;
}

bool writeBatch(PassBatch& batch, const SceneObject& object, const ObjectRenderData& data,
                const ObjectReach& reach, int pass, bool pairs, int slots) {
    int count = reach.passFaces[pass];
    batch.triangleCount = count;
    if (count == 0) return true;
    if (!ensureBuffer(batch, count)) return false;
    BYTE* locked = nullptr;
    if (FAILED(batch.vertexBuffer->Lock(0, batch.capacity * BytesPerTriangle, &locked,
                                        D3DLOCK_DISCARD)))
        return false;
    LitVertex* out = reinterpret_cast<LitVertex*>(locked);
    bool hasTexCoords = data.hasTexCoords != 0;
    bool hasFrames = object.tangents && object.binormals;
    auto write = hasTexCoords ? (hasFrames ? writeFaces<true, true> : writeFaces<true, false>)
                              : (hasFrames ? writeFaces<false, true> : writeFaces<false, false>);
    batch.triangleCount -= write(out, object, data, reach.faces.data(), pass, pairs, slots);
    batch.vertexBuffer->Unlock();
    return true;
}

bool buildBatches(Scene& scene, int maxSetting, bool pairs) {
    int n = scene.lightList.size();
    int maxL = std::min(maxSetting, n);
    if (n == 0 || maxL < 1) return false;
    // After a failed growth the rankings hold fewer entries than the list; read only those,
    // and no further than the ranking keeps its order.
    maxL = std::min({maxL, static_cast<int>(scene.faceLightCapacity), RankedPassLimit});
    if (maxL < 1) return false;
    int slots = lightSlotCount(deviceCaps.MaxVertexShaderConst);
    int step = pairs ? 2 : 1;
    static ObjectReach reach;  // reused from frame to frame
    for (int k = 0; k < scene.objects.size(); ++k) {
        const SceneObject& object = scene.objects[k];
        if (scene.renderData.size() <= k) {
            ObjectRenderData fresh{};
            fresh.materialIndex = object.materialRef;
            if (!scene.renderData.append(fresh)) return false;
        }
        ObjectRenderData& data = scene.renderData[k];
        data.hasTexCoords = object.texVertices && object.texFaces ? 1 : 0;
        if (!object.visible || object.numFaces <= 0 || !data.faceLights) continue;
        if (!ensureBatchArray(data, maxL)) return false;
        if (!measureReach(data, object.numFaces, maxL, reach)) return false;
        for (int j = 0; j < maxL; j += step) {
            if (!writeBatch(data.passBatches[j], object, data, reach, j, pairs, slots))
                return false;
            if (pairs && j + 1 < maxL) data.passBatches[j + 1].triangleCount = 0;
        }
    }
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
