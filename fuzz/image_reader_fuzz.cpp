// Fuzz target: one picture reader of the assets (READ_BMP, READ_TGA or READ_JPEG), then the
// pixel work the program does on what it read: row reversal, byte order, channel widening,
// the normal map with any kernel and channel, and the in-memory BMP file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/image.h"

namespace {

// The readers take a path; a memory file keeps the inputs off the disk.
const std::string& inputPath() {
    static const std::string path = [] {
        const int fd = memfd_create("picture", 0);
        if (fd < 0) std::abort();
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

bool readPicture(Image& image, const char* path) {
#if defined(READ_BMP)
    return image.loadBmp(path);
#elif defined(READ_TGA)
    return image.loadTga(path);
#elif defined(READ_JPEG)
    return image.loadJpeg(path);
#else
#error "define READ_BMP, READ_TGA or READ_JPEG"
#endif
}

void buildAndFreeBmpFile(const Image& image) {
    uint32_t size = 0;
    delete[] image.buildBmpFile(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (!file) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    Image image;
    if (!readPicture(image, inputPath().c_str())) {
        if (image.pixels) __builtin_trap();  // a failed read holds no picture
        return 0;
    }
    // The pixel work is linear in the pixels; large pictures would only slow the search down
    // (a 346 x 2056 JPEG took over the second under the sanitizers on a busy machine).
    if (int64_t(image.width) * image.height > (1 << 18)) return 0;
    buildAndFreeBmpFile(image);
    image.swapToBgr();
    image.flipRows();
    if (image.bytesPerPixel < 3) image.expandChannels(3, 0);
    // Kernel and channel from the input's last byte, channels before and past the pixel too.
    const uint8_t last = data[size - 1];
    image.makeNormalMap(last % 6, last / 6 % 8 - 2, 1.0f);
    buildAndFreeBmpFile(image);
    return 0;
}
