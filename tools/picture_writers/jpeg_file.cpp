// The shared JPEG writer, through libjpeg.
#include "jpeg_file.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

// Compresses packed pixels into a JPEG held in memory, feeding libjpeg one row at a time.
Bytes jpegFile(int width, int height, int components, const Bytes& pixels, int quality, bool progressive) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space already set, and resets the other parameters, so the custom
    // settings must follow it.
    jpeg_set_defaults(&info);
    info.dct_method = JDCT_ISLOW;  // the integer transform gives the same bytes on every machine
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row pointer but only reads from it; next_scanline advances
        // with each written row.
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(info.next_scanline) * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The output buffer outlives the compressor and belongs to the caller, so it is copied and
    // then freed.
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}
