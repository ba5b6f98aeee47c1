// Copying the window's picture out of the front buffer and writing it as PNG or BMP.
#include "frame_pictures.h"

#include "core/device_globals.h"
#include "core/startup_config.h"

#include <d3d8.h>
#include <windows.h>

// Private to this file, so no other copy of the writer can clash with it at link time; the
// writer's code is built as it is, without our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// The client area on the desktop: the front buffer is desktop-sized with the window's
// picture at its place.
bool clientAreaOnScreen(RECT& area) {
    RECT outer, client;
    if (!GetWindowRect(mainWindow, &outer) || !GetClientRect(mainWindow, &client)) return false;
    RECT frame = {0, 0, 0, 0};
    // A full-screen window has no frame; its window rectangle is its client area.
    if (!fullscreen)
        AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongA(mainWindow, GWL_STYLE)), FALSE);
    area.left = outer.left - frame.left;
    area.top = outer.top - frame.top;
    area.right = area.left + client.right;
    area.bottom = area.top + client.bottom;
    return true;
}

// RGB rows of the area out of a locked A8R8G8B8 surface (bytes blue, green, red, alpha);
// what lies outside the surface stays black.
std::vector<unsigned char> rgbRows(const D3DLOCKED_RECT& locked, int surfaceWidth,
                                   int surfaceHeight, const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3, 0);
    for (int y = 0; y < height; ++y) {
        const int sourceY = area.top + y;
        if (sourceY < 0 || sourceY >= surfaceHeight) continue;
        const auto* row = static_cast<const unsigned char*>(locked.pBits) +
                          static_cast<size_t>(sourceY) * locked.Pitch;
        for (int x = 0; x < width; ++x) {
            const int sourceX = area.left + x;
            if (sourceX < 0 || sourceX >= surfaceWidth) continue;
            const unsigned char* texel = row + static_cast<size_t>(sourceX) * 4;
            unsigned char* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = texel[2];
            out[1] = texel[1];
            out[2] = texel[0];
        }
    }
    return rgb;
}

bool writeRgb(const char* path, int width, int height, const std::vector<unsigned char>& rgb) {
    const size_t length = std::strlen(path);
    const bool png = length > 4 && strcasecmp(path + length - 4, ".png") == 0;
    return png ? stbi_write_png(path, width, height, 3, rgb.data(), width * 3) != 0
               : stbi_write_bmp(path, width, height, 3, rgb.data()) != 0;
}

bool fail(const char* path, const char* reason) {
    std::fprintf(stderr, "picture %s: %s\n", path, reason);
    return false;
}

}  // namespace

bool writeFramePicture(const char* path) {
    RECT area;
    if (!d3dDevice || !mainWindow || !clientAreaOnScreen(area) || area.right <= area.left ||
        area.bottom <= area.top)
        return fail(path, "no window or device");
    D3DDISPLAYMODE mode;
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(d3dDevice->GetDisplayMode(&mode)) ||
        FAILED(d3dDevice->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface)))
        return fail(path, "no surface for the front buffer");
    D3DLOCKED_RECT locked;
    if (FAILED(d3dDevice->GetFrontBuffer(surface)) ||
        FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        surface->Release();
        return fail(path, "the front buffer cannot be read");
    }
    const std::vector<unsigned char> rgb = rgbRows(locked, static_cast<int>(mode.Width),
                                                   static_cast<int>(mode.Height), area);
    surface->UnlockRect();
    surface->Release();
    if (!writeRgb(path, area.right - area.left, area.bottom - area.top, rgb))
        return fail(path, "cannot be written");
    return true;
}
