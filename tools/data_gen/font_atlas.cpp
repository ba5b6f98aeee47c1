// Renders the font picture. The writer draws 16-unit quads 11 units apart, so each glyph is
// kept inside the left 11 columns of its cell, and a quad's filtered edge texels reach one row
// or column into the neighbouring cell, so each glyph keeps a margin of one empty texel inside
// its cell on every side (the columns past the advance are that margin on the right). The
// frame pieces alone reach the cell's edges, so that they join. The text is blended as
// source x (1 - destination) + destination, so the background is opaque black and the glyphs
// white.
#include "font_atlas.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "glyph_renderer.h"

namespace {

constexpr int glyphPixelSize = 14;
constexpr int baselineFromTop = 12;  // leaves room for descenders above the bottom margin
constexpr int glyphMargin = 1;

// Frame pieces by set-1 code: which arms of the cross through the cell's centre are drawn.
struct FramePiece {
    int code;
    bool left, right, up, down;
};
constexpr FramePiece framePieces[] = {
    {0x12, false, true, false, true},   // top-left corner
    {0x13, true, true, false, false},   // top edge
    {0x14, true, false, false, true},   // top-right corner
    {0x15, false, false, true, true},   // left edge
    {0x17, false, false, true, true},   // right edge
    {0x18, false, true, true, false},   // bottom-left corner
    {0x19, true, true, false, false},   // bottom edge
    {0x1A, true, false, true, false},   // bottom-right corner
};

void cellOrigin(int glyph, int& x, int& y) {
    x = (glyph % 16) * fontCell;
    y = (glyph / 16) * fontCell;
}

void drawGlyph(Picture& atlas, const GlyphRenderer& renderer, int glyph, char32_t code) {
    const GlyphBitmap bitmap = renderer.render(code);
    int cellX, cellY;
    cellOrigin(glyph, cellX, cellY);
    const int penX = glyphMargin + (fontAdvance - glyphMargin - bitmap.advance) / 2;
    // The grave accent rises a row above the capitals: it comes down inside the margin.
    const int left = penX + bitmap.left,
              top = std::max(glyphMargin, baselineFromTop - bitmap.top);
    if (bitmap.width > 0 && (left < glyphMargin || left + bitmap.width > fontAdvance ||
                             top + bitmap.rows > fontCell - glyphMargin))
        throw std::runtime_error("glyph " + std::to_string(glyph) +
                                 " does not fit inside its cell's margin");
    for (int y = 0; y < bitmap.rows; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const uint8_t c = bitmap.coverage[size_t(y) * bitmap.width + x];
            uint8_t* p = atlas.at(cellX + left + x, cellY + top + y);
            p[0] = p[1] = p[2] = std::max(p[0], c);
        }
    }
}

// Two-pixel lines through columns 5..6 and rows 7..8, so pieces join across the 11-unit
// advance and the 16-unit row step.
void drawFramePiece(Picture& atlas, const FramePiece& piece) {
    constexpr uint8_t grey = 220;
    int cellX, cellY;
    cellOrigin(96 + piece.code, cellX, cellY);
    auto fill = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                uint8_t* p = atlas.at(cellX + x, cellY + y);
                p[0] = p[1] = p[2] = grey;
            }
    };
    if (piece.left) fill(0, 6, 7, 8);
    if (piece.right) fill(5, fontAdvance - 1, 7, 8);
    if (piece.up) fill(5, 6, 0, 8);
    if (piece.down) fill(5, 6, 7, fontCell - 1);
}

}  // namespace

Picture buildFontAtlas() {
    Picture atlas(16 * fontCell, 16 * fontCell, 3);  // black
    const GlyphRenderer regular(fontPath("DejaVuSansMono.ttf"), glyphPixelSize);
    const GlyphRenderer bold(fontPath("DejaVuSansMono-Bold.ttf"), glyphPixelSize);
    for (char32_t code = 33; code < 127; ++code) {
        drawGlyph(atlas, regular, int(code) - 32, code);
        drawGlyph(atlas, bold, 128 + int(code) - 32, code);
    }
    for (const FramePiece& piece : framePieces) drawFramePiece(atlas, piece);
    return atlas;
}
