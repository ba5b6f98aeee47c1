// Image: the record, reader dispatch by extension, row reversal, byte-order swap, channel
// widening and the in-memory 24-bit BMP file.
#include "assets/image.h"

#include <cctype>
#include <cstring>
#include <new>
#include <utility>

Image::Image() : bytesPerPixel(0), width(0), height(0), pixels(nullptr), bgrOrder(false) {}

Image::~Image() { delete[] pixels; }

// Clearing the pointer after the delete lets a later reset, adopt or the destructor run without
// freeing twice.
void Image::reset() {
    delete[] pixels;
    pixels = nullptr;
    bytesPerPixel = width = height = 0;
    bgrOrder = false;
}

// The buffer must come from new[], since the image now owns it, and must not be the one already
// held, which is freed first.
void Image::adopt(uint8_t* filled, int32_t newWidth, int32_t newHeight, int32_t newBytesPerPixel,
                  bool newBgrOrder) {
    delete[] pixels;
    pixels = filled;
    width = newWidth;
    height = newHeight;
    bytesPerPixel = newBytesPerPixel;
    bgrOrder = newBgrOrder;
}

bool Image::create(int32_t newWidth, int32_t newHeight, int32_t newBytesPerPixel) {
    reset();
    uint8_t* fresh = allocatePixels(newWidth, newHeight, newBytesPerPixel);
    if (!fresh) return false;
    std::memset(fresh, 0, static_cast<size_t>(newWidth) * newHeight * newBytesPerPixel);
    adopt(fresh, newWidth, newHeight, newBytesPerPixel, false);
    return true;
}

bool Image::acceptableSize(int64_t width, int64_t height) {
    // Each edge is checked first so the product cannot overflow.
    return width > 0 && height > 0 && width <= maxImageEdge && height <= maxImageEdge &&
           width * height <= maxImageArea;
}

// With the area limit and 4 bytes per pixel, a buffer is at most 67108864 bytes, so the size
// conversion loses nothing.
uint8_t* Image::allocatePixels(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (!acceptableSize(width, height) || bytesPerPixel <= 0 || bytesPerPixel > 4) return nullptr;
    return new (std::nothrow) uint8_t[static_cast<size_t>(width * height * bytesPerPixel)];
}

// An unknown extension returns before a reader runs, so the picture already held survives.
bool Image::loadFile(const char* path) {
    const char* dot = std::strrchr(path, '.');
    if (!dot) return false;
    // The fifth byte stays zero and ends the string. Longer extensions are cut to four characters
    // before they are compared.
    char extension[5] = {};
    for (int i = 0; i < 4 && dot[1 + i]; ++i)
        extension[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[1 + i])));
    if (std::strcmp(extension, "bmp") == 0) return loadBmp(path);
    if (std::strcmp(extension, "jpg") == 0 || std::strcmp(extension, "jpeg") == 0)
        return loadJpeg(path);
    if (std::strcmp(extension, "tga") == 0) return loadTga(path);
    return false;
}

// Rows are copied into a second buffer, so the old one stays whole until the swap; if memory runs
// out, the row order is unchanged.
void Image::flipRows() {
    if (!pixels) return;
    size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    uint8_t* flipped = new (std::nothrow) uint8_t[rowBytes * height];
    if (!flipped) return;
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(flipped + rowBytes * row, pixels + rowBytes * (height - 1 - row), rowBytes);
    delete[] pixels;
    pixels = flipped;
}

// The flag makes a repeated call harmless, as a second exchange would undo the first. Grey
// pictures have nothing to swap, and a fourth byte keeps its place.
void Image::swapToBgr() {
    if (bgrOrder || bytesPerPixel < 3 || !pixels) return;
    size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        uint8_t* pixel = pixels + i * bytesPerPixel;
        std::swap(pixel[0], pixel[2]);
    }
    bgrOrder = true;
}

bool Image::expandChannels(int n, int channel) {
    if (bytesPerPixel >= n || n < 1 || n > 4 || !pixels || channel < 0 || channel >= bytesPerPixel)
        return false;
    size_t count = static_cast<size_t>(width) * height;
    uint8_t* widened = new (std::nothrow) uint8_t[count * n];
    if (!widened) return false;
    // With n = 3, a grey pixel of 80 becomes 80, 80, 80. All bytes of a widened pixel are equal,
    // so bgrOrder can stay as it is.
    for (size_t i = 0; i < count; ++i)
        std::memset(widened + i * n, pixels[i * bytesPerPixel + channel], n);
    delete[] pixels;
    pixels = widened;
    bytesPerPixel = n;
    return true;
}

static void writeLe16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The first call keeps only the low 16 bits because writeLe16 drops the rest: 0x12345678 is stored
// as 78 56 34 12.
static void writeLe32(uint8_t* at, uint32_t value) {
    writeLe16(at, value);
    writeLe16(at + 2, value >> 16);
}

uint8_t* Image::buildBmpFile(uint32_t& outSize) const {
    outSize = 0;
    if (!pixels || bytesPerPixel != 3) return nullptr;
    // Rounds each row up to a multiple of 4 bytes: a width of 5 gives 15 + 3 = 18, cut down to 16.
    // The 64-bit arithmetic lets the check below see a total too large for the 32-bit size field.
    const uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t(3);
    const uint64_t dataBytes = stride * height;
    if (dataBytes + 54 > UINT32_MAX) return nullptr;
    const uint32_t fileBytes = static_cast<uint32_t>(dataBytes + 54);
    uint8_t* file = new (std::nothrow) uint8_t[fileBytes];
    if (!file) return nullptr;

    // Header fields not written below, such as the compression type, must read as 0.
    std::memset(file, 0, 54);
    file[0] = 'B';
    file[1] = 'M';
    writeLe32(file + 2, fileBytes);
    writeLe32(file + 10, 54);
    writeLe32(file + 14, 40);
    writeLe32(file + 18, static_cast<uint32_t>(width));
    // A positive height declares the bottom row first, so row 0 of the image is shown at the
    // bottom.
    writeLe32(file + 22, static_cast<uint32_t>(height));
    writeLe16(file + 26, 1);
    writeLe16(file + 28, 24);
    writeLe32(file + 34, static_cast<uint32_t>(dataBytes));

    // The file needs blue first. This is the index of red in a held pixel and 2 - red that of
    // blue, so either byte order comes out right.
    const int red = bgrOrder ? 2 : 0;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* from = pixels + static_cast<size_t>(row) * width * 3;
        uint8_t* to = file + 54 + stride * row;
        for (int32_t x = 0; x < width; ++x, from += 3, to += 3) {
            to[0] = from[2 - red];
            to[1] = from[1];
            to[2] = from[red];
        }
        // The pointer now stands just past the last pixel, so this clears the 0 to 3 padding
        // bytes, 1 for a width of 5.
        std::memset(to, 0, stride - static_cast<uint64_t>(width) * 3);
    }
    outSize = fileBytes;
    return file;
}
