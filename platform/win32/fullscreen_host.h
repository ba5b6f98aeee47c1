// Full screen as the host has it: the desktop's window over its display, or the browser's
// full screen, which shows the canvas whole with its shape kept.
#pragma once

#include <SDL.h>

// False when the host refuses at once; the browser may still grant it later.
bool hostShowFullscreen(SDL_Window* window, bool on);
