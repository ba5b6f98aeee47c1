// Glyph comparison between a presented picture and the font picture.
#include "glyph_check.h"

#include <algorithm>
#include <cstdlib>

#include "assets/text_writer.h"

namespace {

int lit(const Picture& picture, int x, int y, int channel) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0;
    return (picture.at(x, y) >> (8 * channel)) & 0xFF;
}

}  // namespace

bool FontGlyphs::load() {
    return font.loadFile("data/font.bmp") && font.width == 256 && font.height == 256 &&
           font.bytesPerPixel == 3;
}

int FontGlyphs::ink(int glyph, int x, int y) const {
    const int row = 255 - ((glyph / 16) * 16 + y);
    return font.pixels[(size_t(row) * 256 + (glyph % 16) * 16 + x) * 3 + 1];
}

::testing::AssertionResult FontGlyphs::textAt(const Picture& picture, int column, int row,
                                              const char* text, int set, int channel) const {
    for (int i = 0; text[i]; ++i) {
        const int glyph = glyphIndex(text[i], set);
        if (glyph < 0) return ::testing::AssertionFailure() << "no glyph for " << int(text[i]);
        ::testing::AssertionResult result = glyphAt(picture, glyph, column + i, row, channel);
        if (!result) return result << " (character " << i << " of \"" << text << "\")";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FontGlyphs::glyphAt(const Picture& picture, int glyph, int column,
                                               int row, int channel) const {
    const int left = textCellWidth * column, top = textCellHeight * row;
    long fontSum = 0, screenSum = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            fontSum += ink(glyph, x, y);
            if (x < textCellWidth) screenSum += lit(picture, left + x, top + y, channel);
            bool darkAround = true;
            int brightest = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int fx = x + dx, fy = y + dy;
                    if (fx >= 0 && fx < 16 && fy >= 0 && fy < 16 && ink(glyph, fx, fy))
                        darkAround = false;
                    const int value = lit(picture, left + x + dx, top + y + dy, channel);
                    if (value > brightest) brightest = value;
                }
            }
            // A texel alone (the zero's dot) spreads over four pixels at a quarter each.
            if (ink(glyph, x, y) > 200 && brightest <= 48)
                return ::testing::AssertionFailure()
                       << "glyph " << glyph << " unlit at " << x << "," << y << " of cell "
                       << column << "," << row;
            // Faint light is allowed. The cell's top and bottom lines count too: at the quad's
            // edges linear filtering reaches the neighbouring cell of the font picture, whose
            // margin must keep it dark there.
            if (darkAround && x < textCellWidth &&
                lit(picture, left + x, top + y, channel) > 48)
                return ::testing::AssertionFailure()
                       << "glyph " << glyph << " stray light at " << x << "," << y
                       << " of cell " << column << "," << row;
        }
    }
    // A quarter of the glyph's ink, and at least one pixel's worth for the faint edge light of
    // an empty cell.
    if (std::labs(screenSum - fontSum) > std::max(fontSum / 4, 255L))
        return ::testing::AssertionFailure() << "glyph " << glyph << " ink " << screenSum
                                             << " against the font's " << fontSum;
    return ::testing::AssertionSuccess();
}
