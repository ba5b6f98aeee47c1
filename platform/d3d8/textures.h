// Textures and cube textures: every mip level kept in memory as the platform lays it out (rows
// top first, no padding), handed to one GL texture when a lock ends.
#pragma once

#include <d3d8.h>
#include <epoxy/gl.h>

#include <vector>

#include "com_object.h"
#include "pixel_formats.h"

class TextureStorage {
 public:
  // faces: 1 for a texture, 6 for a cube texture; levels 0 means the full chain.
  HRESULT create(Device& device, const char* call, UINT width, UINT height, UINT levels,
                 DWORD usage, D3DFORMAT format, D3DPOOL pool, int faces);
  void destroy(Device& device);

  HRESULT lock(int face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT unlock(Device& device, int face, UINT level);
  HRESULT describe(UINT level, D3DSURFACE_DESC* desc) const;
  // UpdateTexture's copy from a system-memory texture into this default-pool one.
  HRESULT update(Device& device, const TextureStorage& source);

  DWORD levelCount() const { return levels; }
  GLenum target() const { return faceCount == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }
  GLuint name() const { return texture; }

 private:
  struct Level {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> texels;
    bool locked = false;
    bool readOnly = false;
  };
  Level* find(int face, UINT level);
  // False when the driver had no memory for it.
  bool upload(const Device& device, int face, UINT level);

  const PixelFormat* format = nullptr;
  DWORD usage = 0;
  D3DPOOL pool = D3DPOOL_DEFAULT;
  DWORD levels = 0;
  int faceCount = 1;
  std::vector<Level> images;  // face-major
  GLuint texture = 0;
};

class Texture final : public DeviceChild<IDirect3DTexture8> {
 public:
  explicit Texture(Device& owner) : DeviceChild(owner) {}
  ~Texture() override;
  TextureStorage storage;

  D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD STDMETHODCALLTYPE GetLevelCount() override { return storage.levelCount(); }
  HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                     DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect(UINT level) override;
};

class CubeTexture final : public DeviceChild<IDirect3DCubeTexture8> {
 public:
  explicit CubeTexture(Device& owner) : DeviceChild(owner) {}
  ~CubeTexture() override;
  TextureStorage storage;

  D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  DWORD STDMETHODCALLTYPE GetLevelCount() override { return storage.levelCount(); }
  HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                                     const RECT* rect, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
};

// The storage behind a texture of this layer, or null for anything else.
TextureStorage* textureStorageOf(IDirect3DBaseTexture8* texture);
