// Creation of textures, cube textures, vertex buffers and image surfaces.
#include "call_log.h"
#include "device.h"
#include "fixed_function.h"
#include "surface.h"
#include "textures.h"
#include "vertex_buffer.h"

// The result pointer is cleared before any work, so a caller that ignores the return code finds
// null rather than a stale pointer.
HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture8** result) {
  if (!result) return failCall("CreateTexture", D3DERR_INVALIDCALL, "no result pointer");
  *result = nullptr;
  auto* texture = new Texture(*this);
  // Size, level, usage, format and pool are judged by the storage, which reports under the name
  // passed in. The final 1 is the face count; a cube texture passes 6.
  const HRESULT made = texture->storage.create(*this, "CreateTexture", width, height, levels, usage,
                                               format, pool, 1);
  // The object already exists when its storage fails, so it is released here and the storage's own
  // error code is returned.
  if (FAILED(made)) {
    texture->Release();
    return made;
  }
  *result = texture;
  return D3D_OK;
}

HRESULT Device::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DCubeTexture8** result) {
  if (!result) return failCall("CreateCubeTexture", D3DERR_INVALIDCALL, "no result pointer");
  *result = nullptr;
  auto* texture = new CubeTexture(*this);
  // Cube faces are square, so the edge length serves as both width and height.
  const HRESULT made = texture->storage.create(*this, "CreateCubeTexture", edgeLength, edgeLength,
                                               levels, usage, format, pool, 6);
  if (FAILED(made)) {
    texture->Release();
    return made;
  }
  *result = texture;
  return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer8** result) {
  if (!result) return failCall("CreateVertexBuffer", D3DERR_INVALIDCALL, "no result pointer");
  *result = nullptr;
  // The pools run from default through managed to system memory; a higher value, such as scratch,
  // is refused.
  if (length == 0 || pool > D3DPOOL_SYSTEMMEM)
    return failCall("CreateVertexBuffer", D3DERR_INVALIDCALL, "empty buffer or unknown pool");
  // A buffer named by a vertex format must hold at least one vertex of it.
  FvfLayout layout;
  // A position with a diffuse colour takes 12 + 4 = 16 bytes, so a length of 12 is refused. The
  // test is skipped for format 0 and for formats describeFvf does not accept, and the length need
  // not be a multiple of the stride.
  if (fvf != 0 && describeFvf(fvf, layout) && length < layout.stride)
    return failCall("CreateVertexBuffer", D3DERR_INVALIDCALL, "shorter than one vertex of its format");
  *result = new VertexBuffer(*this, length, usage, fvf, pool);
  return D3D_OK;
}

HRESULT Device::CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                   IDirect3DSurface8** result) {
  if (!result) return failCall("CreateImageSurface", D3DERR_INVALIDCALL, "no result pointer");
  *result = nullptr;
  const PixelFormat* pixelFormat = findPixelFormat(format);
  // Each side may run from 1 to 16384, and the format must be in the pixel format table.
  if (!pixelFormat || width == 0 || height == 0 || width > 16384 || height > 16384)
    return failCall("CreateImageSurface", D3DERR_INVALIDCALL, "format not supported or size out of range");
  *result = new Surface(*this, width, height, *pixelFormat);
  return D3D_OK;
}

// Both kinds of texture are reduced to their storage, so one path serves them all. Null pointers
// are sorted out before the lookup, and a texture cannot be its own source; the destination's
// update decides the rest.
HRESULT Device::UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* destination) {
  const TextureStorage* from = source ? textureStorageOf(source) : nullptr;
  TextureStorage* to = destination ? textureStorageOf(destination) : nullptr;
  if (!from || !to || from == to)
    return failCall("UpdateTexture", D3DERR_INVALIDCALL, "missing or not this layer's textures");
  return to->update(*this, *from);
}
