// Direct3DCreate8 and the Direct3D object.
#include "direct3d.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "call_log.h"
#include "d3d8_hooks.h"
#include "device.h"
#include "gl_window_host.h"
#include "pixel_formats.h"
#include "win32_hooks.h"
#include "window_registry.h"

namespace {

// While set, Direct3DCreate8 returns null, as it does for a wrong SDK version.
bool refuseDirect3D = false;
// Zero means that readDeviceCaps reports its own default version.
DWORD reportedPixelShaderVersion = 0;

// What a device would get: its caps and its context's record. Both need a GL context; before
// any device exists a hidden window lends one.
struct ProbedDevice {
  D3DCAPS8 caps = {};
  GlCapabilities gl;
};

// The first success is kept for the life of the process and later calls return the same record. A
// failure is not remembered, so the next call tries again. Callers report a null result with
// SDL_GetError, so the reason has to be left there.
const ProbedDevice* probedDevice() {
  static bool probed = false;
  static ProbedDevice probe;
  if (!probed) {
    SDL_Window* window = hostCreateGlWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    if (!window) return nullptr;
    // Creating a context makes it current, which would displace the one a running device draws
    // with. What was current is noted first and put back at the end.
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    std::string error;
    SDL_GLContext context = requestGlContext(error) ? SDL_GL_CreateContext(window) : nullptr;
    // requestGlContext hands its reason back as a string; it is passed on to SDL, where the
    // callers look for it.
    if (!error.empty()) SDL_SetError("%s", error.c_str());
    if (context) {
      // Both reads query the current context, so they must come before it is deleted. The caps are
      // built from the record read just before.
      probe.gl = readGlCapabilities();
      readDeviceCaps(probe.gl, probe.caps);
      probed = true;
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    // Without an earlier context there is nothing to put back.
    if (previous) SDL_GL_MakeCurrent(previousWindow, previous);
    if (!probed) return nullptr;
  }
  return &probe;
}

}  // namespace

void d3d8RefuseDirect3DCreation(bool refuse) { refuseDirect3D = refuse; }

// The version is read whenever caps are filled. Those probedDevice has already stored keep the
// version they were filled with, so this belongs before the first caps query.
void d3d8ReportPixelShaderVersion(DWORD version) { reportedPixelShaderVersion = version; }

// A null result is the sole sign of failure: a version mismatch, a refusal and video that did not
// start look alike to the caller.
IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION || refuseDirect3D) return nullptr;
  auto* direct3d = new Direct3D8();
  if (!direct3d->videoReady()) {
    direct3d->Release();
    return nullptr;
  }
  return direct3d;
}

// Video as the window layer starts it, so the GL library is the one its windows would load;
// the object holds a reference of its own besides the layer's, which its release gives back.
Direct3D8::Direct3D8() { ready = startVideo() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

Direct3D8::~Direct3D8() {
  // Gives back just the reference the constructor took; if video did not start, there is none to
  // return.
  if (ready) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Judges by colour depth alone: 15 and 16 bits have formats of their own, and anything else, such
// as 24 or 32 bits, is reported as X8R8G8B8.
D3DFORMAT displayFormatOf(unsigned sdlPixelFormat) {
  switch (SDL_BITSPERPIXEL(sdlPixelFormat)) {
    case 15: return D3DFMT_X1R5G5B5;
    case 16: return D3DFMT_R5G6B5;
    default: return D3DFMT_X8R8G8B8;
  }
}

HRESULT Direct3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (adapter != D3DADAPTER_DEFAULT || !mode)
    return failCall("GetAdapterDisplayMode", D3DERR_INVALIDCALL, "no such adapter or no result");
  SDL_DisplayMode desktop;
  int width = 0, height = 0;
  // SDL supplies the refresh rate and pixel format of its display 0, while the size comes from the
  // window layer. Both must succeed before the result is written, so a failed call leaves it
  // untouched.
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || !win32DesktopSize(width, height))
    return failCall("GetAdapterDisplayMode", D3DERR_NOTAVAILABLE, SDL_GetError());
  mode->Width = static_cast<UINT>(width);
  mode->Height = static_cast<UINT>(height);
  mode->RefreshRate = static_cast<UINT>(desktop.refresh_rate);
  mode->Format = displayFormatOf(desktop.format);
  return D3D_OK;
}

// The display format is left unnamed because the answer does not depend on it.
HRESULT Direct3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  if (adapter != D3DADAPTER_DEFAULT || deviceType != D3DDEVTYPE_HAL)
    return failCall("CheckDeviceFormat", D3DERR_INVALIDCALL, "no such adapter or device type");
  const bool textureKind = resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_CUBETEXTURE ||
                           resourceType == D3DRTYPE_SURFACE;
  // A format in the pixel format table is available for plain textures, cube maps and surfaces.
  // Asking for render-target or depth use gives D3DERR_NOTAVAILABLE whatever the format, and so do
  // other resource types, volumes among them.
  if (textureKind && !(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && findPixelFormat(checkFormat))
    return D3D_OK;
  return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* caps) {
  if (adapter != D3DADAPTER_DEFAULT || !caps)
    return failCall("GetDeviceCaps", D3DERR_INVALIDCALL, "no such adapter or no result");
  if (deviceType != D3DDEVTYPE_HAL)
    return failCall("GetDeviceCaps", D3DERR_NOTAVAILABLE, "only the HAL device exists");
  // The first query may create and destroy the hidden window; later ones copy the stored caps.
  const ProbedDevice* probe = probedDevice();
  if (!probe) return failCall("GetDeviceCaps", D3DERR_NOTAVAILABLE, SDL_GetError());
  *caps = probe->caps;
  return D3D_OK;
}

HRESULT Direct3D8::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat, BOOL,
                                              D3DMULTISAMPLE_TYPE type) {
  const char* call = "CheckDeviceMultiSampleType";
  // The enumeration goes from none at 0 straight to two samples at 2, so 1 names no type and is
  // refused by itself.
  if (adapter != D3DADAPTER_DEFAULT || type == 1 || type < D3DMULTISAMPLE_NONE || type > D3DMULTISAMPLE_16_SAMPLES)
    return failCall(call, D3DERR_INVALIDCALL, "no such adapter or multisample type");
  if (deviceType != D3DDEVTYPE_HAL) return failCall(call, D3DERR_INVALIDDEVICE, "only the HAL device exists");
  if (!isRenderTargetFormat(surfaceFormat) && !isDepthStencilFormat(surfaceFormat))
    return failCall(call, D3DERR_NOTAVAILABLE, "not a render-target or depth format");
  // No multisampling needs nothing from the driver, so this is answered without probing for a GL
  // context.
  if (type == D3DMULTISAMPLE_NONE) return D3D_OK;
  const ProbedDevice* probe = probedDevice();
  if (!probe) return failCall(call, D3DERR_NOTAVAILABLE, SDL_GetError());
  if (!multisampleTypeSupported(probe->gl, type)) return failCall(call, D3DERR_NOTAVAILABLE, "more samples than the GL driver has");
  return D3D_OK;
}

HRESULT Direct3D8::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                                IDirect3DDevice8** device) {
  if (!device || !parameters)
    return failCall("CreateDevice", D3DERR_INVALIDCALL, "no parameters or no result pointer");
  *device = nullptr;
  if (adapter != D3DADAPTER_DEFAULT) return failCall("CreateDevice", D3DERR_INVALIDCALL, "no such adapter");
  if (deviceType != D3DDEVTYPE_HAL)
    return failCall("CreateDevice", D3DERR_NOTAVAILABLE, "only the HAL device exists");
  // The result goes to a local pointer first; the caller's pointer was cleared above and stays
  // null if creation fails.
  Device* created = nullptr;
  const HRESULT result = Device::create(*this, focusWindow, behaviorFlags, *parameters, &created);
  if (FAILED(result)) return result;
  // The platform fills in what the caller left to it.
  *parameters = created->presentationParameters();
  *device = created;
  return D3D_OK;
}

// A GL context must be current, since the limits are read from it. The caps then combine those
// limits with fixed values that describe what this layer implements.
void readDeviceCaps(const GlCapabilities& gl, D3DCAPS8& caps) {
  // Starts from zero, so a capability not named below is reported as absent.
  caps = D3DCAPS8{};
  GLint maxTextureSize = 0, maxVertexUniforms = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &maxVertexUniforms);
  const bool anisotropic = gl.anisotropicFiltering;

  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES;  // dynamic textures lock in the default pool
  caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                 D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                 D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_HWTRANSFORMANDLIGHT |
                 D3DDEVCAPS_HWRASTERIZATION;
  caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                           D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
  // Anisotropy is announced here and in the filter caps from the same flag, so the two cannot
  // disagree.
  caps.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZBIAS |
                    (anisotropic ? D3DPRASTERCAPS_ANISOTROPY : 0);
  caps.ZCmpCaps = caps.AlphaCmpCaps = 0xff;  // all eight comparisons
  caps.SrcBlendCaps = caps.DestBlendCaps = 0x1fff;  // ZERO to BOTHINVSRCALPHA
  caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
  // The power-of-two and square-only flags are left out, which tells callers that texture sizes
  // are not bound to either.
  caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_CUBEMAP |
                     D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                           D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                           D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR |
                           (anisotropic ? D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC : 0);
  caps.CubeTextureFilterCaps = caps.TextureFilterCaps;
  caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                            D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_INDEPENDENTUV;
  caps.MaxTextureWidth = caps.MaxTextureHeight = static_cast<DWORD>(maxTextureSize);
  caps.MaxTextureRepeat = 8192;
  // The widest ratio is a texture of full width and one texel high.
  caps.MaxTextureAspectRatio = static_cast<DWORD>(maxTextureSize);
  caps.MaxAnisotropy = static_cast<DWORD>(gl.maxAnisotropy);
  caps.MaxVertexW = 1e10f;
  caps.GuardBandLeft = caps.GuardBandTop = -8192;
  caps.GuardBandRight = caps.GuardBandBottom = 8192;
  caps.FVFCaps = 8;  // texture coordinate sets
  caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                       D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                       D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT;
  // Matches the per-stage arrays of DeviceState; a larger number would promise stages that the
  // setters refuse.
  caps.MaxTextureBlendStages = StageCount;
  caps.MaxSimultaneousTextures = StageCount;
  caps.MaxPointSize = 1;
  caps.MaxPrimitiveCount = 0xfffff;
  caps.MaxVertexIndex = 0xffffff;
  // DeviceState has room for a single stream source, and SetStreamSource checks stream numbers
  // against this cap.
  caps.MaxStreams = 1;
  caps.MaxStreamStride = 255;
  caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
  // The constant array shares the vertex uniform space with a few other values.
  const int fitting = maxVertexUniforms / 4 - 16;
  // Four components make a register, and 16 registers are set aside. With 1024 components, 256 -
  // 16 = 240 are reported; with 4096, 1008 would fit and the array size of 256 caps it. The upper
  // bound matters because the constant setters use this cap as their range check on that array.
  // The result does not drop below 96, the least that vertex shader version 1.1 promises.
  caps.MaxVertexShaderConst = static_cast<DWORD>(fitting >= VertexConstantCount ? VertexConstantCount
                                                 : fitting > 96 ? fitting : 96);
  // A version set through d3d8ReportPixelShaderVersion takes the place of 1.4.
  caps.PixelShaderVersion = reportedPixelShaderVersion ? reportedPixelShaderVersion : D3DPS_VERSION(1, 4);
  caps.MaxPixelShaderValue = 8;
}
