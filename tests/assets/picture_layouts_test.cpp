// Which picture layouts the program's own readers take (height maps and ready normal maps,
// Image::loadFile) and which the texture loader takes (diffuse maps and ready normal maps).
// The two stay separate readers with their own rules; this table is the record of where they
// differ, checked against both. DDS files only ever reach the texture loader and are left out.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "asset_fixtures.h"
#include "assets/image.h"
#include "image_decoders.h"

namespace {

struct Layout {
    const char* name;
    const char* extension;
    std::function<Bytes()> file;
    bool programReader;
    bool textureLoader;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

// 5 x 3 pixels: every depth pads its BMP rows.
constexpr int width = 5;
constexpr int height = 3;

Bytes bmp(int bits, bool topDown = false) {
    const Bytes rows = packBmpRows(width, height, bits,
                                   [](int x, int row) { return uint32_t(x + row) % 2 * 0x00FFFFFFu; });
    const Bytes palette = bits <= 8 ? greyBmpPalette(1 << bits) : Bytes{};
    return bmpFile(width, topDown ? -height : height, bits, rows, palette);
}

Bytes bmpCompressed() {
    Bytes file = bmp(8);
    file[30] = 1;  // run-length 8-bit
    return file;
}

Bytes tga(int type, int depth) {
    return tgaFile(type, width, height, depth, Bytes(size_t(width) * height * depth / 8, 0x55));
}

// One run packet covering every pixel.
Bytes tgaRunLength(int type, int depth) {
    Bytes data{uint8_t(0x80 + width * height - 1)};
    data.insert(data.end(), size_t(depth / 8), 0x55);
    return tgaFile(type, width, height, depth, data);
}

Bytes jpeg(int components) {
    return jpegFile(width, height, components, Bytes(size_t(width) * height * components, 0x55));
}

class PictureLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(PictureLayouts, AreTakenByTheReadersTheTableNames) {
    const Layout& layout = GetParam();
    const Bytes file = layout.file();
    TempFolder folder;
    Image image;
    EXPECT_EQ(image.loadFile(folder.write(std::string("picture.") + layout.extension, file).c_str()),
              layout.programReader);
    DecodedImage decoded;
    EXPECT_EQ(decodeImageFile(file.data(), file.size(), decoded), layout.textureLoader);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureLayouts,
    ::testing::Values(
        Layout{"Bmp1", "bmp", [] { return bmp(1); }, true, true},
        Layout{"Bmp4", "bmp", [] { return bmp(4); }, true, true},
        Layout{"Bmp8", "bmp", [] { return bmp(8); }, true, true},
        Layout{"Bmp24", "bmp", [] { return bmp(24); }, true, true},
        Layout{"Bmp32", "bmp", [] { return bmp(32); }, true, true},
        Layout{"Bmp24TopDown", "bmp", [] { return bmp(24, true); }, false, true},
        Layout{"Bmp16", "bmp", [] { return bmp(16); }, false, false},
        Layout{"Bmp8RunLength", "bmp", bmpCompressed, false, false},
        Layout{"Tga16", "tga", [] { return tga(2, 16); }, true, true},
        Layout{"Tga24", "tga", [] { return tga(2, 24); }, true, true},
        Layout{"Tga32", "tga", [] { return tga(2, 32); }, true, true},
        Layout{"TgaGrey", "tga", [] { return tga(3, 8); }, false, true},
        Layout{"TgaRunLength16", "tga", [] { return tgaRunLength(10, 16); }, false, true},
        Layout{"TgaRunLength24", "tga", [] { return tgaRunLength(10, 24); }, true, true},
        Layout{"TgaRunLength32", "tga", [] { return tgaRunLength(10, 32); }, true, true},
        Layout{"TgaRunLengthGrey", "tga", [] { return tgaRunLength(11, 8); }, false, true},
        Layout{"TgaColourMapped", "tga", [] { return tga(1, 8); }, false, false},
        Layout{"JpegColour", "jpg", [] { return jpeg(3); }, true, true},
        Layout{"JpegGrey", "jpg", [] { return jpeg(1); }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
