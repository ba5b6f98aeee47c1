// TextureHolder: texture creation with the loader settings every scene texture shares.
#include "assets/texture_holder.h"

#include <d3dx8.h>
#include <windows.h>

#include "assets/image.h"
#include "core/device_globals.h"

// Keeps at most one device texture and gives up its reference before taking another or being
// destroyed. The loads go through release first, so a failed one leaves texture null, not the old
// picture. loadFile adds to tryLoadFile a message box, which holds the caller until the user
// closes it.
TextureHolder::~TextureHolder() { release(); }

void TextureHolder::release() {
    if (texture) texture->Release();
    texture = nullptr;
}

bool TextureHolder::tryLoadFile(const char* path, int mipLevels, D3DFORMAT format) {
    release();
    const HRESULT result = D3DXCreateTextureFromFileExA(
        d3dDevice, path, 0, 0, static_cast<UINT>(mipLevels), 0, format, D3DPOOL_DEFAULT,
        D3DX_FILTER_BOX, D3DX_FILTER_BOX, 0, nullptr, nullptr, &texture);
    if (FAILED(result)) texture = nullptr;
    return SUCCEEDED(result);
}

bool TextureHolder::loadFile(const char* path, int mipLevels, D3DFORMAT format) {
    if (tryLoadFile(path, mipLevels, format)) return true;
    // The same caption in both languages.
    MessageBoxA(mainWindow, path, "Nenájdený súbor", MB_OK);
    return false;
}

bool TextureHolder::loadImage(const Image& image, int mipLevels, D3DFORMAT format) {
    release();
    uint32_t size = 0;
    // An image without pixels takes the same null path as a failed build; otherwise the buffer is
    // this method's to free once the loader has read it.
    uint8_t* bmpFile = image.pixels ? image.buildBmpFile(size) : nullptr;
    if (!bmpFile) return false;
    const HRESULT result = D3DXCreateTextureFromFileInMemoryEx(
        d3dDevice, bmpFile, size, 0, 0, static_cast<UINT>(mipLevels), 0, format, D3DPOOL_DEFAULT,
        D3DX_FILTER_BOX, D3DX_FILTER_BOX, 0, nullptr, nullptr, &texture);
    delete[] bmpFile;
    if (FAILED(result)) texture = nullptr;
    return SUCCEEDED(result);
}
