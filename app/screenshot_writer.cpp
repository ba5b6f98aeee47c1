// The screenshot writer: front-buffer copy, BMP headers and rows, and the choice of the name.
#include "screenshot_writer.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Turns the front buffer into a BMP file. writeScreenshot has copyFrontBuffer produce flipped,
// padded rows, then saveScreenshot claims a free name and writes the headers followed by those
// rows. Allocation, packing, header sizes and the final write all rely on the row size from
// bmpRowSize, so they must stay in step. The put helpers store the low byte first, as BMP
// requires, and work at unaligned offsets such as 2 and 10.
void put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
    put16(at, value);
    put16(at + 2, value >> 16);
}

// The surface's pixels as bottom-up BMP rows, or null; the caller frees them with delete[].
uint8_t* copyFrontBuffer(IDirect3DDevice8* device, uint32_t& width, uint32_t& height) {
    // GetFrontBuffer delivers the whole screen even for a windowed device, so the surface takes
    // its size from the display mode and not from the window.
    D3DDISPLAYMODE mode;
    if (FAILED(device->GetDisplayMode(&mode))) return nullptr;
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(device->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface)))
        return nullptr;
    uint8_t* rows = nullptr;
    D3DSURFACE_DESC description;
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(device->GetFrontBuffer(surface)) && SUCCEEDED(surface->GetDesc(&description)) &&
        SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        width = description.Width;
        height = description.Height;
        // A failed allocation gives null instead of throwing, so the surface is still unlocked and
        // released below.
        rows = new (std::nothrow) uint8_t[static_cast<size_t>(bmpRowSize(width)) * height];
        if (rows) packBottomUpRows(static_cast<const uint8_t*>(locked.pBits), locked.Pitch,
                                   width, height, rows);
        surface->UnlockRect();
    }
    surface->Release();
    return rows;
}

// A new file, never one that exists: fopen's "x" is not honoured by every run-time, open's
// O_EXCL is. The platform's run-time opens descriptors in text mode unless told otherwise, and
// fdopen's "b" does not change a descriptor's mode.
FILE* createNewFile(const char* path) {
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0644);
    if (descriptor < 0) return nullptr;
    FILE* file = fdopen(descriptor, "wb");
    if (!file) close(descriptor);
    return file;
}

}  // namespace

uint32_t bmpRowSize(uint32_t width) {
    // Width 801 needs 2403 bytes and gets 2404; width 800 needs 2400 and gets no padding.
    return (width * 3 + 3) / 4 * 4;
}

void writeBmpHeaders(uint8_t (&headers)[bmpHeadersSize], uint32_t width, uint32_t height) {
    const uint32_t imageSize = bmpRowSize(width) * height;
    std::memset(headers, 0, sizeof headers);
    put16(headers + 0, 0x4D42);  // "BM"
    // For 800 x 600 the image takes 1,440,000 bytes and the file 1,440,054.
    put32(headers + 2, bmpHeadersSize + imageSize);
    put32(headers + 10, bmpHeadersSize);
    put32(headers + 14, 40);
    put32(headers + 18, width);
    put32(headers + 22, height);  // positive: rows stored bottom-up
    put16(headers + 26, 1);
    put16(headers + 28, 24);
    put32(headers + 34, imageSize);
}

void packBottomUpRows(const uint8_t* bits, int pitch, uint32_t width, uint32_t height,
                      uint8_t* out) {
    const uint32_t rowSize = bmpRowSize(width);
    for (uint32_t i = 0; i < height; ++i) {
        // With 600 rows, output row 0 comes from source row 599. Steps use the pitch because the
        // locked rows may be wider than 4 bytes per pixel.
        const uint8_t* source = bits + static_cast<ptrdiff_t>(height - 1 - i) * pitch;
        uint8_t* row = out + static_cast<size_t>(i) * rowSize;
        for (uint32_t x = 0; x < width; ++x) std::memcpy(row + 3 * x, source + 4 * x, 3);
        // The buffer comes uninitialised from new, so without this the padding would carry stray
        // memory into the file.
        std::memset(row + 3 * width, 0, rowSize - 3 * width);
    }
}

FILE* createScreenshotFile(const char* folder, std::string& path) {
    char name[32];
    for (int n = 0; n < screenshotNameCount; ++n) {
        std::snprintf(name, sizeof name, "screen%03d.bmp", n);
        path = std::string(folder) + name;
        FILE* file = createNewFile(path.c_str());
        if (file) return file;
        // Only a taken name moves on; a folder that refuses files refuses them all.
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

namespace {

// The frame goes on, but the user must learn that F12 wrote nothing, and why.
void reportUnwritten(const std::string& path, const char* reason) {
    std::fprintf(stderr, "screenshot: %s not written: %s\n", path.c_str(), reason);
}

}  // namespace

bool saveScreenshot(const char* folder, uint32_t width, uint32_t height, const uint8_t* rows) {
    std::string path;
    FILE* file = createScreenshotFile(folder, path);
    if (!file) {
        reportUnwritten(path, errno == EEXIST ? "screen000.bmp to screen998.bmp all exist"
                                              : std::strerror(errno));
        return false;
    }
    uint8_t headers[bmpHeadersSize];
    writeBmpHeaders(headers, width, height);
    const size_t imageSize = static_cast<size_t>(bmpRowSize(width)) * height;
    bool written = std::fwrite(headers, 1, sizeof headers, file) == sizeof headers &&
                   std::fwrite(rows, 1, imageSize, file) == imageSize;
    int writeError = written ? 0 : errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    if (!writeError) writeError = errno;
    std::remove(path.c_str());
    reportUnwritten(path, std::strerror(writeError));
    return false;
}

void writeScreenshot(IDirect3DDevice8* device, const char* folder) {
    uint32_t width = 0, height = 0;
    uint8_t* rows = copyFrontBuffer(device, width, height);
    if (!rows) return;
    saveScreenshot(folder, width, height, rows);
    delete[] rows;
}
