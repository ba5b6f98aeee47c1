// Picture encoders (BMP, TGA, JPEG, PNG through stb) and file output.
#include "picture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "bmp_file.h"
#include "jpeg_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

// Holds pixels as one interleaved byte array, zeroed on construction, and turns it into complete
// file images in memory. The BMP encoders flip the rows, while the TGA and PNG ones keep them top
// first. Encoding and disk access are separate: the encoders return Bytes, and writeFile puts them
// on disk or throws.
Picture::Picture(int width, int height, int channels)
    : width(width), height(height), channels(channels), pixels(size_t(width) * height * channels) {}

// Coordinates are not checked, so the caller must keep x and y inside the picture.
void Picture::set(int x, int y, float r, float g, float b) {
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 128, and 1 gives 255.
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    uint8_t* p = at(x, y);
    p[0] = byte(r);
    // A one-channel picture keeps r alone; g and b are ignored.
    if (channels == 3) {
        p[1] = byte(g);
        p[2] = byte(b);
    }
}

// Rows bottom first, as BMP files store them.
Bytes encodeBmp24(const Picture& rgb) {
    // Reads three bytes per pixel, so the picture must have three channels.
    const Bytes rows = packBmpRows(rgb.width, rgb.height, 24, [&](int x, int row) {
        const uint8_t* p = rgb.at(x, rgb.height - 1 - row);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    });
    return bmpFile(rgb.width, rgb.height, 24, rows);
}

Bytes encodeBmp8Grey(const Picture& grey) {
    // The grey value serves directly as palette index, which is why all 256 entries are needed.
    const Bytes rows = packBmpRows(grey.width, grey.height, 8,
                                   [&](int x, int row) { return grey.at(x, grey.height - 1 - row)[0]; });
    return bmpFile(grey.width, grey.height, 8, rows, greyBmpPalette(256), 256);
}

Bytes encodeTga24(const Picture& picture, bool runLength) {
    Bytes out(18, 0);
    out[2] = runLength ? 10 : 2;
    // Sizes are 16 bits, low byte first: a width of 300 is stored as 44, 1.
    out[12] = uint8_t(picture.width);
    out[13] = uint8_t(picture.width >> 8);
    out[14] = uint8_t(picture.height);
    out[15] = uint8_t(picture.height >> 8);
    out[16] = 24;
    out[17] = 0x20;  // top-left origin
    // The format wants blue first; a grey picture repeats its single value three times.
    auto pixelBytes = [&](int x, int y) {
        const uint8_t* p = picture.at(x, y);
        const uint8_t r = p[0], g = picture.channels == 3 ? p[1] : p[0],
                      b = picture.channels == 3 ? p[2] : p[0];
        return std::array<uint8_t, 3>{b, g, r};
    };
    for (int y = 0; y < picture.height; ++y) {
        if (!runLength) {
            for (int x = 0; x < picture.width; ++x) {
                const auto p = pixelBytes(x, y);
                out.insert(out.end(), p.begin(), p.end());
            }
            continue;
        }
        // Packets stay within a row, as the format recommends; runs of 2 or more become runs.
        int x = 0;
        while (x < picture.width) {
            // A packet header has seven bits for length minus one, hence the limit of 128. A run
            // of 5 gets header 0x84.
            int run = 1;
            while (x + run < picture.width && run < 128 && pixelBytes(x + run, y) == pixelBytes(x, y))
                ++run;
            if (run >= 2) {
                out.push_back(uint8_t(0x80 | (run - 1)));
                const auto p = pixelBytes(x, y);
                out.insert(out.end(), p.begin(), p.end());
                x += run;
                continue;
            }
            // Grows until the next two pixels match, leaving them to a run packet: A B C C becomes
            // raw A B, then a run of two C.
            int raw = 1;
            while (x + raw < picture.width && raw < 128 &&
                   !(x + raw + 1 < picture.width && pixelBytes(x + raw, y) == pixelBytes(x + raw + 1, y)))
                ++raw;
            out.push_back(uint8_t(raw - 1));
            for (int i = 0; i < raw; ++i) {
                const auto p = pixelBytes(x + i, y);
                out.insert(out.end(), p.begin(), p.end());
            }
            x += raw;
        }
    }
    return out;
}

Bytes encodeJpeg(const Picture& picture, int quality) {
    return jpegFile(picture.width, picture.height, picture.channels, picture.pixels, quality);
}

Bytes encodePng(const Picture& rgb) {
    Bytes out;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<Bytes*>(context);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    stbi_write_png_to_func(append, &out, rgb.width, rgb.height, rgb.channels, rgb.pixels.data(),
                           rgb.width * rgb.channels);
    return out;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    // A short write counts as failure too; the file is closed before the throw so the handle does
    // not leak.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        if (file) std::fclose(file);
        throw std::runtime_error("cannot write " + path);
    }
    // Closing flushes buffered data, so a full disk may show up only here.
    if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}

void writeTextFile(const std::string& path, const std::string& text) {
    writeFile(path, Bytes(text.begin(), text.end()));
}
