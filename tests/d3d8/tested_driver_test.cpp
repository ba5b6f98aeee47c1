// In a portability run (scripts/test-drivers.sh) the device tests must really run on the driver
// the run names: Mesa falls back to llvmpipe without a word when a driver cannot start.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>

#include "device_fixture.h"
#include "gl_drivers.h"

namespace {

TEST(TestedDriver, IsTheDriverThePortabilityRunNames) {
  const TestedDriver* driver = testedDriver();
  if (!driver) GTEST_SKIP() << "not a portability run (TARNWICK_TESTED_DRIVER)";
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  const std::string line = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) +
                           ", version: " + reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_TRUE(isDriver(*driver, line)) << "asked for " << driver->name << ", got " << line;
  if (driver->hiddenExtension) {
    EXPECT_FALSE(epoxy_has_gl_extension(driver->hiddenExtension)) << driver->hiddenExtension << " is not hidden";
  }
}

}  // namespace
