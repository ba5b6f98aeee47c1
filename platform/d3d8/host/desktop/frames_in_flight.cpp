// GL lets the processor run ahead of the drawing without limit (zink's heap then grows by
// every frame queued), while the platform's drivers queue at most a few frames.
#include "device.h"

void Device::limitFramesInFlight() {
  GLsync& twoBack = presentedFrames[presentCount++ % 2];
  if (twoBack) {
    constexpr GLuint64 oneSecond = 1000000000;
    while (glClientWaitSync(twoBack, GL_SYNC_FLUSH_COMMANDS_BIT, oneSecond) == GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(twoBack);
  }
  twoBack = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}
