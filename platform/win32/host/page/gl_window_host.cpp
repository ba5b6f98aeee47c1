// The page's canvas always takes WebGL, or the page said before the program started that it
// cannot. Nothing resizes it as a window frame would: it keeps the program's client size and the
// page scales it (page.js). SDL would otherwise take the page's scaled size for the window's at
// each resize of the browser.
#include "gl_window_host.h"

SDL_Window* hostCreateGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags) {
    return SDL_CreateWindow(title, x, y, width, height, (flags & ~SDL_WINDOW_RESIZABLE) | SDL_WINDOW_OPENGL);
}
