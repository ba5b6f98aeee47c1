// The benchmarks' lit frame: the frame sequence's device set-up, constants and passes.
#include "lit_frame.h"

#include <d3dx8.h>

#include <cstring>

#include "core/device_globals.h"
#include "core/matrix4.h"
#include "physics/camera.h"
#include "render/frustum.h"
#include "render/lit_renderer.h"

// Needs a live device. The first failure skips the remaining loads and leaves ok() false; the view
// and constants wait for look.
LitFrame::LitFrame() {
    loaded = oneLight.load(vsOneLightFile, litVertexDeclaration) &&
             twoLights.load(vsTwoLightsFile, litVertexDeclaration) && cube.build(64);
    for (int i = 0; i < PixelProgramCount && loaded; ++i) loaded = pixel[i].load(pixelProgramFiles[i]);
}

void LitFrame::look(float width, float height) {
    d3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    for (DWORD stage = 0; stage < 8; ++stage) {
        d3dDevice->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        d3dDevice->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        d3dDevice->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    }
    Camera camera;
    camera.position = {0.0f, 1.6f, 3.0f};
    Matrix4 view = camera.viewMatrix();
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4, width / height, 0.1f, 500.0f);
    Matrix4 projectionMatrix;
    // The two matrix types are unrelated in C++, so the sixteen floats are copied across instead
    // of being read through a cast pointer.
    std::memcpy(&projectionMatrix, &projection, sizeof projectionMatrix);
    // The view matrix takes the world slot: the room's vertices are already in world space, so no
    // object transform is needed.
    d3dDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&view));
    d3dDevice->SetTransform(D3DTS_PROJECTION, &projection);
    Matrix4 wp = view * projectionMatrix;
    cullScene(sharedRoom().scene, wp);
    // Culling takes the product as it is, for row vectors. The constants are transposed so that
    // each of c0 to c3 holds one column, and a dot product with the position yields one clip
    // coordinate.
    Matrix4 constants = transpose(wp);
    d3dDevice->SetVertexShaderConstant(0, &constants, 4);
    const float eye[4] = {camera.position.x, camera.position.y, camera.position.z, 1.0f};
    d3dDevice->SetVertexShaderConstant(4, eye, 1);
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    d3dDevice->SetVertexShaderConstant(5, half, 1);
    // Alpha 1 lets the diffuse map's alpha through in the ps 1.4 programs with ambient, which
    // multiply the two.
    const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    d3dDevice->SetPixelShaderConstant(0, ambient, 1);
}

void LitFrame::drawPasses(Scene& scene, int mode, int maxLights) {
    const LightingMode* info = lightingModeInfo(mode);
    d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d3dDevice->BeginScene();
    // A negative entry means that the mode leaves that cube slot unused.
    for (int stage : info->cubeStages)
        if (stage >= 0) d3dDevice->SetTexture(stage, cube.texture);
    // The vertex program and the passes must agree on one or two lights, so both follow this flag.
    bool two = info->lightsPerPass == 2;
    d3dDevice->SetVertexShader(two ? twoLights.handle : oneLight.handle);
    drawLitPasses(scene, maxLights, pixel[info->firstPassProgram].handle,
                  pixel[info->laterPassProgram].handle, two);
    d3dDevice->SetPixelShader(0);
    // Unbinds the maps so that later drawing does not inherit them.
    for (int stage = 0; stage < 6; ++stage) d3dDevice->SetTexture(stage, nullptr);
    d3dDevice->EndScene();
}

LitFrame& sharedLitFrame() {
    // Called for its side effect: the room and its device must exist before the constructor loads
    // anything. The frame is never deleted, so no destructor touches the device at exit.
    sharedRoom();
    static LitFrame* frame = new LitFrame;
    return *frame;
}
