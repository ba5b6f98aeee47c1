// What a texture of our device holds, read from GL: default-pool textures cannot be locked,
// here as on the platform, so tests look at their texels this way.
#pragma once

#include <d3d8.h>

#include <cstdint>
#include <vector>

// The texels of one level (of one cube face) in the format's own byte layout, rows top first,
// without padding; empty for a texture not of our device or a level it does not have.
std::vector<uint8_t> heldTexels(IDirect3DBaseTexture8* texture, UINT level,
                                D3DCUBEMAP_FACES face = D3DCUBEMAP_FACE_POSITIVE_X);
