// The page's canvas always takes WebGL, or the page said before the program started that it
// cannot.
#include "gl_window_host.h"

SDL_Window* hostCreateGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags) {
    return SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL);
}
