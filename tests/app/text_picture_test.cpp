// Text drawn through the TextWriter lands in its cell with the glyph of the font picture, in
// both character sets, in the writer's colour.
#include <gtest/gtest.h>

#include "assets/image.h"
#include "assets/text_writer.h"
#include "screen_fixture.h"

namespace {

class TextPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        ASSERT_TRUE(writer.load("data/font.bmp"));
        ASSERT_TRUE(font.loadFile("data/font.bmp"));
    }

    // Brightness of pixel (x, y) of glyph g's cell in the font picture, y from the cell's top.
    int fontInk(int glyph, int x, int y) const {
        const int row = 255 - ((glyph / 16) * 16 + y);
        return font.pixels[(size_t(row) * 256 + (glyph % 16) * 16 + x) * 3 + 1];
    }

    // Byte `channel` of the picture at (x, y), 0 outside it.
    static int lit(const Picture& picture, int x, int y, int channel) {
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0;
        return (picture.at(x, y) >> (8 * channel)) & 0xFF;
    }

    // The glyph of the font picture lands in the cell: each clearly inked font pixel is lit on
    // screen within one pixel (linear filtering at texel edges spreads it), every pixel whose
    // font neighbourhood is black stays black (within the 11-pixel advance, since the next
    // glyph's quad overlaps the last 5 columns), and the ink adds up to the font's.
    void expectGlyphAt(const Picture& picture, int glyph, int column, int row,
                       int channel) const {
        const int left = 11 * column, top = 16 * row;
        long fontSum = 0, screenSum = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                fontSum += fontInk(glyph, x, y);
                if (x < 11) screenSum += lit(picture, left + x, top + y, channel);
                bool darkAround = true;
                int brightest = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int fx = x + dx, fy = y + dy;
                        if (fx >= 0 && fx < 16 && fy >= 0 && fy < 16 && fontInk(glyph, fx, fy))
                            darkAround = false;
                        int value = lit(picture, left + x + dx, top + y + dy, channel);
                        if (value > brightest) brightest = value;
                    }
                if (fontInk(glyph, x, y) > 200) {
                    EXPECT_GT(brightest, 100) << "glyph " << glyph << " pixel " << x << "," << y;
                }
                if (darkAround && x < 11) {
                    EXPECT_EQ(picture.at(left + x, top + y) & 0xFFFFFF, 0u)
                        << "glyph " << glyph << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(fontSum, 2 * 255) << "glyph " << glyph << " has ink";
        EXPECT_NEAR(double(screenSum), double(fontSum), 0.25 * double(fontSum)) << "glyph " << glyph;
    }

    ScreenFixture screen;
    TextWriter writer;
    Image font;
};

TEST(GlyphIndex, SetsAndCodesOutsideTheBuffer) {
    struct Case {
        char code;
        int set;
        int glyph;
    };
    const Case cases[] = {{'A', 0, 33},  {'A', 1, 161}, {' ', 0, 0},    {0x7F, 0, 95},
                          {0x12, 1, 114}, {0x1A, 1, 122}, {0x00, 1, 96}, {0x1F, 0, -1},
                          {char(0xC1), 0, -1}, {char(0xC1), 1, 33}};
    for (const Case& c : cases)
        EXPECT_EQ(glyphIndex(c.code, c.set), c.glyph) << int(c.code) << " in set " << c.set;
}

TEST_F(TextPicture, LineInBothSetsLandsOnItsCells) {
    screen.beginFrame();
    writer.begin();
    writer.drawText(3, 2, "AgW", 0);
    writer.drawText(5, 10, "AgW", 1);
    writer.color[0] = 0.0f;
    writer.color[2] = 0.0f;  // green only
    writer.drawText(40, 20, "#", 0);
    writer.end();
    Picture picture = screen.endFrame();
    ASSERT_FALSE(picture.pixels.empty());
    picture.writePng("text_sets");

    const char* text = "AgW";
    for (int i = 0; i < 3; ++i) {
        expectGlyphAt(picture, glyphIndex(text[i], 0), 3 + i, 2, 1);
        expectGlyphAt(picture, glyphIndex(text[i], 1), 5 + i, 10, 1);
    }
    expectGlyphAt(picture, glyphIndex('#', 0), 40, 20, 1);
    // The green-only text has no red or blue.
    for (int y = 320; y < 336; ++y)
        for (int x = 440; x < 456; ++x) {
            EXPECT_EQ(picture.red(x, y), 0);
            EXPECT_EQ(picture.blue(x, y), 0);
        }
}

TEST_F(TextPicture, BlackGlyphBackgroundLeavesThePictureAndEndRestoresStates) {
    screen.beginFrame(0xFF204080);
    D3DMATRIX projection = {};
    projection._11 = projection._22 = projection._33 = projection._44 = 2.0f;
    screen.device->SetTransform(D3DTS_PROJECTION, &projection);
    writer.begin();
    writer.drawText(0, 0, " ", 0);  // an empty cell: black glyph background
    writer.end();
    Picture picture = screen.endFrame();
    ASSERT_FALSE(picture.pixels.empty());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(picture.at(x, y) & 0xFFFFFF, 0x204080u);

    D3DMATRIX restored;
    screen.device->GetTransform(D3DTS_PROJECTION, &restored);
    EXPECT_EQ(restored._11, 2.0f);
    DWORD value = 0;
    screen.device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    screen.device->GetRenderState(D3DRS_AMBIENT, &value);
    EXPECT_EQ(value, 0xFF000000u);
    screen.device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
}

TEST_F(TextPicture, NumbersPrintAfterTheirLabels) {
    // "lights:" at 61 puts the number at 69; a vector's parts are 10 columns apart.
    screen.beginFrame();
    writer.begin();
    writer.printInt(61, 0, 7, "lights:");
    writer.printVector(0, 4, Vec3{1.5f, -0.25f, 100.0f}, "vp");
    writer.end();
    Picture picture = screen.endFrame();
    ASSERT_FALSE(picture.pixels.empty());
    picture.writePng("text_numbers");
    expectGlyphAt(picture, glyphIndex('7', 0), 69, 0, 1);
    expectGlyphAt(picture, glyphIndex('1', 0), 3, 4, 1);   // "1.5"
    expectGlyphAt(picture, glyphIndex('-', 0), 13, 4, 1);  // "-0.25"
    expectGlyphAt(picture, glyphIndex('1', 0), 23, 4, 1);  // "1.e+002"
    expectGlyphAt(picture, glyphIndex('e', 0), 25, 4, 1);
}

}  // namespace
