// The desktop's size: SDL's display, or the Windows build's test display without one.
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
