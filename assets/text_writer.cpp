// TextWriter: the font texture, the buffer of 256 glyph quads, and text drawing in the
// 800 x 600 text space.
#include "text_writer.h"

#include <d3dx8.h>

#include <cstdio>
#include <cstring>

#include "core/device_globals.h"
#include "core/format_general.h"

namespace {

// Draws fixed-pitch text by moving ready-made quads about instead of building vertices for each
// string. load reads the font picture and writes one textured quad per glyph into a vertex buffer.
// Between begin, which saves two matrices and sets up the text space, and end, which puts them
// back, drawText turns characters into quad numbers with glyphIndex and places each quad through
// the world matrix. The print methods format numbers into the shared numberText and hand it to
// drawText.
struct GlyphVertex {
    float x, y, z, u, v;
};
// Position as three floats, then one pair of texture coordinates: the members of GlyphVertex must
// keep this order.
constexpr DWORD glyphVertexFormat = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr UINT glyphBufferBytes = glyphCount * 4 * sizeof(GlyphVertex);
static_assert(glyphBufferBytes == 20480, "256 quads of four 20-byte vertices");

// The font request passes 3, which names no format; the loader picks one with 8-bit channels.
const D3DFORMAT fontTextureFormat = static_cast<D3DFORMAT>(3);

void fillGlyphQuads(GlyphVertex* out) {
    for (int g = 0; g < glyphCount; ++g) {
        // Glyphs run row by row through the picture, 16 to a row. Glyph 33 sits in column 1 of row
        // 2, so u runs from 1/16 to 2/16 and v from 2/16 to 3/16.
        const float uLeft = static_cast<float>(g % 16) / 16.0f;
        const float uRight = uLeft + 1.0f / 16.0f;
        const float vBottom = static_cast<float>(g / 16 + 1) / 16.0f;
        const float vTop = vBottom - 1.0f / 16.0f;
        // The cell's top edge at y = 16: y runs up in the text space, v down in the picture.
        *out++ = GlyphVertex{0, 0, 0, uLeft, vBottom};
        *out++ = GlyphVertex{0, 16, 0, uLeft, vTop};
        *out++ = GlyphVertex{16, 0, 0, uRight, vBottom};
        *out++ = GlyphVertex{16, 16, 0, uRight, vTop};
    }
}

// The cast drops the fraction, so 0.5 gives 127. The mask keeps the result inside its own byte of
// the packed colour.
DWORD channelByte(float value) {
    return static_cast<DWORD>(static_cast<int>(value * 255.0f)) & 0xFF;
}

}  // namespace

// With set 0, 'A' (65) gives 65 - 32 = 33. Bytes from 0x80 up count as negative: 0xE1 is -31,
// which gives -63 and so -1 in set 0, but 128 - 31 - 32 = 65 in set 1.
int glyphIndex(char code, int set) {
    int glyph = set * 128 + static_cast<signed char>(code) - 32;
    return glyph >= 0 && glyph < glyphCount ? glyph : -1;
}

TextWriter::TextWriter()
    : savedProjection(Matrix4::identity()),
      savedWorld(Matrix4::identity()),
      color{1.0f, 1.0f, 1.0f, 1.0f},
      numberText{},
      glyphBuffer(nullptr) {}

TextWriter::~TextWriter() {
    if (glyphBuffer) glyphBuffer->Release();
}

bool TextWriter::load(const char* path) {
    if (glyphBuffer) glyphBuffer->Release();
    glyphBuffer = nullptr;
    for (float& channel : color) channel = 1.0f;
    if (!fontTexture.loadFile(path, 0, fontTextureFormat)) return false;
    if (FAILED(d3dDevice->CreateVertexBuffer(glyphBufferBytes, D3DUSAGE_WRITEONLY,
                                             glyphVertexFormat, D3DPOOL_DEFAULT, &glyphBuffer))) {
        glyphBuffer = nullptr;
        return false;
    }
    BYTE* data = nullptr;
    if (FAILED(glyphBuffer->Lock(0, glyphBufferBytes, &data, 0))) return false;
    fillGlyphQuads(reinterpret_cast<GlyphVertex*>(data));
    glyphBuffer->Unlock();
    return true;
}

// Calls must not nest: a second begin would save the text projection over the caller's. The view
// matrix is not touched, so the one in force also applies to the glyphs.
void TextWriter::begin() {
    d3dDevice->SetTexture(0, fontTexture.texture);
    d3dDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d3dDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    d3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    restoreTextStates();
    d3dDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d3dDevice->GetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX*>(&savedProjection));
    d3dDevice->GetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX*>(&savedWorld));
    D3DXMATRIX projection;
    D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
    d3dDevice->SetTransform(D3DTS_PROJECTION, &projection);
    d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void TextWriter::restoreTextStates() const {
    d3dDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3dDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // src x (1 - dst) + dst x srcAlpha: the font's black background leaves the picture as it is.
    d3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR);
    d3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
    d3dDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
}

// The two matrices return to what begin found, but the render states set here get fixed values,
// whatever they were before.
void TextWriter::end() {
    d3dDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    d3dDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d3dDevice->SetTransform(D3DTS_PROJECTION, reinterpret_cast<const D3DMATRIX*>(&savedProjection));
    d3dDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&savedWorld));
    d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    d3dDevice->SetRenderState(D3DRS_AMBIENT, 0xFF000000);
}

void TextWriter::drawText(int column, int row, const char* text, int set) {
    // Lit with no light enabled, a glyph shows the ambient colour times the white material.
    d3dDevice->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_ARGB(0, channelByte(color[0]),
                                                           channelByte(color[1]),
                                                           channelByte(color[2])));
    d3dDevice->SetStreamSource(0, glyphBuffer, sizeof(GlyphVertex));
    d3dDevice->SetVertexShader(glyphVertexFormat);
    if (!glyphBuffer || !text) return;
    for (int i = 0; text[i]; ++i) {
        int glyph = glyphIndex(text[i], set);
        // Codes without a glyph keep their cell empty.
        if (glyph < 0) continue;
        // Row 0 spans y 584 to 600 at the top, and row 36 (y 8 to 24) is the last that fits whole.
        Matrix4 world = Matrix4::translation(static_cast<float>(textCellWidth * (column + i)),
                                             static_cast<float>(584 - textCellHeight * row), 0.0f);
        d3dDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&world));
        // Four vertices per glyph: glyph 33 starts at vertex 132, and the strip's two triangles
        // fill the quad.
        d3dDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<UINT>(4 * glyph), 2);
    }
}

int TextWriter::drawLabel(int column, int row, const char* label) {
    if (!label) return column;
    drawText(column, row, label, 0);
    // A four-letter label at column 2 puts the value at 2 + 4 + 1 = 7; an empty one still moves it
    // by one.
    return column + static_cast<int>(std::strlen(label)) + 1;
}

void TextWriter::printVector(int column, int row, const Vec3& v, const char* label) {
    column = drawLabel(column, row, label);
    const float components[3] = {v.x, v.y, v.z};
    // Fields start 10 columns apart whatever their length. Each is drawn before the next
    // overwrites numberText.
    for (int k = 0; k < 3; ++k) {
        formatGeneral(components[k], 2, numberText, sizeof numberText);
        drawText(column + 10 * k, row, numberText, 0);
    }
}

void TextWriter::printFloat(int column, int row, float value, const char* label, int digits) {
    column = drawLabel(column, row, label);
    formatGeneral(value, digits, numberText, sizeof numberText);
    drawText(column, row, numberText, 0);
}

void TextWriter::printInt(int column, int row, int value, const char* label) {
    column = drawLabel(column, row, label);
    std::snprintf(numberText, sizeof numberText, "%d", value);
    drawText(column, row, numberText, 0);
}
