// The device tests' window, device and read-back helpers.
#include "device_fixture.h"

#include <SDL.h>

// The writer's code is private to this file (the program has its own copy for its pictures)
// and is built as it is, without our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

#include "win32_hooks.h"

namespace {

// Adds no behaviour of its own: each message gets the platform's default handling.
LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND createTestWindow(int clientWidth, int clientHeight) {
  // The flag outlives the call because a class name can be registered only once in a process. A
  // failed registration leaves it false, so the next call tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = testWindowProc;
    windowClass.lpszClassName = "d3d8 test";
    registered = RegisterClassExA(&windowClass) != 0;
  }
  // AdjustWindowRect grows the wanted client rectangle by borders and title bar and may move its
  // left and top below zero. The outer size is therefore right - left and bottom - top, not right
  // and bottom alone.
  RECT outer = {0, 0, clientWidth, clientHeight};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowExA(0, "d3d8 test", "d3d8 test", WS_OVERLAPPEDWINDOW, 40, 30,
                         outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                         nullptr, nullptr);
}

DeviceFixture::DeviceFixture(D3DFORMAT backBufferFormat, bool depthBuffer, UINT pictureWidth,
                             UINT pictureHeight)
    : pictureWidth(pictureWidth), pictureHeight(pictureHeight) {
  window = createTestWindow(pictureWidth, pictureHeight);
  direct3d = Direct3DCreate8(D3D_SDK_VERSION);
  // An early return leaves device null, which is what ok() reports, and the destructor releases
  // only what was made.
  if (!window || !direct3d) return;
  parameters.BackBufferWidth = pictureWidth;
  parameters.BackBufferHeight = pictureHeight;
  parameters.BackBufferFormat = backBufferFormat;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.Windowed = TRUE;
  parameters.EnableAutoDepthStencil = depthBuffer;
  // The format counts only while EnableAutoDepthStencil is true, so it can be set for both cases.
  parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
  if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device)))
    device = nullptr;
}

DeviceFixture::~DeviceFixture() {
  // The device goes before the Direct3D object that made it, and the window goes last because the
  // device presents into it.
  if (device) device->Release();
  if (direct3d) direct3d->Release();
  if (window) DestroyWindow(window);
}

// Copies the vertices into a buffer that lives for this one call. bytes is the whole size and
// stride that of one vertex: two separate triangles of TexturedVertex are 6 x 20 = 120 bytes with
// stride 20. It begins and ends no scene; that stays with the caller.
HRESULT DeviceFixture::draw(D3DPRIMITIVETYPE type, UINT primitives, const void* vertices,
                            UINT bytes, UINT stride, DWORD fvf) {
  IDirect3DVertexBuffer8* buffer = nullptr;
  HRESULT result = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_DEFAULT, &buffer);
  if (FAILED(result)) return result;
  BYTE* data = nullptr;
  // Offset 0 with size 0 locks the whole buffer.
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, vertices, bytes);
  buffer->Unlock();
  device->SetStreamSource(0, buffer, stride);
  // In Direct3D 8 this call takes either a shader handle or a vertex format code; a format code
  // selects the fixed-function pipeline.
  device->SetVertexShader(fvf);
  result = device->DrawPrimitive(type, 0, primitives);
  // Unbinding drops the device's own reference, so the Release below can free the buffer and no
  // later draw finds it on stream 0.
  device->SetStreamSource(0, nullptr, 0);
  buffer->Release();
  return result;
}

std::vector<uint32_t> DeviceFixture::presentAndRead() {
  if (FAILED(device->Present(nullptr, nullptr, nullptr, nullptr))) return {};
  D3DDISPLAYMODE mode;
  device->GetDisplayMode(&mode);
  IDirect3DSurface8* surface = nullptr;
  // GetFrontBuffer delivers the whole screen as A8R8G8B8, so the surface takes the display's size
  // and the window's part is cut out afterwards.
  if (FAILED(device->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface))) return {};
  // Stays empty when either call below fails; the surface is released in both cases.
  std::vector<uint32_t> picture;
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(device->GetFrontBuffer(surface)) &&
      SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    int left = 0, top = 0;
    SDL_GetWindowPosition(win32SdlWindow(window), &left, &top);
    picture.resize(pictureWidth * pictureHeight);
    // Rows are copied one at a time because Pitch may be wider than the picture. With the window
    // at (40, 30), row 2 starts 32 * Pitch + 160 bytes into the screen and lands at element 2 * 64
    // = 128 of a 64 wide picture.
    for (UINT row = 0; row < pictureHeight; ++row)
      std::memcpy(&picture[row * pictureWidth],
                  static_cast<BYTE*>(locked.pBits) + (top + row) * locked.Pitch + left * 4,
                  pictureWidth * 4);
    surface->UnlockRect();
  }
  surface->Release();
  return picture;
}

void DeviceFixture::writePng(const std::string& name, const std::vector<uint32_t>& picture,
                             UINT pictureWidth, UINT pictureHeight) {
  std::vector<BYTE> rgba(picture.size() * 4);
  for (size_t i = 0; i < picture.size(); ++i) {
    // A value holds alpha, red, green and blue from the top byte down, while the PNG writer wants
    // red first: 0xFF3366CC becomes the bytes 33 66 CC.
    rgba[i * 4 + 0] = static_cast<BYTE>(picture[i] >> 16);
    rgba[i * 4 + 1] = static_cast<BYTE>(picture[i] >> 8);
    rgba[i * 4 + 2] = static_cast<BYTE>(picture[i]);
    // Alpha is forced opaque, so the saved picture shows its colours whatever the alpha byte held.
    rgba[i * 4 + 3] = 255;
  }
  const std::string path = "/tmp/d3d8_tests_" + name + ".png";
  stbi_write_png(path.c_str(), pictureWidth, pictureHeight, 4, rgba.data(), pictureWidth * 4);
}

void setScreenSpace(IDirect3DDevice8* device) {
  // Maps x 0..width to -1..1 and y 0..height to 1..-1, z unchanged.
  D3DMATRIX projection = {};
  // Uses the fixture's default 64 x 48, not a fixture's own picture size. Row vectors put the
  // offsets in row 4: x = 48 gives 48 * 2 / 64 - 1 = 0.5, and y = 12 gives 12 * -2 / 48 + 1 = 0.5.
  projection._11 = 2.0f / DeviceFixture::width;
  projection._22 = -2.0f / DeviceFixture::height;
  projection._33 = 1;
  projection._41 = -1;
  projection._42 = 1;
  projection._44 = 1;
  D3DMATRIX identity = {};
  identity._11 = identity._22 = identity._33 = identity._44 = 1;
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetTransform(D3DTS_VIEW, &identity);
  device->SetTransform(D3DTS_WORLD, &identity);
  // With lighting off the vertex colours are used as they are, and the vertices need no normals.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // The negative y scale mirrors the winding, so culling is off and triangles show in either
  // order.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}
