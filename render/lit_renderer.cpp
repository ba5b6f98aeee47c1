// Light upload, the lit passes and the per-mode dispatch.
#include "render/lit_renderer.h"

#include <algorithm>

#include "assets/lit_vertex.h"
#include "assets/texture_holder.h"
#include "core/device_globals.h"
#include "core/statistics.h"
#include "render/pass_batches.h"

namespace {

// No call spans more than 63 000 vertices.
constexpr int ChunkTriangles = 21000;
constexpr int ClearedStages = 6;

// Slot numbers here must agree with lightRegister, by which the batches name a light. With 96
// constants there are 44 slots: lights 0 to 43 fill c6 to c93 and the null light takes c94 and
// c95. Lights past the last slot are not uploaded, and the batch build leaves a face out of a pass
// that would need one.
void uploadLights(const GrowableArray<SceneLight>& lights, int slots) {
    int count = std::min(lights.size(), slots);
    for (int i = 0; i < count; ++i) {
        const SceneLight& light = lights[i];
        float position[4] = {light.position.x, light.position.y, light.position.z,
                             1.0f / light.range};
        float color[4] = {light.color.r, light.color.g, light.color.b, 1.0f};
        d3dDevice->SetVertexShaderConstant(6 + 2 * i, position, 1);
        d3dDevice->SetVertexShaderConstant(7 + 2 * i, color, 1);
    }
    // The null light: far away and black, so a face without a light shows only ambient.
    const float nullPosition[4] = {1000.0f, 1000.0f, 1000.0f, 0.001f};
    const float nullColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Written at slot `slots`, however few lights there are, because the batches name that slot
    // for a face with no light in a pass.
    d3dDevice->SetVertexShaderConstant(6 + 2 * slots, nullPosition, 1);
    d3dDevice->SetVertexShaderConstant(7 + 2 * slots, nullColor, 1);
}

// Binds the object's diffuse map and normal map; false when the object is not drawn.
bool bindObjectTextures(const Scene& scene, const ObjectRenderData& data) {
    const Material* material = scene.drawingMaterial(data.materialIndex);
    if (!material || material->textureIndex < 0 || !data.hasTexCoords) return false;
    d3dDevice->SetTexture(0, scene.diffuseTextures[material->textureIndex].texture);
    d3dDevice->SetTexture(1, scene.normalMaps[material->textureIndex].texture);
    return true;
}

// 50 000 triangles go out as 21 000, 21 000 and 8 000. The last draw is unconditional, so the
// caller has to keep empty batches out.
void drawBatch(const PassBatch& batch) {
    int total = batch.triangleCount;
    int done = 0;
    while (total - done > ChunkTriangles) {
        countedDraw(D3DPT_TRIANGLELIST, batch.firstVertex + 3 * done, ChunkTriangles);
        done += ChunkTriangles;
    }
    countedDraw(D3DPT_TRIANGLELIST, batch.firstVertex + 3 * done, total - done);
}

void drawPass(Scene& scene, int pass) {
    for (int k = 0; k < scene.objects.size(); ++k) {
        const ObjectRenderData& data = scene.renderData[k];
        if (!scene.objects[k].visible || data.passBatchCount <= pass || !data.passBatches) continue;
        const PassBatch& batch = data.passBatches[pass];
        if (batch.triangleCount < 1) continue;
        if (!bindObjectTextures(scene, data)) continue;
        drawBatch(batch);
    }
}

}  // namespace

void countedDraw(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    drawPrimitiveCount += 1;
    triangleCount += primitiveCount;
    switch (type) {
        case D3DPT_POINTLIST: vertexCount += primitiveCount; break;
        case D3DPT_LINELIST: vertexCount += 2 * primitiveCount; break;
        case D3DPT_LINESTRIP: vertexCount += primitiveCount + 1; break;
        case D3DPT_TRIANGLELIST: vertexCount += 3 * primitiveCount; break;
        default: vertexCount += primitiveCount + 2; break;  // strips and fans
    }
    d3dDevice->DrawPrimitive(type, startVertex, primitiveCount);
}

// Needs this frame's batches built and the vertex program set beforehand. The first pass sets no
// blend or depth state of its own; it relies on what the end of this function leaves: no blending,
// depth writes on, and a depth test that passes nearer pixels only.
void drawLitPasses(Scene& scene, int maxSetting, DWORD firstProgram, DWORD laterProgram,
                   bool twoPerPass) {
    if (!scene.diffuseTextures || !scene.normalMaps || !scene.sceneVisible) return;
    int slots = lightSlotCount(deviceCaps.MaxVertexShaderConst);
    uploadLights(scene.lightList, slots);
    // Every batch lies in the one stream buffer.
    d3dDevice->SetStreamSource(0, scene.streamBuffer, litVertexStride);

    d3dDevice->SetPixelShader(firstProgram);
    drawPass(scene, 0);

    d3dDevice->SetPixelShader(laterProgram);
    d3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d3dDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Later passes draw the same triangles again at the same depth, so equal depth has to pass;
    // with D3DCMP_LESS they would be rejected against the first pass's depth and add no light.
    d3dDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // With 5 lights and a setting of 4, single lights draw passes 1, 2 and 3 here; pairs draw only
    // pass 2, whose batch carries lights 2 and 3.
    int step = twoPerPass ? 2 : 1;
    int n = scene.lightList.size();
    for (int pass = step; pass < n && pass < maxSetting; pass += step) drawPass(scene, pass);

    d3dDevice->SetRenderState(D3DRS_ZBIAS, 0);
    d3dDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    d3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3dDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void renderLitScene(Scene& scene, int lightingMode, int maxLightsPerTriangle,
                    const LitPrograms& programs) {
    const LightingMode* mode = lightingModeInfo(lightingMode);
    if (mode) {
        for (int stage : mode->cubeStages)
            if (stage >= 0) d3dDevice->SetTexture(stage, programs.cubeNormalizer.texture);
        // The same flag picks the batch kind, the vertex program and the pass step, which have to
        // agree: pair batches put a second light in lightRegister1 and leave the odd batches
        // empty.
        bool two = mode->lightsPerPass == 2;
        if (two)
            buildPairPassBatches(scene, maxLightsPerTriangle);
        else
            buildPassBatches(scene, maxLightsPerTriangle);
        d3dDevice->SetVertexShader(two ? programs.twoLights.handle : programs.oneLight.handle);
        drawLitPasses(scene, maxLightsPerTriangle, programs.pixel[mode->firstPassProgram].handle,
                      programs.pixel[mode->laterPassProgram].handle, two);
    }
    // Runs for an unknown mode too, which draws nothing but still leaves the device with no pixel
    // program.
    d3dDevice->SetPixelShader(0);
    for (int stage = 0; stage < ClearedStages; ++stage) d3dDevice->SetTexture(stage, nullptr);
}
