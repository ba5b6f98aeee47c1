// The debug callback of the device's contexts.
#include "gl_messages.h"

#include <epoxy/gl.h>
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "d3d8_hooks.h"

namespace {

void (*messageHandler)(const char* message) = nullptr;

const char* typeName(GLenum type) {
  switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behaviour";
    case GL_DEBUG_TYPE_PORTABILITY: return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
    default: return "other";
  }
}

// The named functions on the way to the call: the driver's message names the GL call, these the
// layer's code that made it (named where the executable exports its symbols, as the tests do).
std::string callers() {
  void* frames[16];
  const int count = backtrace(frames, 16);
  char** symbols = backtrace_symbols(frames, count);
  std::string text;
  int named = 0;
  for (int frame = 1; symbols && frame < count && named < 6; ++frame) {
    // "module(name+offset) [address]"; the driver's own frames have no name.
    const std::string symbol = symbols[frame];
    const size_t open = symbol.find('('), plus = symbol.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) continue;
    const std::string mangled = symbol.substr(open + 1, plus - open - 1);
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    text += "\n    in " + std::string(status == 0 ? readable : mangled.c_str());
    std::free(readable);
    ++named;
  }
  std::free(symbols);
  return text;
}

void GLAPIENTRY onGlMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                            const void*) {
  // Notifications tell of normal work (a shader compiled, a buffer placed), not of a fault.
  if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
  // A shader that does not compile is refused with its log by the call that made it.
  if (source == GL_DEBUG_SOURCE_SHADER_COMPILER) return;
  const std::string text = std::string("gl: ") + typeName(type) + " " + std::to_string(id) + ": " + message +
                           callers();
  std::fprintf(stderr, "%s\n", text.c_str());
  if (messageHandler) messageHandler(text.c_str());
}

}  // namespace

void d3d8SetGlMessageHandler(void (*handler)(const char* message)) { messageHandler = handler; }

bool glMessagesWanted() {
  const char* value = std::getenv("TARNWICK_GL_DEBUG");
  return value && *value && std::string(value) != "0";
}

void reportGlMessages() {
  glEnable(GL_DEBUG_OUTPUT);
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(onGlMessage, nullptr);
}
