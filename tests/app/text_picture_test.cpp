// Text drawn through the TextWriter lands in its cell with the glyph of the font picture, in
// both character sets, in the writer's colour.
#include <gtest/gtest.h>

#include "assets/text_writer.h"
#include "glyph_check.h"
#include "screen_fixture.h"

namespace {

class TextPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        ASSERT_TRUE(writer.load("data/font.bmp"));
        ASSERT_TRUE(font.load());
    }

    // The screen is declared first and so destroyed last, after the writer that draws on it.
    ScreenFixture screen;
    TextWriter writer;
    FontGlyphs font;
};

TEST(GlyphIndex, SetsAndCodesOutsideTheBuffer) {
    struct Case {
        char code;
        int set;
        int glyph;
    };
    // The glyph is code - 32 + 128 * set, with the code taken as signed: 'A' gives 33 and 161.
    // 0xC1 is -63, so set 0 gives -95, outside the buffer and reported as -1, while set 1 gives
    // 33.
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

    EXPECT_TRUE(font.textAt(picture, 3, 2, "AgW", 0));
    EXPECT_TRUE(font.textAt(picture, 5, 10, "AgW", 1));
    // A comparison that accepted anything would pass the two checks above; this one and the next
    // must fail to match.
    EXPECT_FALSE(font.textAt(picture, 5, 10, "AgW", 0)) << "the sets are different faces";
    EXPECT_FALSE(font.textAt(picture, 4, 2, "AgW", 0)) << "one cell off";
    EXPECT_TRUE(font.textAt(picture, 40, 20, "#", 0));
    // The green-only text has no red or blue.
    for (int y = 320; y < 336; ++y)
        for (int x = 440; x < 456; ++x) {
            // The 16 by 16 square starts at y = 20 * 16 = 320, the row of the #. An empty square
            // would pass here as well, which is why textAt has to find the glyph first.
            EXPECT_EQ(picture.red(x, y), 0);
            EXPECT_EQ(picture.blue(x, y), 0);
        }
}

// Each printable character alone in its cell, in both sets: nothing of the font picture's
// neighbouring cells shows on any line of the cell (the underscore sits above the o). Left
// out: the set-1 characters right under the menu frame's downward arms in the font picture,
// which reach their cell's bottom so that the frame joins; no text writes them in set 1.
bool underAFrameArm(int code, int set) {
    return set == 1 && (code == '"' || code == '$' || code == '%' || code == '\'');
}

TEST_F(TextPicture, EveryCharacterKeepsToItsOwnGlyph) {
    constexpr int perRow = 36;  // two columns apart, so no two quads overlap
    screen.beginFrame();
    writer.begin();
    for (int set = 0; set < 2; ++set)
        for (int code = 33; code < 127; ++code) {
            const int i = code - 33;
            const char text[] = {char(code), 0};
            writer.drawText(2 * (i % perRow), set * 8 + 2 * (i / perRow), text, set);
        }
    writer.end();
    Picture picture = screen.endFrame();
    ASSERT_FALSE(picture.pixels.empty());
    picture.writePng("text_every_character");
    for (int set = 0; set < 2; ++set)
        for (int code = 33; code < 127; ++code) {
            const int i = code - 33;
            const char text[] = {char(code), 0};
            if (underAFrameArm(code, set)) continue;
            EXPECT_TRUE(font.textAt(picture, 2 * (i % perRow), set * 8 + 2 * (i / perRow), text, set))
                << "'" << text << "' in set " << set;
        }
}

TEST_F(TextPicture, BlackGlyphBackgroundLeavesThePictureAndEndRestoresStates) {
    screen.beginFrame(0xFF204080);
    D3DMATRIX projection = {};
    // A factor of 2 on the diagonal is neither zero nor the identity, so a projection that end()
    // failed to put back would show.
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
    // The label has 7 characters and one blank follows, so the number lands at 61 + 7 + 1 = 69.
    // The vector starts at 0 + 2 + 1 = 3 and goes on at 13 and 23.
    writer.printInt(61, 0, 7, "lights:");
    writer.printVector(0, 4, Vec3{1.5f, -0.25f, 100.0f}, "vp");
    writer.end();
    Picture picture = screen.endFrame();
    ASSERT_FALSE(picture.pixels.empty());
    picture.writePng("text_numbers");
    EXPECT_TRUE(font.textAt(picture, 61, 0, "lights:", 0));
    EXPECT_TRUE(font.textAt(picture, 69, 0, "7", 0));
    EXPECT_TRUE(font.textAt(picture, 0, 4, "vp", 0));
    EXPECT_TRUE(font.textAt(picture, 3, 4, "1.5", 0));
    EXPECT_TRUE(font.textAt(picture, 13, 4, "-0.25", 0));
    // 100 is shown in exponent form with a bare decimal point and three exponent digits; printf's
    // %g would give neither.
    EXPECT_TRUE(font.textAt(picture, 23, 4, "1.e+002", 0));
}

}  // namespace
