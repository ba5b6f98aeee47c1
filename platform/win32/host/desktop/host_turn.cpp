// The desktop's compositor and input run beside the program: nothing to give; waiting is SDL's.
#include "host_turn.h"
#include "window_registry.h"

void giveHostItsTurn() {}

void waitForHostNews() {
    // Without video nothing can arrive: a wait would never end.
    if (videoStarted()) SDL_WaitEvent(nullptr);
}
