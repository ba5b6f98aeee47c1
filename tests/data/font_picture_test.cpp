// The font picture as the text writer uses it: 16 x 16 cells of 16 pixels, glyphs inside the
// 11-pixel advance and a margin, white on black, both character sets, and frame pieces that
// join.
#include <gtest/gtest.h>

#include "assets/image.h"

namespace {

class FontPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(font.loadFile("data/font.bmp"));
        ASSERT_EQ(font.width, 256);
        ASSERT_EQ(font.height, 256);
        ASSERT_EQ(font.bytesPerPixel, 3);
    }

    // Pixel (x, y) of glyph g's cell, y from the cell's top; the reader holds the bottom row
    // first.
    const uint8_t* pixel(int glyph, int x, int y) const {
        const int row = 255 - ((glyph / 16) * 16 + y);
        return font.pixels + (size_t(row) * 256 + (glyph % 16) * 16 + x) * 3;
    }
    int brightness(int glyph, int x, int y) const { return pixel(glyph, x, y)[1]; }
    int ink(int glyph) const {
        int sum = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) sum += brightness(glyph, x, y);
        return sum;
    }

    Image font;
};

TEST_F(FontPicture, GreyOnlyAndBlackBeyondTheAdvance) {
    for (int glyph = 0; glyph < 256; ++glyph) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const uint8_t* p = pixel(glyph, x, y);
                ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "glyph " << glyph;
                if (x >= 11) {
                    ASSERT_EQ(p[0], 0) << "glyph " << glyph << " spills at x " << x;
                }
            }
        }
    }
}

// A glyph quad's filtered edges reach one texel into the neighbouring cells, so every
// character keeps its cell's outer rows and first column empty (the frame pieces reach their
// edges on purpose).
TEST_F(FontPicture, CharactersKeepAnEmptyMarginInTheirCells) {
    for (int set = 0; set < 2; ++set)
        for (int code = 32; code < 128; ++code) {
            const int glyph = set * 128 + code - 32;
            for (int i = 0; i < 16; ++i) {
                ASSERT_EQ(brightness(glyph, i, 0), 0) << "glyph " << glyph << " top row";
                ASSERT_EQ(brightness(glyph, i, 15), 0) << "glyph " << glyph << " bottom row";
                ASSERT_EQ(brightness(glyph, 0, i), 0) << "glyph " << glyph << " first column";
            }
        }
}

// Glyph = set * 128 + code - 32; the second set is a bolder face of the same codes.
TEST_F(FontPicture, BothSetsHoldEveryPrintableCode) {
    int regularInk = 0, boldInk = 0;
    for (int code = 32; code < 128; ++code) {
        const bool printable = code > 32 && code < 127;
        EXPECT_EQ(ink(code - 32) > 0, printable) << "set 0 code " << code;
        EXPECT_EQ(ink(128 + code - 32) > 0, printable) << "set 1 code " << code;
        regularInk += ink(code - 32);
        boldInk += ink(128 + code - 32);
    }
    EXPECT_GT(boldInk, regularInk * 1.2);
    for (int glyph = 224; glyph < 256; ++glyph) EXPECT_EQ(ink(glyph), 0) << "glyph " << glyph;
}

// Set 1's codes 0x12..0x1A draw the menu frame: edges along the centre lines, corners turning
// towards the inside, so pieces 11 units apart and rows 16 apart form one line.
TEST_F(FontPicture, FramePiecesJoinAcrossCells) {
    struct Piece {
        int code;
        bool left, right, up, down;
    };
    const Piece pieces[] = {
        {0x12, false, true, false, true}, {0x13, true, true, false, false},
        {0x14, true, false, false, true}, {0x15, false, false, true, true},
        {0x17, false, false, true, true}, {0x18, false, true, true, false},
        {0x19, true, true, false, false}, {0x1A, true, false, true, false},
    };
    for (const Piece& piece : pieces) {
        const int glyph = 128 + piece.code - 32;
        EXPECT_GT(brightness(glyph, 5, 7), 0) << piece.code;
        EXPECT_EQ(brightness(glyph, 0, 7) > 0, piece.left) << piece.code;
        EXPECT_EQ(brightness(glyph, 10, 7) > 0, piece.right) << piece.code;
        EXPECT_EQ(brightness(glyph, 5, 0) > 0, piece.up) << piece.code;
        EXPECT_EQ(brightness(glyph, 5, 15) > 0, piece.down) << piece.code;
    }
    // The other codes below 32 of set 1 stay empty.
    for (int code = 0; code < 32; ++code) {
        if (code < 0x12 || code > 0x1A || code == 0x16) {
            EXPECT_EQ(ink(128 + code - 32), 0) << "code " << code;
        }
    }
}

}  // namespace
