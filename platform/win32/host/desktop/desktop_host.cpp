// The desktop: SDL's display, each window where SDL has it.
#include "win32_hooks.h"
#include "window_registry.h"

bool win32DesktopSize(int& width, int& height) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
    const bool headless = withoutDisplay();
    width = headless ? 1280 : desktop.w;
    height = headless ? 1024 : desktop.h;
    return true;
}

POINT win32ClientOrigin(SDL_Window* window) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return {x, y};
}
