// TGA reader: uncompressed 16-, 24- and 32-bit and run-length 24- and 32-bit true colour,
// held in the reverse of the stored row order.
#include <new>

#include "assets/image.h"
#include "assets/input_file.h"

namespace {

constexpr int runLengthTrueColour = 10;

// Decodes packets until every pixel is written, each as red, green, blue (, alpha). A packet
// running past the last pixel is cut there. False when the file ends first.
bool readRunLengthPixels(InputFile& input, uint8_t* to, int64_t pixelCount, int bytes) {
    uint8_t value[4];
    int64_t written = 0;
    while (written < pixelCount) {
        uint8_t packet;
        if (!input.read(&packet, 1)) return false;
        const bool run = packet >= 128;
        int64_t count = run ? packet - 127 : packet + 1;
        if (count > pixelCount - written) count = pixelCount - written;
        for (int64_t i = 0; i < count; ++i, ++written, to += bytes) {
            if ((!run || i == 0) && !input.read(value, bytes)) return false;
            to[0] = value[2];
            to[1] = value[1];
            to[2] = value[0];
            if (bytes == 4) to[3] = value[3];
        }
    }
    return true;
}

bool readHighColourPixels(InputFile& input, uint8_t* to, int64_t pixelCount) {
    for (int64_t i = 0; i < pixelCount; ++i, to += 3) {
        uint8_t stored[2];
        if (!input.read(stored, 2)) return false;
        const unsigned c = readLe16(stored);
        to[0] = static_cast<uint8_t>((c >> 7) & 0xF8);
        to[1] = static_cast<uint8_t>((c >> 2) & 0xF8);
        to[2] = static_cast<uint8_t>((c << 3) & 0xFF);
    }
    return true;
}

}  // namespace

bool Image::loadTga(const char* path) {
    reset();
    InputFile input(path);
    if (!input.isOpen()) return false;
    uint8_t header[18];
    if (!input.read(header, sizeof header)) return false;
    const int identificationLength = header[0];
    const int imageType = header[2];
    const int32_t fileWidth = readLe16(header + 12);
    const int32_t fileHeight = readLe16(header + 14);
    const int depth = header[16];
    if (!input.skip(identificationLength)) return false;

    int bytes;
    if (imageType == runLengthTrueColour)
        bytes = depth == 24 || depth == 32 ? depth / 8 : 0;
    else
        bytes = depth == 16 ? 3 : depth == 24 || depth == 32 ? depth / 8 : 0;
    if (bytes == 0) return false;
    const int64_t pixelCount = int64_t(fileWidth) * fileHeight;
    // The fewest file bytes that can hold the picture, checked before allocating: a run-length
    // packet yields at most 128 pixels from 1 + bytes file bytes.
    int64_t fewestBytes = pixelCount * (depth == 16 ? 2 : bytes);
    if (imageType == runLengthTrueColour) fewestBytes = (pixelCount + 127) / 128 * (1 + bytes);
    if (fewestBytes > input.remaining()) return false;
    uint8_t* decoded = allocatePixels(fileWidth, fileHeight, bytes);
    if (!decoded) return false;

    bool complete;
    bool storedOrder = false;
    if (imageType == runLengthTrueColour) {
        complete = readRunLengthPixels(input, decoded, pixelCount, bytes);
    } else if (depth == 16) {
        complete = readHighColourPixels(input, decoded, pixelCount);
    } else {
        complete = input.read(decoded, static_cast<size_t>(pixelCount * bytes));
        storedOrder = true;
    }
    if (!complete) {
        delete[] decoded;
        return false;
    }
    adopt(decoded, fileWidth, fileHeight, bytes, storedOrder);
    flipRows();
    return true;
}
