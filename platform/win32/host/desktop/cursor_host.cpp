// The desktop's pointer: SDL's global mouse position, warped where the program puts it.
#include "cursor_host.h"
#include "win32_hooks.h"
#include "window_registry.h"

POINT hostCursorPosition(POINT) {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

BOOL hostSetCursorPosition(int x, int y) {
    if (SDL_WarpMouseGlobal(x, y) == 0) return TRUE;
    // Some drivers can only warp inside a window: use the one with the input.
    const WindowRecord* window = findWindow(inputWindow());
    if (!window || !window->sdlWindow) return FALSE;
    const POINT origin = win32ClientOrigin(window->sdlWindow);
    SDL_WarpMouseInWindow(window->sdlWindow, x - origin.x, y - origin.y);
    return TRUE;
}

void hostShowCursor(bool shown) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
