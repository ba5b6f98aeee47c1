// BMP reader: uncompressed bottom-up files of 1, 4, 8, 24 and 32 bits per pixel.
#include <cstring>
#include <new>

#include "assets/image.h"
#include "assets/input_file.h"

namespace {

// Rows of a BMP file are padded to a multiple of 4 bytes.
int64_t paddedRowBytes(int64_t width, int bits) { return ((width * bits + 7) / 8 + 3) & ~int64_t(3); }

// The whole pixel block, or null when the file does not hold it (checked before allocating).
uint8_t* readRowBlock(InputFile& input, int64_t rowBytes, int64_t height) {
    // Dividing what is left of the file by the row size avoids multiplying values taken from the
    // header. The division is sound because callers pass a positive width and a supported bit
    // depth, so rowBytes is at least 4.
    if (height > input.remaining() / rowBytes) return nullptr;
    size_t bytes = static_cast<size_t>(rowBytes * height);
    uint8_t* block = new (std::nothrow) uint8_t[bytes];
    if (block && !input.read(block, bytes)) {
        delete[] block;
        return nullptr;
    }
    return block;
}

// The leftmost pixel sits in the highest bits of its byte. At 1 bit, x = 10 reads byte 1 shifted
// right by 5; at 4 bits, a byte 0xA3 gives index 10, then 3.
int paletteIndex(const uint8_t* row, int32_t x, int bits) {
    switch (bits) {
        case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
        default: return row[x];
    }
}

}  // namespace

bool Image::loadBmp(const char* path) {
    reset();
    InputFile input(path);
    if (!input.isOpen()) return false;
    uint8_t header[54];
    if (!input.read(header, sizeof header)) return false;
    // The info header follows the 14-byte file header, so the field offsets below count from here.
    const uint8_t* info = header + 14;
    if (header[0] != 'B' || header[1] != 'M' || readLe32(info + 16) != 0) return false;
    const int32_t fileWidth = static_cast<int32_t>(readLe32(info + 4));
    const int32_t fileHeight = static_cast<int32_t>(readLe32(info + 8));
    const int bits = readLe16(info + 14);
    const uint32_t coloursUsed = readLe32(info + 32);
    // Top-down files (negative height) are not supported.
    if (!acceptableSize(fileWidth, fileHeight)) return false;
    // For example, 5 pixels at 24 bits take 15 bytes and are stored as 16.
    const int64_t rowBytes = paddedRowBytes(fileWidth, bits);

    if (bits == 1 || bits == 4 || bits == 8) {
        const uint32_t maxEntries = 1u << bits;
        // A count of 0 stands for the full table, 16 entries at 4 bits. The check below keeps the
        // read inside the 1024-byte palette.
        const uint32_t entries = coloursUsed ? coloursUsed : maxEntries;
        if (entries > maxEntries) return false;
        uint8_t palette[256 * 4] = {};  // entries the file lacks stay black
        if (!input.read(palette, entries * 4)) return false;
        uint8_t* block = readRowBlock(input, rowBytes, fileHeight);
        if (!block) return false;
        uint8_t* rgb = allocatePixels(fileWidth, fileHeight, 3);
        if (!rgb) {
            delete[] block;
            return false;
        }
        uint8_t* to = rgb;
        for (int32_t y = 0; y < fileHeight; ++y) {
            const uint8_t* row = block + rowBytes * y;
            for (int32_t x = 0; x < fileWidth; ++x, to += 3) {
                // Palette entries are stored blue, green, red and a spare byte. Copying them
                // reversed gives red first, which is why adopt gets false for the byte order.
                const uint8_t* entry = palette + 4 * paletteIndex(row, x, bits);
                to[0] = entry[2];
                to[1] = entry[1];
                to[2] = entry[0];
            }
        }
        delete[] block;
        adopt(rgb, fileWidth, fileHeight, 3, false);
        return true;
    }

    if (bits != 24 && bits != 32) return false;
    const int bytes = bits / 8;
    uint8_t* block = readRowBlock(input, rowBytes, fileHeight);
    if (!block) return false;
    const int64_t packedRowBytes = int64_t(fileWidth) * bytes;
    // Rows without padding, as at 32 bits or at 24 bits with a width divisible by 4, already have
    // the layout Image needs. The block itself is handed over, still blue first, so it must not be
    // freed here.
    if (packedRowBytes == rowBytes) {
        adopt(block, fileWidth, fileHeight, bytes, true);
        return true;
    }
    uint8_t* packed = allocatePixels(fileWidth, fileHeight, bytes);
    if (!packed) {
        delete[] block;
        return false;
    }
    for (int32_t y = 0; y < fileHeight; ++y) {
        const uint8_t* from = block + rowBytes * y;
        uint8_t* to = packed + packedRowBytes * y;
        for (int32_t x = 0; x < fileWidth; ++x, from += bytes, to += bytes) {
            // The copy carries green and any fourth byte across; the two lines after it exchange
            // red and blue, reading from the untouched source.
            std::memcpy(to, from, bytes);
            to[0] = from[2];
            to[2] = from[0];
        }
    }
    delete[] block;
    adopt(packed, fileWidth, fileHeight, bytes, false);
    return true;
}
