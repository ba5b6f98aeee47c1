// Red-green-blue-alpha pixels into the byte layouts of the texture formats the loader fills.
#include "texel_packing.h"

namespace {

// Rounds an 8-bit channel to the nearest value with the given number of bits.
uint32_t narrow(uint8_t value, uint32_t bits) {
  const uint32_t top = (1u << bits) - 1;
  return (value * top + 127) / 255;
}

}  // namespace

UINT texelBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return 4;
    case D3DFMT_R5G6B5:
      return 2;
    default:
      return 0;
  }
}

void packRow(const uint8_t* rgba, UINT width, D3DFORMAT format, uint8_t* target) {
  for (UINT x = 0; x < width; ++x, rgba += 4) {
    switch (format) {
      case D3DFMT_R8G8B8:
        *target++ = rgba[2];
        *target++ = rgba[1];
        *target++ = rgba[0];
        break;
      case D3DFMT_A8R8G8B8:
      case D3DFMT_X8R8G8B8:
        *target++ = rgba[2];
        *target++ = rgba[1];
        *target++ = rgba[0];
        *target++ = format == D3DFMT_A8R8G8B8 ? rgba[3] : 0xFF;
        break;
      case D3DFMT_R5G6B5: {
        const uint32_t word = narrow(rgba[0], 5) << 11 | narrow(rgba[1], 6) << 5 | narrow(rgba[2], 5);
        *target++ = uint8_t(word);
        *target++ = uint8_t(word >> 8);
        break;
      }
      default:
        return;
    }
  }
}
