// The Direct3D object: the one adapter (SDL's first display), its display mode, the formats
// the layer accepts, the device capabilities and device creation.
#pragma once

#include <d3d8.h>

#include "com_object.h"
#include "gl_capabilities.h"

class Direct3D8 final : public ComObject<IDirect3D8> {
 public:
  Direct3D8();
  ~Direct3D8() override;
  bool videoReady() const { return ready; }

  UINT STDMETHODCALLTYPE GetAdapterCount() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
  HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType,
                                              D3DFORMAT adapterFormat, DWORD usage,
                                              D3DRESOURCETYPE resourceType,
                                              D3DFORMAT checkFormat) override;
  // D3D_OK where a device of this format can have the type; the device's creation gives the
  // same answer.
  HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType,
                                                       D3DFORMAT surfaceFormat, BOOL windowed,
                                                       D3DMULTISAMPLE_TYPE type) override;
  HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType,
                                          D3DCAPS8* caps) override;
  HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                         DWORD behaviorFlags,
                                         D3DPRESENT_PARAMETERS* parameters,
                                         IDirect3DDevice8** device) override;

 private:
  bool ready = false;
};

// The platform's format of an SDL pixel format of the display.
D3DFORMAT displayFormatOf(unsigned sdlPixelFormat);
// Whether a device on a context with these GL capabilities can have this many samples.
bool multisampleTypeSupported(const GlCapabilities& gl, D3DMULTISAMPLE_TYPE type);
// The formats a device's back buffer and depth buffer may have.
bool isRenderTargetFormat(D3DFORMAT format);
bool isDepthStencilFormat(D3DFORMAT format);
// Capabilities of a device on a context with these GL capabilities.
void readDeviceCaps(const GlCapabilities& gl, D3DCAPS8& caps);
