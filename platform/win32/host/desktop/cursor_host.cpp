// The desktop's pointer: SDL's global mouse position, warped where the program puts it.
#include "cursor_host.h"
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
    SDL_WarpMouseInWindow(window->sdlWindow, x - window->client.left, y - window->client.top);
    return TRUE;
}

void hostShowCursor(bool shown) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
