// Rewrites the per-pass vertex buffers of the visible objects every frame.
#include "render/pass_batches.h"

#include <algorithm>
#include <new>

#include "assets/lit_vertex.h"
#include "core/device_globals.h"
#include "render/light_ranking.h"

namespace {

constexpr UINT BytesPerTriangle = 3 * sizeof(LitVertex);

// The lights of one face in one batch, as register values, or false to leave it out.
struct BatchLights {
    float register0;
    float register1;
};

bool faceBatchLights(const FaceLights& face, int pass, int maxL, bool pairs, int slots,
                     BatchLights& out) {
    int k1 = face.order[pass];
    float w1 = face.weights[k1];
    if (w1 > 0.0f && k1 >= slots) return false;
    out.register0 = w1 > 0.0f ? lightRegister(k1) : lightRegister(slots);
    out.register1 = 0.0f;
    if (!pairs) return true;
    float w2 = 0.0f;
    int k2 = 0;
    if (pass + 1 < maxL) {
        k2 = face.order[pass + 1];
        w2 = face.weights[k2];
    }
    if (w2 > 0.0f && k2 >= slots) return false;
    out.register1 = w2 > 0.0f ? lightRegister(k2) : lightRegister(slots);
    return true;
}

bool takesPart(const FaceLights& face, int pass) {
    return pass == 0 || face.weights[face.order[pass]] > 0.0f;
}

void writeCorner(LitVertex& vertex, const SceneObject& object, int index, const TexCoord* tex,
                 bool hasTexCoords, const BatchLights& lights) {
    vertex.position = object.vertices[index];
    vertex.normal = object.vertexNormals[index];
    if (hasTexCoords) {
        vertex.u = tex->u;
        vertex.v = 1.0f - tex->v;
    } else {
        vertex.u = vertex.v = 0.0f;
    }
    if (object.tangents && object.binormals) {
        vertex.tangent = object.tangents[index];
        vertex.binormal = object.binormals[index];
    } else {
        vertex.tangent = vertex.binormal = {0.0f, 0.0f, 0.0f};
    }
    vertex.lightRegister0 = lights.register0;
    vertex.lightRegister1 = lights.register1;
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
                int pass, int maxL, bool pairs, int slots) {
    int count = 0;
    for (int f = 0; f < object.numFaces; ++f)
        if (takesPart(data.faceLights[f], pass)) ++count;
    batch.triangleCount = count;
    if (count == 0) return true;
    if (!ensureBuffer(batch, count)) return false;
    BYTE* locked = nullptr;
    if (FAILED(batch.vertexBuffer->Lock(0, batch.capacity * BytesPerTriangle, &locked,
                                        D3DLOCK_DISCARD)))
        return false;
    LitVertex* out = reinterpret_cast<LitVertex*>(locked);
    bool hasTexCoords = data.hasTexCoords != 0;
    for (int f = 0; f < object.numFaces; ++f) {
        const FaceLights& face = data.faceLights[f];
        if (!takesPart(face, pass)) continue;
        BatchLights lights;
        if (!faceBatchLights(face, pass, maxL, pairs, slots, lights)) {
            --batch.triangleCount;  // its light has no constant slot
            continue;
        }
        const FaceIndices& tri = object.faces[f];
        const FaceIndices* texTri = hasTexCoords ? &object.texFaces[f] : nullptr;
        writeCorner(out[0], object, tri.a, texTri ? &object.texVertices[texTri->a] : nullptr,
                    hasTexCoords, lights);
        writeCorner(out[1], object, tri.b, texTri ? &object.texVertices[texTri->b] : nullptr,
                    hasTexCoords, lights);
        writeCorner(out[2], object, tri.c, texTri ? &object.texVertices[texTri->c] : nullptr,
                    hasTexCoords, lights);
        out += 3;
    }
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
        for (int j = 0; j < maxL; j += step) {
            if (!writeBatch(data.passBatches[j], object, data, j, maxL, pairs, slots)) return false;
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
