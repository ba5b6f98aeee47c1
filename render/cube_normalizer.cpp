// Builds the normalization cube map as an in-memory DDS file and hands it to the loader.
#include "render/cube_normalizer.h"

#include <cmath>
#include <cstring>
#include <new>

#include <d3dx8.h>
#include <windows.h>

#include "assets/image.h"
#include "core/device_globals.h"

namespace {

// Generates a DDS cube map in memory and turns it into a Direct3D texture. CubeNormalizer::build
// gets the bytes from buildCubeNormalizerFile, which writes the header and then fills one face at
// a time through a temporary Image, with faceDirection giving each texel's vector. The caller owns
// the returned buffer; build frees it once D3DX has read it. build reads deviceCaps and d3dDevice,
// so both must be set up before it is called.
constexpr int FaceCount = 6;
constexpr uint32_t HeaderSize = 128;

// Stores the low byte first, as DDS fields require whatever the host's byte order: 0x100F becomes
// 0F 10 00 00.
void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The direction of texel (r, c) of a face; row 0 lies at +h along the face's vertical axis
// and there is no half-texel offset.
void faceDirection(int face, float h, int r, int c, float d[3]) {
    float fr = static_cast<float>(r), fc = static_cast<float>(c);
    switch (face) {
        case 0: d[0] = h;      d[1] = h - fr; d[2] = h - fc; break;  // +X
        case 1: d[0] = -h;     d[1] = h - fr; d[2] = fc - h; break;  // -X
        case 2: d[0] = fc - h; d[1] = h;      d[2] = fr - h; break;  // +Y
        case 3: d[0] = fc - h; d[1] = -h;     d[2] = h - fr; break;  // -Y
        case 4: d[0] = fc - h; d[1] = h - fr; d[2] = h;      break;  // +Z
        default: d[0] = h - fc; d[1] = h - fr; d[2] = -h;    break;  // -Z
    }
}

bool fillFace(Image& image, int face, int size) {
    if (!image.create(size, size, 3)) return false;
    // Half the edge is the distance to the face plane, so on a side face of size 4 rows 0 to 3
    // give vertical components 2, 1, 0 and -1. On +X, texel (2, 2) has the direction (2, 0, 0),
    // which is stored as 255, 127, 127 before the swap.
    float h = static_cast<float>(size / 2);
    uint8_t* texel = image.pixels;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c, texel += 3) {
            float d[3];
            faceDirection(face, h, r, c, d);
            float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int k = 0; k < 3; ++k) {
                float unit = len == 0.0f ? 0.0f : d[k] / len;
                // Truncation: -1 maps to 0 and +1 to 255.
                texel[k] = static_cast<uint8_t>((unit + 1.0f) * 127.5f);
            }
        }
    // The header's masks put blue in the lowest byte, so the x, y, z order written above has to be
    // reversed.
    image.swapToBgr();
    return true;
}

void writeHeader(uint8_t* file, int size) {
    std::memset(file, 0, HeaderSize);
    std::memcpy(file, "DDS ", 4);
    put32(file + 4, 124);
    put32(file + 8, 0x100F);  // caps, height, width, pitch, pixel format
    put32(file + 12, static_cast<uint32_t>(size));
    put32(file + 16, static_cast<uint32_t>(size));
    put32(file + 20, static_cast<uint32_t>(3 * size));
    put32(file + 76, 32);
    put32(file + 80, 0x40);  // RGB, no alpha
    put32(file + 88, 24);
    put32(file + 92, 0x00FF0000);
    put32(file + 96, 0x0000FF00);
    put32(file + 100, 0x000000FF);
    put32(file + 108, 0x8);     // complex
    put32(file + 112, 0xFE00);  // cube map with all six faces
}

}  // namespace

uint8_t* buildCubeNormalizerFile(int size, uint32_t& outSize) {
    outSize = 0;
    // An edge of 1 would make h zero in fillFace; at the upper limit of 512 the total is 4,718,720
    // bytes, well within uint32_t.
    if (size < 2 || size > 512) return nullptr;
    size_t faceBytes = static_cast<size_t>(size) * size * 3;
    uint32_t total = HeaderSize + static_cast<uint32_t>(FaceCount * faceBytes);
    uint8_t* file = new (std::nothrow) uint8_t[total];
    if (!file) return nullptr;
    writeHeader(file, size);
    for (int face = 0; face < FaceCount; ++face) {
        Image image;
        if (!fillFace(image, face, size)) {
            delete[] file;
            return nullptr;
        }
        std::memcpy(file + HeaderSize + face * faceBytes, image.pixels, faceBytes);
    }
    outSize = total;
    return file;
}

CubeNormalizer::~CubeNormalizer() {
    if (texture) texture->Release();
}

bool CubeNormalizer::build(int size) {
    if (!(deviceCaps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) return false;
    uint32_t fileSize = 0;
    // The file is built before the old texture is released, so a rejected size or a lack of memory
    // leaves the previous map in place; a loader failure further down does not.
    uint8_t* file = buildCubeNormalizerFile(size, fileSize);
    if (!file) return false;
    d3dDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    d3dDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    HRESULT result = D3DXCreateCubeTextureFromFileInMemoryEx(
        d3dDevice, file, fileSize, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_R8G8B8,
        D3DPOOL_DEFAULT, D3DX_FILTER_BOX, D3DX_FILTER_BOX, 0xFF000000, nullptr, nullptr,
        &texture);
    delete[] file;
    if (FAILED(result)) {
        texture = nullptr;
        MessageBoxA(mainWindow, "Problem pri nahravani cube mapy pre normalizaciu", "ERROR", MB_OK);
        return false;
    }
    return true;
}
