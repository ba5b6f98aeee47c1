// FreeType glyph rendering with the font's own hinting, anti-aliased.
#include "glyph_renderer.h"

#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

struct GlyphRenderer::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

GlyphRenderer::GlyphRenderer(const std::string& fontPath, int pixelSize) : handles(new Handles) {
    if (FT_Init_FreeType(&handles->library) != 0 ||
        FT_New_Face(handles->library, fontPath.c_str(), 0, &handles->face) != 0 ||
        FT_Set_Pixel_Sizes(handles->face, 0, FT_UInt(pixelSize)) != 0) {
        // The destructor does not run when a constructor throws, so everything is released here.
        // Closing the library also frees a face opened from it.
        if (handles->library) FT_Done_FreeType(handles->library);
        delete handles;
        throw std::runtime_error("cannot open font " + fontPath);
    }
}

GlyphRenderer::~GlyphRenderer() {
    // The face is closed before the library that owns it.
    FT_Done_Face(handles->face);
    FT_Done_FreeType(handles->library);
    delete handles;
}

GlyphBitmap GlyphRenderer::render(char32_t code) const {
    FT_Face face = handles->face;
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        throw std::runtime_error("cannot render a glyph");
    // FreeType reuses this glyph slot at the next load, so the pixels are copied out.
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    GlyphBitmap glyph;
    glyph.width = int(bitmap.width);
    glyph.rows = int(bitmap.rows);
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    // The advance is in 64ths of a pixel; adding 32 rounds to nearest, so 608 (9.5 pixels) becomes
    // 640 >> 6 = 10.
    glyph.advance = int((face->glyph->advance.x + 32) >> 6);
    // Source rows are pitch bytes apart, which can exceed the width; the copy is packed without
    // gaps. An empty glyph leaves coverage empty.
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x) glyph.coverage.push_back(bitmap.buffer[y * bitmap.pitch + x]);
    return glyph;
}

std::string fontPath(const char* fileName) { return std::string(DATA_GEN_FONT_DIR) + "/" + fileName; }
