// Fuzz target: one picture decoder of the texture loader (DECODE_BMP, DECODE_TGA, DECODE_JPEG
// or DECODE_DDS), then what the loader does with a decoded picture: the colour key, a size
// change and the box-filtered mip chain of every face.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "image_decoders.h"
#include "image_resample.h"

namespace {

bool decode(const uint8_t* data, size_t size, DecodedImage& image) {
#if defined(DECODE_BMP)
    return decodeBmp(data, size, image);
#elif defined(DECODE_TGA)
    return decodeTga(data, size, image);
#elif defined(DECODE_JPEG)
    return decodeJpeg(data, size, image);
#elif defined(DECODE_DDS)
    return decodeDds(data, size, image);
#else
#error "define DECODE_BMP, DECODE_TGA, DECODE_JPEG or DECODE_DDS"
#endif
}

uint32_t roundUpToPowerOfTwo(uint32_t value) {
    uint32_t power = 1;
    while (power < value) power *= 2;
    return power;
}

void filterFace(const uint8_t* face, uint32_t width, uint32_t height) {
    uint32_t levelWidth = roundUpToPowerOfTwo(width), levelHeight = roundUpToPowerOfTwo(height);
    std::vector<uint8_t> level(size_t(levelWidth) * levelHeight * 4);
    resampleBox(face, width, height, level.data(), levelWidth, levelHeight);
    const uint32_t levels = fullMipChainLength(levelWidth, levelHeight);
    for (uint32_t i = 1; i < levels; ++i) {
        const uint32_t nextWidth = nextMipSize(levelWidth), nextHeight = nextMipSize(levelHeight);
        std::vector<uint8_t> next(size_t(nextWidth) * nextHeight * 4);
        resampleBox(level.data(), levelWidth, levelHeight, next.data(), nextWidth, nextHeight);
        level.swap(next);
        levelWidth = nextWidth;
        levelHeight = nextHeight;
    }
    std::vector<uint8_t> point(size_t(width) * 4);
    resamplePoint(face, width, height, point.data(), width, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedImage image;
    bool decoded;
    try {
        decoded = decode(data, size, image);
    } catch (const std::bad_alloc&) {
        return 0;  // the loader reports it as out of memory
    }
    if (!decoded) return 0;
    if (image.rgba.size() != image.faceBytes() * image.faceCount ||
        !acceptableImageSize(image.width, image.height))
        __builtin_trap();
    // The colour key and filtering are linear in the pixels; large pictures would only slow the
    // search down.
    if (uint64_t(image.width) * image.height > (1u << 20)) return 0;
    applyColourKey(image.rgba.data(), uint64_t(image.width) * image.height * image.faceCount,
                   0xFF000000);
    for (uint32_t face = 0; face < image.faceCount; ++face)
        filterFace(image.face(face), image.width, image.height);
    return 0;
}
