// The page has no desktop beyond its canvas: the display a window sits on is the canvas, so a
// copy of the display (F12's picture) is the canvas's frame.
#include "win32_hooks.h"

#include <emscripten/html5.h>

bool win32DesktopSize(int& width, int& height) {
    return emscripten_get_canvas_element_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS;
}
