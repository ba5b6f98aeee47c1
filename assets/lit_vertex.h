// LitVertex: the vertex of the lit mesh as the vertex shaders read it.
#pragma once

#include <cstddef>

#include <d3d8.h>

#include "core/vec3.h"

struct LitVertex {
    Vec3 position;        // v0
    Vec3 normal;          // v1
    float u;              // v2.x, mapping channel 1
    float v;              // v2.y, 1 - the file's v
    Vec3 tangent;         // v3
    Vec3 binormal;        // v4
    float lightRegister0;  // v5.x: constant register of the pass's (first) light, plus 0.1
    float lightRegister1;  // v5.y: the second light's in two-light passes, else 0
};

// Four texture-coordinate sets of 2, 3, 3 and 1 floats describe only 60 bytes; the buffers
// are always bound with the full 64-byte stride.
constexpr DWORD litVertexFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX4 | D3DFVF_TEXCOORDSIZE2(0) |
                               D3DFVF_TEXCOORDSIZE3(1) | D3DFVF_TEXCOORDSIZE3(2) |
                               D3DFVF_TEXCOORDSIZE1(3);
constexpr UINT litVertexStride = sizeof(LitVertex);

static_assert(litVertexFvf == 0xD40412);
static_assert(sizeof(LitVertex) == 64);
static_assert(offsetof(LitVertex, normal) == 12);
static_assert(offsetof(LitVertex, u) == 24);
static_assert(offsetof(LitVertex, v) == 28);
static_assert(offsetof(LitVertex, tangent) == 32);
static_assert(offsetof(LitVertex, binormal) == 44);
static_assert(offsetof(LitVertex, lightRegister0) == 56);
static_assert(offsetof(LitVertex, lightRegister1) == 60);
