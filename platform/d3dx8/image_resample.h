// Size changes and mip levels of red-green-blue-alpha pictures, and the colour key.
#pragma once

#include <cstddef>
#include <cstdint>

// Each target pixel is the area-weighted mean of the source pixels it covers, so halving a side
// averages 2 x 2 blocks and odd sizes weigh their shared pixels by the part each target covers.
void resampleBox(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                 uint8_t* target, uint32_t targetWidth, uint32_t targetHeight);

// Each target pixel takes the source pixel under its centre.
void resamplePoint(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                   uint8_t* target, uint32_t targetWidth, uint32_t targetHeight);

// Pixels equal to the key (compared as 0xAARRGGBB) become transparent black.
void applyColourKey(uint8_t* pixels, uint64_t pixelCount, uint32_t key);

inline uint32_t nextMipSize(uint32_t size) { return size > 1 ? size / 2 : 1; }

// Levels from the given size down to 1 x 1.
uint32_t fullMipChainLength(uint32_t width, uint32_t height);
