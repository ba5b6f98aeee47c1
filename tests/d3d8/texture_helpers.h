// Small textures for the drawing tests, filled from texel bytes in the platform's layout.
#pragma once

#include <d3d8.h>

#include <cstring>
#include <vector>

// A one-level texture whose rows are `rowBytes` long, top row first.
inline IDirect3DTexture8* makeTexture(IDirect3DDevice8* device, UINT width, UINT height,
                                      D3DFORMAT format, const void* texels, UINT rowBytes) {
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture))) return nullptr;
  D3DLOCKED_RECT locked;
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
    texture->Release();
    return nullptr;
  }
  for (UINT row = 0; row < height; ++row)
    std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch,
                static_cast<const BYTE*>(texels) + row * rowBytes, rowBytes);
  texture->UnlockRect(0);
  return texture;
}

// Stage 0 shows its texture as it is, point-sampled.
inline void showTextureOnStage0(IDirect3DDevice8* device, IDirect3DBaseTexture8* texture) {
  device->SetTexture(0, texture);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
}
