// Image surfaces.
#include "surface.h"

#include "call_log.h"
#include "device.h"

// Keeps an image as rows of pixels with no padding and lends out pointers into them. The pixels
// start as zeros, and the width is widened to size_t first so that the byte count is not cut to 32
// bits. LockRect and UnlockRect must alternate: the first marks the surface as locked, the second
// only clears that mark, because writes already land in the pixels.
Surface::Surface(Device& owner, UINT surfaceWidth, UINT surfaceHeight, const PixelFormat& surfaceFormat)
    : DeviceChild(owner),
      width(surfaceWidth),
      height(surfaceHeight),
      format(surfaceFormat),
      pixels(static_cast<size_t>(surfaceWidth) * surfaceHeight * surfaceFormat.bytesPerPixel, 0) {}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return failCall("GetDesc", D3DERR_INVALIDCALL, "no result pointer");
  desc->Format = format.format;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = 0;
  desc->Pool = D3DPOOL_SYSTEMMEM;
  desc->Size = static_cast<UINT>(pixels.size());
  desc->MultiSampleType = D3DMULTISAMPLE_NONE;
  desc->Width = width;
  desc->Height = height;
  return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* result, const RECT* rect, DWORD) {
  if (!result) return failCall("LockRect", D3DERR_INVALIDCALL, "no result pointer");
  if (locked) return failCall("LockRect", D3DERR_INVALIDCALL, "surface is already locked");
  const UINT pitch = width * format.bytesPerPixel;
  size_t offset = 0;
  if (rect) {
    // The sign checks on left and top, with right and bottom beyond them, keep the casts to UINT
    // from turning a negative edge into a huge one.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        static_cast<UINT>(rect->right) > width || static_cast<UINT>(rect->bottom) > height)
      return failCall("LockRect", D3DERR_INVALIDCALL, "rectangle outside the surface");
    // At 100 pixels wide and 4 bytes each the pitch is 400, so left 10, top 2 starts at byte 2 *
    // 400 + 10 * 4 = 840.
    offset = static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * format.bytesPerPixel;
  }
  locked = true;
  result->Pitch = static_cast<INT>(pitch);
  result->pBits = pixels.data() + offset;
  return D3D_OK;
}

HRESULT Surface::UnlockRect() {
  if (!locked) return failCall("UnlockRect", D3DERR_INVALIDCALL, "surface is not locked");
  locked = false;
  return D3D_OK;
}
