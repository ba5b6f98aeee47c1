// An SDL window that OpenGL can draw into, as the host makes one.
#pragma once

#include <SDL.h>

// SDL_CreateWindow with SDL_WINDOW_OPENGL added, null when SDL makes none. A GL library
// without a working driver never ends the process here: the device's context request on the
// window then fails and says so.
SDL_Window* hostCreateGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags);
