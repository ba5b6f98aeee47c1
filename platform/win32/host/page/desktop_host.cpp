// The page has no desktop beyond its canvas: the desktop is the canvas, and the window's client
// area fills it from its corner, so a copy of the desktop (F12's picture) is the canvas's frame.
#include "win32_hooks.h"

#include <emscripten/html5.h>

bool win32DesktopSize(int& width, int& height) {
    return emscripten_get_canvas_element_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS;
}

POINT win32ClientOrigin(SDL_Window*) {
    return {0, 0};
}
