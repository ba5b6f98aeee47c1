// A window that another program destroyed (an X client's XDestroyWindow, as `xdotool
// windowclose` does): the host notices it, and the message queue hears a close request for it,
// so the program ends as after a click on the close box.
#pragma once

#include <SDL.h>

// Watches the SDL window for destruction from outside, from its creation on.
void hostWatchWindow(SDL_Window* window);
// Right before SDL destroys a window: a window destroyed from outside must not hold SDL there.
void hostBeforeDestroy(SDL_Window* window);
// Looks at every SDL event for news of such a destruction.
void hostNoteEvent(const SDL_Event& event);
// The SDL id of a watched window destroyed from outside and not yet taken; false when none.
bool hostTakeDestroyedWindow(Uint32& sdlWindowId);
