// The program's loop pauses (ASYNCIFY unwinds and rewinds its stack) until the browser's next
// animation frame: the browser composites the frame drawn before, runs its event handlers, and
// paces the frames by the display. It is the program's one yield a frame: the page's device
// does not swap (frame_showing.cpp), where SDL would yield again.
#include "host_turn.h"

#include <emscripten.h>

namespace {

// The run-time's own callback wrapper resumes the program, so that the end of main ends the
// run (onExit) as after its sleeps; a bare callback would leave the page running nothing.
EM_JS(void, waitForAnimationFrame, (), {
    Asyncify.handleSleep((wakeUp) => requestAnimationFrame(() => callUserCallback(wakeUp)));
});

}  // namespace

void giveHostItsTurn() {
    waitForAnimationFrame();
}

void waitForHostNews() {
    giveHostItsTurn();
}
