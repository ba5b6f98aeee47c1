// The JPEG frame-size rewrite of the reader tests.
#include "jpeg_frame_size.h"

std::vector<uint8_t> withJpegFrameSize(std::vector<uint8_t> file, uint16_t width, uint16_t height) {
    // The frame header holds height then width, big-endian, after its length and precision.
    for (size_t i = 2; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            file[i + 5] = uint8_t(height >> 8);
            file[i + 6] = uint8_t(height);
            file[i + 7] = uint8_t(width >> 8);
            file[i + 8] = uint8_t(width);
            break;
        }
    return file;
}
