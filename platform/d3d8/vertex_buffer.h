// A vertex buffer: the bytes in memory, handed to one GL buffer when a lock ends. A discarding
// lock orphans the GL storage, so rewriting a buffer every frame never waits on earlier draws.
#pragma once

#include <d3d8.h>
#include <epoxy/gl.h>

#include <vector>

#include "com_object.h"

class VertexBuffer final : public DeviceChild<IDirect3DVertexBuffer8> {
 public:
  VertexBuffer(Device& owner, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ~VertexBuffer() override;

  D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT STDMETHODCALLTYPE Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Unlock() override;
  HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

  GLuint name() const { return buffer; }

 private:
  std::vector<BYTE> bytes;
  DWORD usage;
  DWORD fvf;
  D3DPOOL pool;
  GLuint buffer = 0;
  bool locked = false;
  UINT lockOffset = 0;
  UINT lockSize = 0;
  DWORD lockFlags = 0;
};
