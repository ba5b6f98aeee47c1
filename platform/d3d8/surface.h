// An image surface: pixels in system memory, the target of a front-buffer copy.
#pragma once

#include <d3d8.h>

#include <vector>

#include "com_object.h"
#include "pixel_formats.h"

class Surface final : public DeviceChild<IDirect3DSurface8> {
 public:
  Surface(Device& owner, UINT width, UINT height, const PixelFormat& format);

  HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect() override;

  UINT width;
  UINT height;
  const PixelFormat& format;
  std::vector<BYTE> pixels;  // rows top first, width × bytes per pixel each
  bool locked = false;
};
