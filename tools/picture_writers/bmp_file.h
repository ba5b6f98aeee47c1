// Uncompressed BMP files as the tests, the fuzz seeds and the data generator write them: the
// headers, palettes, and rows packed at any of the depths the readers take.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Bytes of one stored row, padded to a multiple of 4.
uint32_t bmpRowBytes(int64_t width, int bits);

// `rows` stored rows of `bits` per pixel, in file order. value(x, row) gives a palette index
// for 1, 4 and 8 bits (leftmost pixel in the high bits), a colour 0xAARRGGBB for 24 and 32
// (alpha written only at 32).
Bytes packBmpRows(int width, int rows, int bits, const std::function<uint32_t(int x, int row)>& value);

// `entries` grey levels from black to white, 4 bytes an entry.
Bytes greyBmpPalette(int entries);

// The 54 header bytes, then `palette` (4 bytes an entry) and `rows` as given, so broken files
// are as easy to write as good ones. `height` goes into the header as given (negative: top
// row first); the image-size field holds the size of `rows`.
Bytes bmpFile(int32_t width, int32_t height, int bits, const Bytes& rows, const Bytes& palette = {},
              uint32_t coloursUsed = 0);
