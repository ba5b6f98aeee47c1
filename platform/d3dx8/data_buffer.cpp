// The library's byte buffer: a reference-counted block that frees itself on the last Release.
#include <d3dx8.h>

#include <new>
#include <vector>

namespace {

// Holds the bytes in a vector and counts references by hand: D3DXCreateBuffer hands the object out
// with one reference already taken for the caller, and the Release that brings the count to zero
// deletes it together with the memory GetBufferPointer returned.
class DataBuffer final : public ID3DXBuffer {
 public:
  explicit DataBuffer(DWORD size) : bytes_(size, 0) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG remaining = --references_;
    if (remaining == 0) delete this;
    return remaining;
  }
  LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return bytes_.data(); }
  DWORD STDMETHODCALLTYPE GetBufferSize() override { return DWORD(bytes_.size()); }

 private:
  // Private, so outside code cannot delete the object past its reference count.
  ~DataBuffer() = default;

  std::vector<BYTE> bytes_;
  ULONG references_ = 1;
};

}  // namespace

HRESULT WINAPI D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer) {
  if (ppBuffer == nullptr) return D3DERR_INVALIDCALL;
  *ppBuffer = nullptr;
  // A bad_alloc from the object or from its vector becomes a result code here, with *ppBuffer
  // still null.
  try {
    *ppBuffer = new DataBuffer(NumBytes);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}
