// The desktop's full screen: the window covers its display.
#include "fullscreen_host.h"

bool hostShowFullscreen(SDL_Window* window, bool on) {
    return SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}
