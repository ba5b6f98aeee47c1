// Compares text on a presented picture with the glyphs of the font picture.
#pragma once

#include <gtest/gtest.h>

#include "assets/image.h"
#include "screen_fixture.h"

class FontGlyphs {
public:
    bool load();
    // The text's glyphs land in their cells from (column, row) on, in byte `channel` of the
    // picture (0 blue, 1 green, 2 red): each clearly inked font pixel is lit within one pixel
    // (linear filtering at texel edges spreads it), each pixel whose font neighbourhood is
    // black stays dark inside the cell's 11-pixel advance (the next quad overlaps the rest), its
    // top and bottom lines included (nothing of the neighbouring cells reaches them), and
    // the ink adds up to the font's.
    ::testing::AssertionResult textAt(const Picture& picture, int column, int row,
                                      const char* text, int set, int channel = 1) const;
    // Brightness of pixel (x, y) of glyph g's cell, y from the cell's top.
    int ink(int glyph, int x, int y) const;

private:
    ::testing::AssertionResult glyphAt(const Picture& picture, int glyph, int column, int row,
                                       int channel) const;
    Image font;
};
