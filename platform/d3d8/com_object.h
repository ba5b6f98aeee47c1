// The tiny base of every object the layer hands out: a reference count, QueryInterface for
// IUnknown and the object's own interface, and for device children the owning device.
#pragma once

#include <d3d8.h>

#include <cstring>

template <class Interface>
class ComObject : public Interface {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    // The program never asks for another interface; answering with this object is all the
    // platform promises for IUnknown and the interface itself.
    if (!object) return E_POINTER;
    *object = static_cast<Interface*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG references = 1;
};

class Device;

// A resource keeps its device alive, so releasing the two in either order never leaves a
// resource pointing at a destroyed device or its GL context.
template <class Interface>
class DeviceChild : public ComObject<Interface> {
 public:
  explicit DeviceChild(Device& owner);
  ~DeviceChild() override;

  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice8** device) override;

 protected:
  Device& device;
};
