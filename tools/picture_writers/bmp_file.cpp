// The shared BMP writer.
#include "bmp_file.h"

namespace {

// Assembles BMP files in memory from separately made parts: packed pixel rows, an optional grey
// palette, and the headers that join them. Multi-byte header fields go out lowest byte first,
// whatever the machine's own byte order. The caller must give the same width and depth to the row
// packer and the file builder, which does not compare them.
void putLe(Bytes& into, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) into.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 16 bytes. The 64-bit width
// keeps the product from overflowing.
uint32_t bmpRowBytes(int64_t width, int bits) { return static_cast<uint32_t>((width * bits + 31) / 32 * 4); }

Bytes packBmpRows(int width, int rows, int bits, const std::function<uint32_t(int x, int row)>& value) {
    const uint32_t stride = bmpRowBytes(width, bits);
    Bytes out(size_t(stride) * rows, 0);
    for (int row = 0; row < rows; ++row) {
        uint8_t* stored = &out[size_t(row) * stride];
        for (int x = 0; x < width; ++x) {
            const uint32_t v = value(x, row);
            if (bits <= 8) {
                const int bit = x * bits;
                // At 4 bits, pixel 0 shifts by 4 and pixel 1 by 0. The OR needs the zeroed buffer
                // and an index that fits its bits.
                stored[bit / 8] |= static_cast<uint8_t>(v << (8 - bits - bit % 8));
                continue;
            }
            uint8_t* pixel = stored + size_t(x) * bits / 8;
            pixel[0] = static_cast<uint8_t>(v);
            pixel[1] = static_cast<uint8_t>(v >> 8);
            pixel[2] = static_cast<uint8_t>(v >> 16);
            if (bits == 32) pixel[3] = static_cast<uint8_t>(v >> 24);
        }
    }
    return out;
}

Bytes greyBmpPalette(int entries) {
    Bytes palette;
    for (int i = 0; i < entries; ++i) {
        // With 16 entries, entry 5 becomes 85. A single entry is black, avoiding a division by
        // zero.
        const uint8_t level = static_cast<uint8_t>(entries > 1 ? i * 255 / (entries - 1) : 0);
        palette.insert(palette.end(), {level, level, level, 0});
    }
    return palette;
}

Bytes bmpFile(int32_t width, int32_t height, int bits, const Bytes& rows, const Bytes& palette,
              uint32_t coloursUsed) {
    // Pixels follow the palette directly: 256 entries put them at 1078.
    const uint32_t dataOffset = static_cast<uint32_t>(54 + palette.size());
    Bytes file{'B', 'M'};
    putLe(file, static_cast<uint32_t>(dataOffset + rows.size()), 4);
    putLe(file, 0, 4);
    putLe(file, dataOffset, 4);
    putLe(file, 40, 4);
    putLe(file, static_cast<uint32_t>(width), 4);
    putLe(file, static_cast<uint32_t>(height), 4);
    putLe(file, 1, 2);
    putLe(file, static_cast<uint32_t>(bits), 2);
    putLe(file, 0, 4);  // no compression
    putLe(file, static_cast<uint32_t>(rows.size()), 4);
    putLe(file, 2835, 4);  // 72 dots per inch
    putLe(file, 2835, 4);
    putLe(file, coloursUsed, 4);
    putLe(file, 0, 4);
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}
