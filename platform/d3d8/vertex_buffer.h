// A vertex buffer: one GL buffer with a copy of its bytes in memory, handed over when a lock
// ends. Where the context maps buffers, a discarding lock writes straight into fresh GL storage
// instead, so rewriting a buffer every frame costs no second copy, and a lock that promises not
// to overwrite writes into the GL storage in place; the memory copy is fetched back only when a
// later lock keeps the contents.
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
  // Copies GL's contents into `bytes` (the buffer bound); false when GL cannot give them.
  bool fetchBytes();

  std::vector<BYTE> bytes;
  DWORD usage;
  DWORD fvf;
  D3DPOOL pool;
  GLuint buffer = 0;
  bool locked = false;
  bool mapped = false;       // the current lock writes into GL's storage
  bool bytesStale = false;   // GL holds newer contents than `bytes`
  UINT lockOffset = 0;
  UINT lockSize = 0;
  DWORD lockFlags = 0;
};
