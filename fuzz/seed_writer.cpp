// Writes the seed corpora of the fuzz targets from the shipped data: the configuration file,
// small pieces of the room scene, small pictures in every layout the readers take (cut from a
// shipped texture), and the shader programs as text and as tokens.
//
//   fuzz_seeds <repository root> <output folder>
//
// The output folder gets one subfolder per corpus: config, ase, bmp, tga, jpeg, dds,
// assembler, translator.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "assets/image.h"
#include "bmp_file.h"
#include "jpeg_file.h"
#include "render/cube_normalizer.h"
#include "render/shader_programs.h"
#include "shader_assembler.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Opens in binary, so line ends reach the caller byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stream replaces an existing file but creates no folder, so main has to make the corpus
// folders before anything is written.
void write(const fs::path& path, const void* data, size_t size) {
    std::ofstream file(path, std::ios::binary);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void write(const fs::path& path, const Bytes& bytes) { write(path, bytes.data(), bytes.size()); }
void write(const fs::path& path, const std::string& text) { write(path, text.data(), text.size()); }

// Low byte first, whatever the machine's own byte order: 0x1234 is stored as 34 12. put32 builds
// on this, so 0x20534444 comes out as 44 44 53 20, the letters "DDS ".
void put16(Bytes& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
void put32(Bytes& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// --- pieces of the room -------------------------------------------------------------------

// The top-level blocks of a scene file, each with its opening line.
std::vector<std::string> topLevelBlocks(const std::string& scene) {
    // Lines collect in block until the braces balance. "*GEOMOBJECT {" raises the depth to 1, the
    // lines inside keep it at 1 or more, and the closing "}" brings it back to 0 and ends the
    // block. A line without braces at depth 0 becomes a block of its own.
    std::vector<std::string> blocks;
    std::istringstream lines(scene);
    std::string line, block;
    int depth = 0;
    while (std::getline(lines, line)) {
        block += line + "\n";
        for (char c : line) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        // Depth is judged only after the whole line, so a line that opens and closes a brace stays
        // in one piece. Resetting it to 0 keeps a surplus "}" from shifting the blocks after it. A
        // block still open at the end of the text is not returned.
        if (depth <= 0) {
            blocks.push_back(block);
            block.clear();
            depth = 0;
        }
    }
    return blocks;
}

// compare clamps the length to the text, so a text shorter than the prefix is simply unequal and
// does not throw.
bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void writeScenePieces(const fs::path& root, const fs::path& out) {
    const std::vector<std::string> blocks =
        topLevelBlocks(readText(root / "data/Vostdxmodel/room1.ase"));
    std::string materials, lights, smallestObject;
    std::vector<std::string> objects;
    // Materials keep only the last matching list, while lights are joined into one text and
    // objects stay separate so that they can be ordered by size.
    for (const std::string& block : blocks) {
        if (startsWith(block, "*MATERIAL_LIST")) materials = block;
        if (startsWith(block, "*LIGHTOBJECT")) lights += block;
        if (startsWith(block, "*GEOMOBJECT")) objects.push_back(block);
    }
    // Shortest text first: the loop below then writes at most the three smallest objects, and
    // objects.front() is the one that goes into the small scene.
    std::sort(objects.begin(), objects.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    write(out / "materials.ase", blocks.front() + materials);
    write(out / "lights.ase", lights);
    for (size_t i = 0; i < objects.size() && i < 3; ++i)
        write(out / ("object" + std::to_string(i) + ".ase"), objects[i]);
    // Joins the pieces into one scene, with the smallest object and all the lights nested in a
    // group, so this seed has object blocks one brace level deeper than the separate files do.
    if (!objects.empty())
        write(out / "small_scene.ase",
              materials + "*GROUP {\n" + objects.front() + lights + "}\n");
}

// --- pictures ------------------------------------------------------------------------------

// A small red-green-blue crop, top row first, of a shipped texture.
struct Crop {
    int width, height;
    Bytes rgb;
    // Weights of 3, 6 and 1 tenths add up to one, so the result fits a byte: (200, 100, 50) gives
    // (600 + 600 + 50) / 10 = 125, and white stays 255.
    uint8_t grey(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return uint8_t((p[0] * 3 + p[1] * 6 + p[2]) / 10);
    }
};

// Takes the top left corner of the picture. The image must be at least width by height pixels with
// three or more bytes per pixel, since p[2] is read without a check.
Crop cropOf(const Image& image, int width, int height) {
    Crop crop{width, height, Bytes(size_t(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The BMP reader holds the bottom row first.
            const uint8_t* p = image.pixels + ((size_t(image.height - 1 - y) * image.width + x) *
                                               image.bytesPerPixel);
            uint8_t* q = &crop.rgb[(size_t(y) * width + x) * 3];
            // Crop is always red first, so red and blue trade places when the image holds blue
            // first. Every writer below relies on that order.
            q[0] = p[image.bgrOrder ? 2 : 0];
            q[1] = p[1];
            q[2] = p[image.bgrOrder ? 0 : 2];
        }
    return crop;
}

// Bottom-up BMP with 1, 4, 8 (grey palette), 24 or 32 bits per pixel.
Bytes bmpFile(const Crop& crop, int bits) {
    // The callback is asked for file rows, which run bottom-up, so row 0 maps to y = height - 1 of
    // the crop.
    const Bytes rows = packBmpRows(crop.width, crop.height, bits, [&](int x, int row) {
        const int y = crop.height - 1 - row;
        // Keeps the top bits of the grey as the palette index: grey 200 becomes 1 at 1 bit, 12 at
        // 4 bits and 200 at 8 bits. The index is therefore below 1 << bits, the count passed for
        // the palette.
        if (bits <= 8) return uint32_t(crop.grey(x, y) >> (8 - bits));
        const uint8_t* p = &crop.rgb[(size_t(y) * crop.width + x) * 3];
        return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    });
    // The leading :: is needed to reach the function from bmp_file.h. The plain name would find
    // only this one, which hides it. jpegFile below does the same.
    return ::bmpFile(crop.width, crop.height, bits, rows, bits <= 8 ? greyBmpPalette(1 << bits) : Bytes{});
}

// Uncompressed (type 2) or run-length (type 10) TGA, 16, 24 or 32 bits, stored bottom row
// first, with a short identification field.
Bytes tgaFile(const Crop& crop, int bits, bool runLength) {
    // The first byte is the length of the identification field and must match the three bytes
    // "id!" inserted after the 18-byte header. A reader that does not skip them would take them
    // for pixels.
    Bytes out{3, 0, uint8_t(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(out, uint32_t(crop.width));
    put16(out, uint32_t(crop.height));
    out.push_back(uint8_t(bits));
    // The low four bits of this byte count the alpha bits per pixel. Bit 5 stays clear, which
    // marks the bottom row as stored first, in step with the loop below.
    out.push_back(bits == 32 ? 8 : 0);
    out.insert(out.end(), {'i', 'd', '!'});
    std::vector<Bytes> pixels;
    for (int y = crop.height - 1; y >= 0; --y)
        for (int x = 0; x < crop.width; ++x) {
            const uint8_t* p = &crop.rgb[(size_t(y) * crop.width + x) * 3];
            // Packs five bits per channel, blue lowest, into two bytes with the low byte first.
            // Green straddles them: 200 >> 3 is 25, binary 11001, whose low three bits 001 land at
            // the top of the first byte and whose high two bits 11 at the bottom of the second.
            if (bits == 16)
                pixels.push_back({uint8_t((p[2] >> 3) | ((p[1] >> 3) << 5)),
                                  uint8_t((p[1] >> 6) | ((p[0] >> 3) << 2))});
            else if (bits == 24)
                pixels.push_back({p[2], p[1], p[0]});
            else
                pixels.push_back({p[2], p[1], p[0], 0xFF});
        }
    if (!runLength) {
        for (const Bytes& pixel : pixels) out.insert(out.end(), pixel.begin(), pixel.end());
        return out;
    }
    // Runs of equal pixels as run packets, everything else as raw packets of one pixel.
    for (size_t i = 0; i < pixels.size();) {
        // A packet covers at most 128 pixels, as its count has seven bits holding the length less
        // one. A run of 5 gets the header 127 + 5 = 132, that is 0x80 | 4, and a single pixel gets
        // 0. The pixels form one flat list, so a run may go on from one row into the next.
        size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        out.push_back(uint8_t(run > 1 ? 127 + run : 0));
        out.insert(out.end(), pixels[i].begin(), pixels[i].end());
        i += run;
    }
    return out;
}

Bytes jpegFile(const Crop& crop, bool grey, bool progressive) {
    Bytes greys;
    // The test of grey in the loop condition leaves greys empty for a colour picture, which passes
    // the crop's own bytes instead.
    for (int y = 0; grey && y < crop.height; ++y)
        for (int x = 0; x < crop.width; ++x) greys.push_back(crop.grey(x, y));
    return ::jpegFile(crop.width, crop.height, grey ? 1 : 3, grey ? greys : crop.rgb, 50, progressive);
}

// Single-surface DDS, 24 or 32 bits, with as many stored mip levels as asked.
Bytes ddsFile(const Crop& crop, int bits, uint32_t mipLevels) {
    Bytes out;
    put32(out, 0x20534444);  // "DDS "
    put32(out, 124);
    put32(out, 0x1007 | (mipLevels > 1 ? 0x20000 : 0));  // caps, height, width, format, mips
    put32(out, uint32_t(crop.height));
    put32(out, uint32_t(crop.width));
    // Bytes in one row of the top level, without padding: 5 pixels at 24 bits give 15. The pixel
    // loop below writes its rows unpadded too.
    put32(out, uint32_t(crop.width) * bits / 8);
    put32(out, 0);
    put32(out, mipLevels);
    for (int i = 0; i < 11; ++i) put32(out, 0);
    put32(out, 32);  // pixel format size
    put32(out, bits == 32 ? 0x41 : 0x40);
    put32(out, 0);
    put32(out, uint32_t(bits));
    // The masks match the bytes written below, blue first. At 24 bits there is no fourth byte, so
    // the alpha mask must be 0.
    for (uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu, bits == 32 ? 0xFF000000u : 0u}) put32(out, mask);
    put32(out, 0x1000 | (mipLevels > 1 ? 0x400008 : 0));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    // Each level halves both sides but never goes below 1. Smaller levels are not filtered; they
    // repeat the crop's top left corner, which keeps every read inside it. Four levels of an 8 by
    // 8 crop hold 64 + 16 + 4 + 1 = 85 pixels, or 340 bytes at 32 bits.
    for (uint32_t level = 0, w = crop.width, h = crop.height; level < mipLevels;
         ++level, w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* p = &crop.rgb[(size_t(y) * crop.width + x) * 3];
                out.insert(out.end(), {p[2], p[1], p[0]});
                if (bits == 32) out.push_back(0x80);
            }
    return out;
}

void writePictures(const fs::path& root, const fs::path& out) {
    Image texture;
    if (!texture.loadBmp((root / "data/Vostdxmodel/bricks.bmp").c_str())) {
        std::fprintf(stderr, "cannot read the shipped bricks texture\n");
        std::exit(1);
    }
    // Two shapes for different row handling: 8 pixels at 24 bits fill 24 bytes, already a multiple
    // of four, while 5 pixels take 15 and need a padding byte in a BMP.
    const Crop square = cropOf(texture, 8, 8), odd = cropOf(texture, 5, 3);
    for (int bits : {1, 4, 8, 24, 32}) {
        write(out / "bmp" / ("square" + std::to_string(bits) + ".bmp"), bmpFile(square, bits));
        write(out / "bmp" / ("odd" + std::to_string(bits) + ".bmp"), bmpFile(odd, bits));
    }
    for (int bits : {16, 24, 32}) {
        write(out / "tga" / ("plain" + std::to_string(bits) + ".tga"), tgaFile(odd, bits, false));
    }
    for (int bits : {24, 32}) {
        write(out / "tga" / ("runs" + std::to_string(bits) + ".tga"), tgaFile(square, bits, true));
    }
    write(out / "jpeg" / "colour.jpg", jpegFile(square, false, false));
    write(out / "jpeg" / "grey.jpg", jpegFile(odd, true, false));
    write(out / "jpeg" / "progressive.jpg", jpegFile(square, false, true));
    write(out / "dds" / "plain24.dds", ddsFile(odd, 24, 1));
    // Four levels are the full chain for this crop: 8, 4, 2, 1.
    write(out / "dds" / "mips32.dds", ddsFile(square, 32, 4));
    uint32_t cubeSize = 0;
    // The builder hands over an array together with its size, and the caller has to free it with
    // delete[].
    uint8_t* cube = buildCubeNormalizerFile(2, cubeSize);
    write(out / "dds" / "cube.dds", cube, cubeSize);
    delete[] cube;
}

// --- shaders --------------------------------------------------------------------------------

void writeShaders(const fs::path& root, const fs::path& out) {
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "Shaders/Vost_Tarnwick")) {
        const std::string name = entry.path().filename().string();
        const std::string text = readText(entry.path());
        write(out / "assembler" / name, text);
        const ShaderAssembly assembly = assembleShader(text, name);
        // Text that does not assemble still serves as an assembler seed, written above, but has no
        // tokens to give the translator.
        if (assembly.tokens.empty()) continue;
        // The translator target's layout: kind byte, then texture kinds or the declaration.
        Bytes seed;
        // The upper half of the first token tells the kinds apart: 0xFFFF marks a pixel shader.
        // The two kind bytes read as 0x5665, two bits per stage from the lowest: 1, 1, 2, 1, 2, 1,
        // 1, 1.
        if ((assembly.tokens[0] & 0xFFFF0000u) == 0xFFFF0000u) {
            seed = {0, 0x65, 0x56};  // 2D textures, cube maps on stages 2 and 4
        } else {
            // Counts the tokens before the end token, so the declaration must contain one. The
            // size byte and the copy loop use length + 1 to include it. The translator target
            // takes that byte modulo 32, so the whole declaration has to stay under 32 tokens.
            size_t length = 0;
            while (litVertexDeclaration[length] != D3DVSD_END()) ++length;
            seed = {1, uint8_t(length + 1)};
            for (size_t i = 0; i <= length; ++i) put32(seed, litVertexDeclaration[i]);
        }
        for (uint32_t token : assembly.tokens) put32(seed, token);
        write(out / "translator" / (name + ".bin"), seed);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <repository root> <output folder>\n");
        return 2;
    }
    const fs::path root = argv[1], out = argv[2];
    // Folders that already exist are accepted, so a second run into the same output folder
    // replaces files of the same name and leaves others in place.
    for (const char* corpus : {"config", "ase", "bmp", "tga", "jpeg", "dds", "assembler", "translator"})
        fs::create_directories(out / corpus);
    const std::string config = readText(root / "data/init.txt");
    write(out / "config" / "init.txt", config);
    std::string windowsLines;
    // Puts a carriage return before each newline, so a line end grows from one byte to two while
    // the rest of the text stays the same.
    for (char c : config) windowsLines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    write(out / "config" / "init_crlf.txt", windowsLines);
    writeScenePieces(root, out / "ase");
    writePictures(root, out);
    writeShaders(root, out);
    return 0;
}
