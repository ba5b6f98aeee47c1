// Under X11, SDL loads the GL library when it makes the first GL window and asks it for a
// context; a GL library that finds no driver falls back to a request the server refuses, and
// Xlib's default answer to that error ends the process before the program can say anything.
// While SDL makes the window an X error is only noted, and a window that met one is no GL window.
#include "gl_window_host.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>

namespace {

bool xErrorSeen = false;

int noteXError(Display*, XErrorEvent*) {
    xErrorSeen = true;
    return 0;
}

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

SDL_Window* hostCreateGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags) {
    if (!onX11()) return SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL);
    xErrorSeen = false;
    const XErrorHandler previous = XSetErrorHandler(noteXError);
    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL);
    // An error arrives with the server's answers: take them all before the handler goes back.
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (window && SDL_GetWindowWMInfo(window, &system) && system.subsystem == SDL_SYSWM_X11)
        XSync(system.info.x11.display, False);
    XSetErrorHandler(previous);
    if (window && xErrorSeen) {
        SDL_DestroyWindow(window);
        SDL_SetError("the X server refused the GL driver's requests");
        return nullptr;
    }
    return window;
}
