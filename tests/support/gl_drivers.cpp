/*
 * Switches the process environment to Mesa's llvmpipe and back, and tells from a device's log text
 * which driver it got. The constructor of PinnedLlvmpipe records each variable before overwriting
 * it, and the destructor replays that record. Apart from this, driverLine cuts the renderer line
 * out of the log text, and isDriver compares it with the entry testedDriver picked by name.
 */
#include "gl_drivers.h"

#include <cstdio>
#include <cstdlib>

namespace {

// An environment value cannot contain a NUL byte, so this mark differs from every real value, the
// empty one included.
const std::string unset(1, '\0');

struct Setting {
  const char* name;
  const char* value;  // nullptr: unset
};

const Setting llvmpipe[] = {
    {"LIBGL_ALWAYS_SOFTWARE", "1"},
    {"GALLIUM_DRIVER", "llvmpipe"},
    {"__EGL_VENDOR_LIBRARY_FILENAMES", "/usr/share/glvnd/egl_vendor.d/50_mesa.json"},
    {"__GLX_VENDOR_LIBRARY_NAME", "mesa"},
    {"MESA_GL_VERSION_OVERRIDE", nullptr},
    {"MESA_EXTENSION_OVERRIDE", nullptr},
    {"TARNWICK_D3D8_LOG", "1"},
};

void put(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

}  // namespace

PinnedLlvmpipe::PinnedLlvmpipe() {
  for (const Setting& setting : llvmpipe) {
    const char* before = std::getenv(setting.name);
    saved.emplace_back(setting.name, before ? before : unset);
    put(setting.name, setting.value);
  }
}

PinnedLlvmpipe::~PinnedLlvmpipe() {
  for (const auto& [name, value] : saved) put(name.c_str(), value == unset ? nullptr : value.c_str());
}

std::string driverLine(const std::string& errors) {
  static const std::string marker = "d3d8: GL renderer: ";
  const size_t at = errors.find(marker);
  if (at == std::string::npos) return "";
  // Without a newline the count comes out far too large, and substr clips it to the end of the
  // text.
  return errors.substr(at + marker.size(), errors.find('\n', at) - at - marker.size());
}

namespace {

const TestedDriver testedDrivers[] = {
    {"softpipe", "softpipe", "", nullptr},
    {"zink", "zink", "", nullptr},
    {"llvmpipe-gl33", "llvmpipe", "3.3 ", "GL_ARB_clip_control"},
};

}  // namespace

const TestedDriver* testedDriver() {
  const char* name = std::getenv("TARNWICK_TESTED_DRIVER");
  if (!name || !*name) return nullptr;
  for (const TestedDriver& driver : testedDrivers)
    if (std::string(name) == driver.name) return &driver;
  std::fprintf(stderr, "TARNWICK_TESTED_DRIVER: no driver named %s\n", name);
  std::exit(2);
}

bool isDriver(const TestedDriver& driver, const std::string& line) {
  const std::string marker = ", version: ";
  const size_t at = line.find(marker);
  // rfind from position 0 tests for a prefix only. An empty version compares zero characters and
  // so accepts whatever follows the marker.
  return at != std::string::npos && line.rfind(driver.renderer, 0) == 0 &&
         line.compare(at + marker.size(), std::string(driver.version).size(), driver.version) == 0;
}
