// The page's pointer. A page cannot move the mouse, so while the program hides the cursor the
// canvas holds it (pointer lock) and the cursor moves by the mouse's motion from wherever the
// program put it; shown, it is the mouse's place over the canvas.
#include "cursor_host.h"
#include "win32_hooks.h"
#include "window_registry.h"

POINT hostCursorPosition(POINT last) {
    if (SDL_GetRelativeMouseMode()) {
        int dx = 0, dy = 0;
        SDL_GetRelativeMouseState(&dx, &dy);
        return {last.x + dx, last.y + dy};
    }
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    const WindowRecord* window = findWindow(inputWindow());
    if (window && window->sdlWindow) {
        const POINT origin = win32ClientOrigin(window->sdlWindow);
        x += origin.x;
        y += origin.y;
    }
    return {x, y};
}

BOOL hostSetCursorPosition(int, int) {
    // Motion before the move is not motion from the new place.
    SDL_GetRelativeMouseState(nullptr, nullptr);
    return TRUE;
}

void hostShowCursor(bool shown) {
    // SDL asks the browser for pointer lock at the next click on the canvas when it cannot now.
    SDL_SetRelativeMouseMode(shown ? SDL_FALSE : SDL_TRUE);
}
