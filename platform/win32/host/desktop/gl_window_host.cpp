// Under X11, SDL loads the GL library when it makes the first GL window and asks it for a
// context; a GL library that finds no driver falls back to a request the server refuses, and
// Xlib's default answer to that error ends the process before the program can say anything.
// While SDL makes the window, X errors are passed over: the device's own context request then
// fails and reports it.
#include "gl_window_host.h"

#include <X11/Xlib.h>

#include <cstring>

namespace {

int passOverXError(Display*, XErrorEvent*) {
    return 0;  // Xlib does not look at the result
}

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

SDL_Window* hostCreateGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags) {
    if (!onX11()) return SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL);
    const XErrorHandler previous = XSetErrorHandler(passOverXError);
    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL);
    XSetErrorHandler(previous);
    return window;
}
