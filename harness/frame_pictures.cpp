// Writing the frame's picture as PNG or BMP.
#include "frame_pictures.h"

#include "run_platform.h"

// Private to this file, so no other copy of the writer can clash with it at link time; the
// writer's code is built as it is, without our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

bool writeRgb(const char* path, const FramePicture& picture) {
    const size_t length = std::strlen(path);
    const bool png = length > 4 && strcasecmp(path + length - 4, ".png") == 0;
    return png ? stbi_write_png(path, picture.width, picture.height, 3, picture.rgb.data(),
                                picture.width * 3) != 0
               : stbi_write_bmp(path, picture.width, picture.height, 3, picture.rgb.data()) != 0;
}

bool fail(const char* path, const char* reason) {
    std::fprintf(stderr, "picture %s: %s\n", path, reason);
    return false;
}

}  // namespace

bool writeFramePicture(const char* path) {
    FramePicture picture;
    const char* reason = "";
    if (!takeFramePicture(picture, reason)) return fail(path, reason);
    if (!writeRgb(path, picture)) return fail(path, "cannot be written");
    return true;
}
