// SDL hides and shows the canvas's window with the page's visibility.
#include "window_event_host.h"

void translateHostWindowEvent(SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_HIDDEN) event.event = SDL_WINDOWEVENT_MINIMIZED;
    if (event.event == SDL_WINDOWEVENT_SHOWN) event.event = SDL_WINDOWEVENT_RESTORED;
}
