// The page's pointer. A page cannot move the mouse, so while the program hides the cursor the
// canvas holds it (pointer lock) and the cursor moves by the mouse's motion from wherever the
// program put it; shown, it is the mouse's place over the canvas.
#include "cursor_host.h"
#include "win32_hooks.h"
#include "window_registry.h"

#include <emscripten.h>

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

namespace {

// Under the lock the browser may count its first motion from the screen's corner instead of
// from where the pointer stands (measured in full screen: a motion of minus the pointer's screen
// place, with no hand on the mouse). That is no motion since the program put the cursor home,
// so SDL never hears of it.
EM_JS(void, ignoreMotionFromTheScreensCorner, (), {
    window.addEventListener('mousemove', (event) => {
        if (document.pointerLockElement && (event.movementX || event.movementY) &&
            event.movementX === -event.screenX && event.movementY === -event.screenY)
            event.stopImmediatePropagation();
    }, true);
});

bool cornerMotionIgnored = false;

// The page shows its "Click to look around" hint only while the cursor is hidden and not held.
EM_JS(void, tellPageCursorShown, (int shown), { tarnwickPage.cursorShown(shown !== 0); });

}  // namespace

void hostShowCursor(bool shown) {
    if (!cornerMotionIgnored) {
        ignoreMotionFromTheScreensCorner();
        cornerMotionIgnored = true;
    }
    // SDL asks the browser for pointer lock at the next click on the canvas when it cannot now.
    SDL_SetRelativeMouseMode(shown ? SDL_FALSE : SDL_TRUE);
    tellPageCursorShown(shown ? 1 : 0);
}
