// One font face at one pixel size, through FreeType: grey coverage bitmaps of single characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GlyphBitmap {
    int width = 0, rows = 0;
    int left = 0;     // from the pen position to the bitmap's first column
    int top = 0;      // from the baseline up to the bitmap's first row
    int advance = 0;  // pixels
    std::vector<uint8_t> coverage;  // rows top first, 0 .. 255
};

class GlyphRenderer {
public:
    GlyphRenderer(const std::string& fontPath, int pixelSize);
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    GlyphBitmap render(char32_t code) const;

private:
    struct Handles;
    Handles* handles;
};

std::string fontPath(const char* fileName);  // a DejaVu face from the system's font folder
