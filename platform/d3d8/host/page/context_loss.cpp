// The browser takes a page's WebGL context when the graphics process fails or runs short; the
// page hears of it (page.js) and the canvas never draws again.
#include "context_loss.h"

#include <emscripten.h>

EM_JS(int, pageLostItsContext, (), { return tarnwickPage.contextLost() ? 1 : 0; });

bool hostTookContext() {
  return pageLostItsContext() != 0;
}
