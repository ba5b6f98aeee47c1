// A deterministic run over our own layers: their hooks for message boxes, cursor, clock and
// input, and the window's picture out of the front buffer after presenting.
#include "run_platform.h"

#include "core/device_globals.h"
#include "core/startup_config.h"

#include "d3d8_hooks.h"
#include "win32_hooks.h"
#include <d3d8.h>
#include <windows.h>

namespace {

unsigned presentsBeforePictureFrame = 0;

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
void copyRgbRows(const D3DLOCKED_RECT& locked, int surfaceWidth, int surfaceHeight,
                 const RECT& area, FramePicture& picture) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    picture.width = width;
    picture.height = height;
    std::vector<unsigned char>& rgb = picture.rgb;
    rgb.assign(static_cast<size_t>(width) * height * 3, 0);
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
}

}  // namespace

// Started from a terminal, a program already writes to it.
FILE* consoleStream(FILE* stream) {
    return stream;
}

void takeOverPlatform(bool fixedClock, LONGLONG clockFrequency) {
    win32SetAutoAnswerMessageBoxes(true);
    win32UseVirtualCursor(true);
    if (fixedClock) {
        win32UseManualClock(true, clockFrequency);
        win32SetManualClock(0, 0);
    }
}

void setRunClock(LONGLONG counter, DWORD milliseconds) {
    win32SetManualClock(counter, milliseconds);
}

void injectKey(int virtualKey, bool down) {
    win32InjectKey(virtualKey, down);
}

void injectButton(int virtualKey, bool down) {
    win32InjectButton(virtualKey, down);
}

void injectMouseMove(int dx, int dy) {
    win32InjectMouseMove(dx, dy);
}

void injectWheel(int notches) {
    win32InjectWheel(notches);
}

void loseDevice() {
    d3d8SetDeviceLost(true);
}

// Our front buffer keeps the last presented picture, so nothing needs keeping beforehand; but
// a frame that was never presented has no picture of its own there.
void pictureNextFrame() {
    presentsBeforePictureFrame = d3d8PresentedFrameCount();
}

bool takeFramePicture(FramePicture& picture, const char*& reason) {
    if (d3d8PresentedFrameCount() == presentsBeforePictureFrame) {
        reason = "the frame was not presented";
        return false;
    }
    RECT area;
    if (!d3dDevice || !mainWindow || !clientAreaOnScreen(area) || area.right <= area.left ||
        area.bottom <= area.top) {
        reason = "no window or device";
        return false;
    }
    D3DDISPLAYMODE mode;
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(d3dDevice->GetDisplayMode(&mode)) ||
        FAILED(d3dDevice->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface))) {
        reason = "no surface for the front buffer";
        return false;
    }
    D3DLOCKED_RECT locked;
    if (FAILED(d3dDevice->GetFrontBuffer(surface)) ||
        FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        surface->Release();
        reason = "the front buffer cannot be read";
        return false;
    }
    copyRgbRows(locked, static_cast<int>(mode.Width), static_cast<int>(mode.Height), area, picture);
    surface->UnlockRect();
    surface->Release();
    return true;
}
