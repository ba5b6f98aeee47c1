// Pictures as the generators make them (rows top first) and the file formats they are saved in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// channels: 1 (grey) or 3 (red, green, blue); row 0 is the top of the picture.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;

    Picture() = default;
    Picture(int width, int height, int channels);
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
    void set(int x, int y, float r, float g, float b);  // 0 .. 1 each, clamped
};

Bytes encodeBmp24(const Picture& rgb);
Bytes encodeBmp8Grey(const Picture& grey);  // 256-entry grey palette
// Type 2 (raw) or 10 (run-length), 24 bits. Rows are stored top first with the origin bit
// set: the program's reader holds rows in the reverse of stored order, which then puts the
// bottom row first like its BMP and JPEG readers, and loaders that honour the bit agree.
Bytes encodeTga24(const Picture& picture, bool runLength);
Bytes encodeJpeg(const Picture& picture, int quality);  // grey pictures give grey files
Bytes encodePng(const Picture& rgb);

void writeFile(const std::string& path, const Bytes& bytes);
void writeTextFile(const std::string& path, const std::string& text);
