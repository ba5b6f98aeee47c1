// JPEG reader through libjpeg: colour files as red, green, blue, grey files as one byte,
// bottom row first. A decoding error or a file that ends early is a failed read, never the
// end of the process.
#include <csetjmp>
#include <cstdio>
#include <new>

#include "assets/image.h"
#include "assets/input_file.h"
#include "platform/d3dx8/jpeg_errors.h"

namespace {

struct Decoded {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
    int32_t components;
};

// Kept free of objects with destructors: the error path leaves it through longjmp.
bool decode(FILE* file, Decoded& out) {
    jpeg_decompress_struct decoder;
    JpegErrors errors;
    decoder.err = installJpegErrors(errors, true);
    out.pixels = nullptr;
    // Written after setjmp and read after the jump, so it must not live only in a register.
    uint8_t* volatile filled = nullptr;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&decoder);
        delete[] filled;
        return false;
    }
    jpeg_CreateDecompress(&decoder, 62, sizeof decoder);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    // The header alone sizes the picture, and a few bytes of data can fill any size, so the
    // size is checked before decompression (the library's own buffers grow with it too).
    if (!Image::acceptableSize(decoder.image_width, decoder.image_height)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_start_decompress(&decoder);
    const int64_t rowBytes = int64_t(decoder.output_width) * decoder.output_components;
    filled = new (std::nothrow) uint8_t[rowBytes * decoder.output_height];
    if (!filled) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = filled + rowBytes * decoder.output_scanline;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    out.width = static_cast<int32_t>(decoder.output_width);
    out.height = static_cast<int32_t>(decoder.output_height);
    out.components = decoder.output_components;
    jpeg_destroy_decompress(&decoder);
    out.pixels = filled;
    return true;
}

}  // namespace

bool Image::loadJpeg(const char* path) {
    reset();
    InputFile input(path);
    if (!input.isOpen()) return false;
    Decoded decoded;
    if (!decode(input.handle(), decoded)) return false;
    adopt(decoded.pixels, decoded.width, decoded.height, decoded.components, false);
    // The library delivers the top row first.
    flipRows();
    return true;
}
