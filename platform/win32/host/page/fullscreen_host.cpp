// The browser's full screen (page.js asks for it): the canvas keeps the frame's size and the
// page scales it. SDL's full screen would make the window the screen's size while the canvas
// stayed the frame's, which shows an enlarged corner.
#include "fullscreen_host.h"

#include <emscripten.h>

namespace {

EM_JS(void, showPageFullscreen, (int on), { tarnwickPage.showFullscreen(on !== 0); });

}  // namespace

bool hostShowFullscreen(SDL_Window*, bool on) {
    showPageFullscreen(on ? 1 : 0);
    return true;
}
