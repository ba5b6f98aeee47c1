// The Direct3D steps of building and tearing down the window: the Direct3D object, the
// presentation parameters, the device with its software fallback, its capabilities, the
// projection and the fixed device state every Application starts from.
#include "device_setup.h"

#include <d3dx8.h>

#include "core/device_globals.h"
#include "core/startup_config.h"

namespace {

// The vertical field of view: pi / 4.
constexpr float quarterTurn = 3.14159265358979f / 4.0f;

// Full screen picks the format from the depth asked for, so 16 gives 5, 6 and 5 bits for red,
// green and blue; an unlisted depth keeps the desktop's format. A windowed device does not come
// here, as its back buffer has to match the desktop.
D3DFORMAT fullscreenBackBufferFormat(int colorBits, D3DFORMAT displayFormat) {
    switch (colorBits) {
        case 16: return D3DFMT_R5G6B5;
        case 24: return D3DFMT_R8G8B8;
        case 32: return D3DFMT_X8R8G8B8;
        default: return displayFormat;
    }
}

D3DPRESENT_PARAMETERS presentationParameters(const DeviceRequest& request, D3DFORMAT displayFormat) {
    D3DPRESENT_PARAMETERS parameters;
    // Fields left at zero ask for defaults: the refresh rate, and in a window the presentation
    // interval, which Direct3D 8 requires to be the default there.
    ZeroMemory(&parameters, sizeof parameters);
    if (request.fullscreen) {
        parameters.BackBufferWidth = static_cast<UINT>(request.width);
        parameters.BackBufferHeight = static_cast<UINT>(request.height);
        parameters.BackBufferFormat = fullscreenBackBufferFormat(request.colorBits, displayFormat);
        parameters.FullScreen_PresentationInterval =
            request.synchronization ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    } else {
        // The real client area counts, not the requested size, so the window must already have its
        // final size.
        RECT client;
        GetClientRect(request.window, &client);
        parameters.BackBufferWidth = static_cast<UINT>(client.right - client.left);
        parameters.BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
        parameters.BackBufferFormat = displayFormat;
    }
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(request.multisample);
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = request.window;
    parameters.Windowed = !request.fullscreen;
    parameters.EnableAutoDepthStencil = TRUE;
    // Depths 16 and 24 get a 16-bit depth buffer; other values, 32 included, get 24 bits of depth.
    // This follows the request even in a window, where the back buffer format does not.
    parameters.AutoDepthStencilFormat =
        request.colorBits == 16 || request.colorBits == 24 ? D3DFMT_D16 : D3DFMT_D24X8;
    return parameters;
}

bool createDevice(HWND window, D3DPRESENT_PARAMETERS& parameters, DWORD vertexProcessing) {
    // Cleared first so that the tests below see only what this call returned.
    d3dDevice = nullptr;
    HRESULT result = direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                            vertexProcessing, &parameters, &d3dDevice);
    if (SUCCEEDED(result) && d3dDevice) return true;
    // A failed call may still have left a device behind.
    if (d3dDevice) d3dDevice->Release();
    d3dDevice = nullptr;
    return false;
}

}  // namespace

bool createDirect3DObject() {
    direct3d = Direct3DCreate8(D3D_SDK_VERSION);
    return direct3d != nullptr;
}

DeviceSetupResult createDirect3DDevice(const DeviceRequest& request) {
    D3DDISPLAYMODE displayMode;
    if (FAILED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &displayMode)))
        return DisplayModeQueryFailed;
    D3DPRESENT_PARAMETERS parameters = presentationParameters(request, displayMode.Format);
    if (createDevice(request.window, parameters, D3DCREATE_HARDWARE_VERTEXPROCESSING))
        return DeviceReady;
    // CreateDevice may change the structure it is given, so the second attempt starts from fresh
    // parameters.
    D3DPRESENT_PARAMETERS fallback = presentationParameters(request, displayMode.Format);
    if (!createDevice(request.window, fallback, D3DCREATE_SOFTWARE_VERTEXPROCESSING))
        return DeviceCreationFailed;
    vertexShaderUsage = D3DUSAGE_SOFTWAREPROCESSING;
    return DeviceReady;
}

void readDeviceCapsAndStates() {
    d3dDevice->GetDeviceCaps(&deviceCaps);
    d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
}

void releaseDirect3DDevice() {
    // The device goes before the Direct3D object that created it; the null checks let this run
    // after a failure at any step of the setup.
    if (d3dDevice) d3dDevice->Release();
    d3dDevice = nullptr;
    if (direct3d) direct3d->Release();
    direct3d = nullptr;
}

void setProjection(int width, int height) {
    D3DXMATRIX projection;
    // Converted before dividing: 800 by 600 gives 1.333, where integers would give 1. The vertical
    // angle is fixed, so a wider window shows more at the sides.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    D3DXMatrixPerspectiveFovLH(&projection, quarterTurn, aspect, 0.1f, 100.0f);
    d3dDevice->SetTransform(D3DTS_PROJECTION, &projection);
}

void setupDeviceState() {
    if (fullscreen) {
        setProjection(configWidth, configHeight);
    } else {
        RECT client;
        GetClientRect(mainWindow, &client);
        setProjection(client.right - client.left, client.bottom - client.top);
    }
    d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    // A pixel at equal depth is rejected, so drawing the same triangles again changes nothing
    // under this test.
    d3dDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);

    D3DXMATRIX identity;
    ZeroMemory(&identity, sizeof identity);
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    d3dDevice->SetTransform(D3DTS_VIEW, &identity);
    d3dDevice->SetTransform(D3DTS_WORLD, &identity);

    D3DMATERIAL8 material;
    ZeroMemory(&material, sizeof material);
    material.Diffuse.r = material.Diffuse.g = material.Diffuse.b = material.Diffuse.a = 1.0f;
    material.Ambient.r = material.Ambient.g = material.Ambient.b = material.Ambient.a = 1.0f;
    d3dDevice->SetMaterial(&material);
    d3dDevice->SetRenderState(D3DRS_AMBIENT, 0xFF000000);

    // The bound comes from deviceCaps, so readDeviceCapsAndStates must have run. Linear
    // minification matches a new Application's appliedAnisotropy of 0, so applyAnisotropy has work
    // only once the setting changes.
    for (DWORD stage = 0; stage < deviceCaps.MaxSimultaneousTextures; ++stage) {
        d3dDevice->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        d3dDevice->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        d3dDevice->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        // Stages 0 to 2 are left with their addressing as it is; from stage 3 on both coordinates
        // are clamped.
        if (stage >= 3) {
            d3dDevice->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
            d3dDevice->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        }
        // Has no effect while the filters are linear; applyAnisotropy sets its own value when it
        // switches the filter.
        d3dDevice->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY, 16);
    }
    d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
}
