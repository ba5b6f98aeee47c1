// The main of the test programs that draw through GL. Their devices (and the program runs they
// start) get a debug context, and every error or warning the driver reports fails the running
// test with the driver's message, which names the GL call, raised from inside that call.
#include <gtest/gtest.h>

#include <cstdlib>

#include "d3d8_hooks.h"

int main(int argc, char** argv) {
  setenv("TARNWICK_GL_DEBUG", "1", 0);
  d3d8SetGlMessageHandler([](const char* message) { ADD_FAILURE() << message; });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
