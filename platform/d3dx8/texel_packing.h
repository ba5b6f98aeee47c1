// Writing red-green-blue-alpha pixels into the byte layout of a texture format.
#pragma once

#include <d3d8.h>

#include <cstdint>

// The formats the loader fills; 0 for any other.
UINT texelBytes(D3DFORMAT format);

// One row of width pixels, little-endian as the format stores them: R8G8B8 as blue, green,
// red; X8R8G8B8 and A8R8G8B8 as blue, green, red, alpha (0xFF for X); R5G6B5 as a 16-bit word.
void packRow(const uint8_t* rgba, UINT width, D3DFORMAT format, uint8_t* target);
