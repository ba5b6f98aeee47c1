// The frame goes to the window at the swap. GL lets the processor run ahead of the drawing
// without limit (zink's heap then grows by every frame queued), while the platform's drivers
// queue at most a few frames: the swap then waits until the frame presented two before is drawn.
#include <SDL.h>

#include "device.h"
#include "fence_wait.h"

void Device::showFrame() {
  SDL_GL_SwapWindow(window);
  GLsync& twoBack = presentedFrames[presentCount++ % 2];
  if (twoBack) {
    constexpr GLuint64 oneSecond = 1000000000;
    // Far beyond the slowest frame two back on any driver we run (softpipe's take well under a
    // second); past it the frame is given up and the next one drawn.
    constexpr int longestWait = 30;
    waitForFence(longestWait, [&] { return glClientWaitSync(twoBack, GL_SYNC_FLUSH_COMMANDS_BIT, oneSecond); });
    glDeleteSync(twoBack);
  }
  twoBack = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}
