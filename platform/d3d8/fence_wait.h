// A bounded wait on a GL fence. A lost context may never signal one, and its waits then time
// out for ever: Present would hang where the platform returns.
#pragma once

#include <epoxy/gl.h>

// Calls waitOneSecond (a glClientWaitSync of one second) until the fence is signalled, at most
// `seconds` times; whether it was signalled.
template <typename WaitOneSecond>
bool waitForFence(int seconds, WaitOneSecond waitOneSecond) {
  for (int second = 0; second < seconds; ++second) {
    const GLenum result = waitOneSecond();
    if (result != GL_TIMEOUT_EXPIRED) return result != GL_WAIT_FAILED;
  }
  return false;
}
