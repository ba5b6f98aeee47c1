// Small picture files built in memory for the loader tests, from red-green-blue-alpha pixels
// listed top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bmp_file.h"  // the BMP and JPEG writers the tools share
#include "jpeg_file.h"

struct TestPicture {
  uint32_t width;
  uint32_t height;
  Bytes rgba;  // top row first
};

// A picture whose every pixel differs from its neighbours, with varying alpha.
TestPicture patternPicture(uint32_t width, uint32_t height);

Bytes bmpFile(const TestPicture& picture, int bits, bool topDown);
// 1-, 4- or 8-bit BMP whose palette lists the given colours (0xRRGGBB) and whose pixels are
// indices, top row first.
Bytes bmpPaletteFile(uint32_t width, uint32_t height, int bits, const std::vector<uint32_t>& paletteRgb,
                     const Bytes& indices, uint32_t coloursUsedField);
Bytes tgaFile(const TestPicture& picture, int depth, bool topToBottom, bool runLength);
Bytes ddsFile(uint32_t width, uint32_t height, int bits, bool alpha,
              const std::vector<TestPicture>& faces);
Bytes jpegFile(const TestPicture& picture, bool grey);

void putU16(Bytes& bytes, size_t offset, uint32_t value);
void putU32(Bytes& bytes, size_t offset, uint32_t value);
