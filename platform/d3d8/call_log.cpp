// Failure logging of the device layer, once per call and reason.
#include "call_log.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Unset, empty and "0" mean off; any other text, even "false", means on.
bool environmentSwitch(const char* name) {
  const char* value = std::getenv(name);
  return value && *value && std::string(value) != "0";
}

}  // namespace

HRESULT failCall(const char* call, HRESULT result, const char* reason) {
  // Read once, at the first failure; later environment changes have no effect.
  static const bool logging = environmentSwitch("TARNWICK_D3D8_LOG");
  static std::set<std::string> reported;
  // The result code is not part of the key, so the same call and reason with another code is not
  // printed again.
  if (logging && reported.insert(std::string(call) + '\n' + reason).second)
    std::fprintf(stderr, "d3d8: %s failed (0x%08X): %s\n", call, static_cast<unsigned>(result),
                 reason);
  // Returned whether or not anything was logged, so callers can return failCall directly.
  return result;
}

void dumpGlsl(const char* what, const char* source) {
  static const bool dumping = environmentSwitch("TARNWICK_GLSL_DUMP");
  if (dumping) std::fprintf(stderr, "---- %s ----\n%s\n", what, source);
}

void reportDriver(const char* renderer, const char* version) {
  static const bool logging = environmentSwitch("TARNWICK_D3D8_LOG");
  if (logging)
    std::fprintf(stderr, "d3d8: GL renderer: %s, version: %s\n", renderer ? renderer : "?",
                 version ? version : "?");
}
