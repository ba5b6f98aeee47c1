// What the host's window events are to the platform. The desktop's are its own; the browser
// hides and shows the whole page, and a hidden page is a minimised window: no frames until
// it is shown again.
#pragma once

#include <SDL.h>

void translateHostWindowEvent(SDL_WindowEvent& event);
