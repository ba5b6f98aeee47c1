// Cursor position and visibility. With a display the position is SDL's global mouse position;
// without one, or when a deterministic run asks for it, it lives here only.
#include "win32_hooks.h"
#include "window_registry.h"

namespace {

bool forcedVirtual = false;
POINT virtualPosition = {0, 0};
int displayCount = 0;

bool isVirtual() {
    return forcedVirtual || withoutDisplay() || !videoStarted();
}

}  // namespace

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    if (isVirtual()) {
        *lpPoint = virtualPosition;
        return TRUE;
    }
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *lpPoint = {x, y};
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    virtualPosition = {X, Y};
    if (isVirtual()) return TRUE;
    if (SDL_WarpMouseGlobal(X, Y) == 0) return TRUE;
    // Some drivers can only warp inside a window: use the one with the input.
    const WindowRecord* window = findWindow(inputWindow());
    if (!window || !window->sdlWindow) return FALSE;
    SDL_WarpMouseInWindow(window->sdlWindow, X - window->client.left, Y - window->client.top);
    return TRUE;
}

int WINAPI ShowCursor(BOOL bShow) {
    displayCount += bShow ? 1 : -1;
    if (videoStarted()) SDL_ShowCursor(displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return displayCount;
}

void win32UseVirtualCursor(bool on) {
    if (on && !forcedVirtual) GetCursorPos(&virtualPosition);
    forcedVirtual = on;
}

int win32CursorDisplayCount() {
    return displayCount;
}

void win32InjectMouseMove(int dx, int dy) {
    POINT position;
    GetCursorPos(&position);
    SetCursorPos(position.x + dx, position.y + dy);
}
