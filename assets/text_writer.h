// TextWriter: fixed-pitch text from a 16 x 16 glyph picture, placed on a grid of 11 x 16
// cells in an 800 x 600 screen space whatever the back-buffer size.
#pragma once

#include <d3d8.h>

#include "assets/texture_holder.h"
#include "core/matrix4.h"
#include "core/vec3.h"

// Glyph quads advance by 11 units but are 16 wide: neighbours overlap by 5.
constexpr int textCellWidth = 11;
constexpr int textCellHeight = 16;
constexpr int glyphCount = 256;

// The glyph of code `code` (taken as a signed byte) in character set `set`, or -1 when it
// falls outside the glyph buffer.
int glyphIndex(char code, int set);

class TextWriter {
public:
    TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    virtual ~TextWriter();

    bool load(const char* path);
    // Every drawText runs between begin and end.
    void begin();
    void end();
    // Inside a block, after something else drew with its own stage-0 colour, blend and
    // lighting states (the translucent panels): sets the text's again.
    void restoreTextStates() const;
    void drawText(int column, int row, const char* text, int set);
    // Labels may be null; the value then starts at `column`.
    void printVector(int column, int row, const Vec3& v, const char* label);
    void printFloat(int column, int row, float value, const char* label, int digits);
    void printInt(int column, int row, int value, const char* label);

    TextureHolder fontTexture;
    Matrix4 savedProjection;
    Matrix4 savedWorld;
    float color[4];  // r, g, b, a; a is not used
    char numberText[100];
    IDirect3DVertexBuffer8* glyphBuffer;

private:
    // Draws the label in set 0 and returns the column after it and one blank.
    int drawLabel(int column, int row, const char* label);
};
