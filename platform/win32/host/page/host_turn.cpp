// The program's loop pauses (ASYNCIFY unwinds and rewinds its stack) so the browser can
// composite the canvas and run its event handlers.
#include "host_turn.h"

#include <emscripten.h>

void giveHostItsTurn() {
    emscripten_sleep(0);
}
