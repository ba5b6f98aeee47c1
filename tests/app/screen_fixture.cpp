// The interface tests' device: the shared fixture at 800 x 600 with the program's device globals.
#include "screen_fixture.h"

#include "core/device_globals.h"

void Picture::writePng(const std::string& name) const {
    DeviceFixture::writePng(name, pixels, UINT(width), UINT(height));
}

ScreenFixture::ScreenFixture()
    : fixture(D3DFMT_X8R8G8B8, true, width, height), device(fixture.device) {
    if (!fixture.ok()) return;
    mainWindow = fixture.window;
    direct3d = fixture.direct3d;
    d3dDevice = device;
    device->GetDeviceCaps(&deviceCaps);
    // The device set-up's material: a lit vertex shows D3DRS_AMBIENT.
    D3DMATERIAL8 material = {};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF000000);
    // The device set-up's linear filters, so text samples as it does in the program.
    for (DWORD stage = 0; stage < deviceCaps.MaxSimultaneousTextures; ++stage) {
        device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    }
    D3DMATRIX identity = {};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
}

ScreenFixture::~ScreenFixture() {
    d3dDevice = nullptr;
    direct3d = nullptr;
    mainWindow = nullptr;
}

void ScreenFixture::beginFrame(D3DCOLOR color) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
    device->BeginScene();
}

Picture ScreenFixture::endFrame() {
    device->EndScene();
    Picture picture;
    picture.pixels = fixture.presentAndRead();
    if (!picture.pixels.empty()) {
        picture.width = width;
        picture.height = height;
    }
    return picture;
}
