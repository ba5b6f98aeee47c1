// The frame sequence: one call draws and presents one frame, each step in its fixed order.
// The frame keeps no state of its own; what carries over lives in the Application.
#include "application.h"

#include "d3d_matrix.h"
#include "interface_steps.h"

#include "core/device_globals.h"
#include "core/input_state.h"
#include "core/statistics.h"
#include "physics/body_physics.h"
#include "render/frustum.h"
#include "render/light_list.h"
#include "render/light_ranking.h"
#include "render/lit_renderer.h"

#include <d3d8.h>

namespace {

// The first held key of firstKey..lastKey as a mode counted from firstMode, or 0 for none.
int heldModeKey(int firstKey, int lastKey, int firstMode) {
    for (int key = firstKey; key <= lastKey; ++key)
        if (inputState.keys[key]) return firstMode + key - firstKey;
    return 0;
}

// The translation row of the inverse of the camera matrix (rotation columns right, up and
// the negated look vector, translation row minus the position times them): the position.
void cameraPositionConstant(const Camera& camera, float out[4]) {
    const Vec3& p = camera.position;
    const Vec3 back = -camera.direction;
    const Matrix4 cameraMatrix = {{{camera.right.x, camera.up.x, back.x, 0.0f},
                                   {camera.right.y, camera.up.y, back.y, 0.0f},
                                   {camera.right.z, camera.up.z, back.z, 0.0f},
                                   {-dot(p, camera.right), -dot(p, camera.up), -dot(p, back),
                                    1.0f}}};
    Matrix4 inverse = Matrix4::identity();
    // A degenerate basis leaves the identity, whose translation row is the origin.
    invert(cameraMatrix, inverse);
    for (int i = 0; i < 3; ++i) out[i] = inverse.m[3][i];
    out[3] = 1.0f;
}

}  // namespace

void Application::runFrame() {
    if (FAILED(d3dDevice->TestCooperativeLevel())) {
        onDeviceLost();
        return;
    }
    framePointA(*this);
    applyAnisotropy();
    readModeKeys();
    framePointB(*this);
    d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d3dDevice->BeginScene();
    drawPrimitiveCount = 0;
    vertexCount = 0;
    triangleCount = 0;
    if (!menuVisible) moveCameraAndBody();
    camera.applyViewTransform();
    applyFillAndCullModes();
    rebuildCubeNormalizerOnSizeChange();
    cullAndSetTransformConstants();
    moveLights();
    rebuildLightList(scene.lightList, scene.lights, animatedLights, shots, staticLightsOn,
                     staticLightsWereOn, dynamicLightsOn, shotRange);
    assignFaceLights(scene);
    const float ambient[4] = {ambientColor[0], ambientColor[1], ambientColor[2], 1.0f};
    d3dDevice->SetPixelShaderConstant(0, ambient, 1);
    const LitPrograms programs = {vsOneLight, vsTwoLights, pixelPrograms, cubeNormalizer};
    renderLitScene(scene, lightingMode, maxLightsPerTriangle, programs);
    framePointD(*this);
    measureFrameTime();
    if (framePointE(*this)) return;
    d3dDevice->EndScene();
    d3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

void Application::onDeviceLost() {
    MessageBoxA(mainWindow, "Device Lost", "ERROR", MB_OK | MB_ICONERROR);
    inputState.keys[VK_ESCAPE] = 1;
}

void Application::applyAnisotropy() {
    if (anisotropy == appliedAnisotropy) return;
    appliedAnisotropy = anisotropy;
    for (DWORD stage = 0; stage < deviceCaps.MaxSimultaneousTextures; ++stage) {
        if (anisotropy == 0) {
            d3dDevice->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        } else {
            d3dDevice->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY,
                                            static_cast<DWORD>(anisotropy));
            d3dDevice->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC);
        }
    }
}

void Application::readModeKeys() {
    // A held 4 to 7 wins over a held 1 to 3; the key slots stay set.
    if (int mode = heldModeKey('1', '3', 1)) lightingMode = mode;
    if (!ps14Supported) return;
    if (int mode = heldModeKey('4', '7', 4)) lightingMode = mode;
}

void Application::moveCameraAndBody() {
    framePointC(*this);
    camera.updateCamera(framesPerSecond);
    const BodySettings settings = {gravityOn, collisionOn, moveInAir, jumpInAir,
                                   gravity,   jumpHeight,  bodyRadius};
    updateBodyPhysics(bodyState, camera, scene, collisionScratch, settings, frameTime,
                      framesPerSecond, inputState.keys);
}

void Application::applyFillAndCullModes() {
    d3dDevice->SetRenderState(D3DRS_FILLMODE, wireFrame ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    // Without face culling the mode stays as the end of the previous frame left it: none.
    if (cullFace) d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
}

void Application::rebuildCubeNormalizerOnSizeChange() {
    if (cubeNormalizerSize == currentCubeSize) return;
    currentCubeSize = cubeNormalizerSize;
    cubeNormalizer.build(currentCubeSize);
}

void Application::cullAndSetTransformConstants() {
    D3DMATRIX world, projection;
    d3dDevice->GetTransform(D3DTS_WORLD, &world);
    d3dDevice->GetTransform(D3DTS_PROJECTION, &projection);
    const Matrix4 worldProjection = fromD3DMatrix(world) * fromD3DMatrix(projection);
    cullScene(scene, worldProjection);
    const Matrix4 transposed = transpose(worldProjection);
    d3dDevice->SetVertexShaderConstant(0, &transposed, 4);
    float position[4];
    cameraPositionConstant(camera, position);
    d3dDevice->SetVertexShaderConstant(4, position, 1);
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    d3dDevice->SetVertexShaderConstant(5, half, 1);
}

void Application::moveLights() {
    updateAnimatedLights(animatedLights, lightAngle, frameTime, lightsMoving, lightRotateSpeed);
    fireShot(shots, shotTimer, inputState.keys, camera.position, camera.direction, shotsPerSecond,
             shotRange, menuVisible != 0, frameTime);
    updateShots(shots, scene, camera.position, shotSpeed, collisionOn, lightsMoving, frameTime);
}

void Application::measureFrameTime() {
    const float elapsed = frameTimer.elapsed();
    frameTime = elapsed;
    framesPerSecond = 1.0f / elapsed;
    frameTimer.restart();
}
