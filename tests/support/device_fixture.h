// A window and a windowed device for the device tests, with helpers to draw from memory and
// read the presented picture back.
#pragma once

#include <d3d8.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class DeviceFixture {
 public:
  static constexpr UINT width = 64;
  static constexpr UINT height = 48;

  // A window of the back buffer's client size and a device on it; ok() tells whether both exist.
  explicit DeviceFixture(D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8, bool depthBuffer = true,
                         UINT pictureWidth = width, UINT pictureHeight = height);
  ~DeviceFixture();
  DeviceFixture(const DeviceFixture&) = delete;
  DeviceFixture& operator=(const DeviceFixture&) = delete;

  bool ok() const { return device != nullptr; }
  IDirect3DDevice8* operator->() const { return device; }

  // Fills a new vertex buffer with the bytes, makes it stream 0 and draws it.
  HRESULT draw(D3DPRIMITIVETYPE type, UINT primitives, const void* vertices, UINT bytes, UINT stride,
               DWORD fvf);
  // Presents and returns the front buffer's picture of the window, as A8R8G8B8 values, rows
  // top first; empty when a call failed.
  std::vector<uint32_t> presentAndRead();
  // Writes the picture as a PNG under /tmp for looking at.
  static void writePng(const std::string& name, const std::vector<uint32_t>& picture,
                       UINT pictureWidth = width, UINT pictureHeight = height);

  UINT pictureWidth;
  UINT pictureHeight;
  HWND window = nullptr;
  IDirect3D8* direct3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  D3DPRESENT_PARAMETERS parameters = {};
};

// Orthographic screen space for drawing: x from 0 to width to the right, y from 0 to height
// downward, z from 0 to 1, as the device's own pixel rows run.
void setScreenSpace(IDirect3DDevice8* device);

// A test window of the given client size (the class is registered once).
HWND createTestWindow(int clientWidth, int clientHeight);

// Vertex with position and one 2D texture coordinate (D3DFVF_XYZ | D3DFVF_TEX1).
struct TexturedVertex {
  float x, y, z, u, v;
};
// Vertex with position and a colour (D3DFVF_XYZ | D3DFVF_DIFFUSE).
struct ColoredVertex {
  float x, y, z;
  D3DCOLOR color;
};
