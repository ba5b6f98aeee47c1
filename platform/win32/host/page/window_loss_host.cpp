// The canvas cannot be destroyed from outside the page: nothing to watch.
#include "window_loss_host.h"

void hostWatchWindow(SDL_Window*) {}

void hostBeforeDestroy(SDL_Window*) {}

void hostNoteEvent(const SDL_Event&) {}

bool hostTakeDestroyedWindow(Uint32&) {
    return false;
}
