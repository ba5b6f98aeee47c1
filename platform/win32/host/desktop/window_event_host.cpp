// The desktop's window events are the platform's own.
#include "window_event_host.h"

void translateHostWindowEvent(SDL_WindowEvent&) {}
