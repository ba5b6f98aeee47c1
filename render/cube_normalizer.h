// The normalization cube map: each texel holds the unit vector pointing at it, packed into
// a colour, so the pixel programs can renormalise interpolated directions by a lookup.
#pragma once

#include <cstdint>

#include <d3d8.h>

class CubeNormalizer {
public:
    CubeNormalizer() = default;
    CubeNormalizer(const CubeNormalizer&) = delete;
    CubeNormalizer& operator=(const CubeNormalizer&) = delete;
    virtual ~CubeNormalizer();

    // Builds the map with edge `size` (2 to 512) and replaces the previous one.
    bool build(int size);

    IDirect3DCubeTexture8* texture = nullptr;
};

// The in-memory cube-map file (a 128-byte DDS header and six faces, each size x size
// texels of blue, green, red, rows top to bottom, in the order +X, -X, +Y, -Y, +Z, -Z),
// or null when memory runs out. outSize receives 128 + 18 * size * size. Free with delete[].
uint8_t* buildCubeNormalizerFile(int size, uint32_t& outSize);
