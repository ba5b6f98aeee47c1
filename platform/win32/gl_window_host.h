// An SDL window that OpenGL can draw into, as the host makes one.
#pragma once

#include <SDL.h>

// SDL_CreateWindow with SDL_WINDOW_OPENGL added; null, with SDL's error set, when the host
// cannot give the window GL. A GL library without a working driver never ends the process
// here: the caller may then make the window without GL and let the device report it.
SDL_Window* hostCreateGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags);
