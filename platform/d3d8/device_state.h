// All state a device holds between draws, as plain values. Setters compare, store and mark a
// dirty group; the draw reads the groups that changed and hands them to GL.
#pragma once

#include <d3d8.h>

class TextureStorage;

constexpr int StageCount = 8;
constexpr int RenderStateCount = 256;
constexpr int StageStateCount = 32;
constexpr int VertexConstantCount = 256;
constexpr int PixelConstantCount = 8;

// State groups a change marks for the next draw. Uniform values are not marked: each program
// compares the state's version counters with the ones it last received.
enum DirtyGroup : unsigned {
  DirtyProgram = 1u << 0,      // anything that picks the GLSL program
  DirtyVertexInput = 1u << 1,  // stream source, vertex format or declaration
  DirtyRaster = 1u << 2,       // viewport, depth, blend, cull, fill, bias, colour mask
  DirtySamplers = 1u << 3,
  DirtyTextures = 1u << 4,
  DirtyAll = 0x1fu,
};

struct DeviceState {
  DWORD renderStates[RenderStateCount];
  DWORD stageStates[StageCount][StageStateCount];
  D3DMATRIX world;
  D3DMATRIX view;
  D3DMATRIX projection;
  D3DMATERIAL8 material;
  D3DVIEWPORT8 viewport;
  IDirect3DBaseTexture8* textures[StageCount];  // each holds a reference
  // Their storage, found when each was set: draws read it for every stage.
  const TextureStorage* textureStorages[StageCount];
  IDirect3DVertexBuffer8* streamSource;         // holds a reference
  UINT streamStride;
  DWORD vertexShader;  // a created shader's handle (odd) or a vertex format code (even)
  DWORD pixelShader;   // 0 = fixed function
  float vertexConstants[VertexConstantCount][4];
  float pixelConstants[PixelConstantCount][4];
  // Bumped on every change, so a program knows whether its uploaded copy is current.
  unsigned vertexConstantsVersion;
  unsigned pixelConstantsVersion;
  unsigned fixedUniformsVersion;
  unsigned dirty;
};

// The documented initial values; the depth test is on when the device has a depth buffer.
void resetDeviceState(DeviceState& state, bool hasDepthBuffer, UINT width, UINT height);
