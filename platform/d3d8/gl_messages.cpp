// The debug callback of the device's contexts.
#include "gl_messages.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "d3d8_hooks.h"
#include "gl_message_callers.h"

namespace {

// Turns the driver's debug messages into lines on stderr and, for faults, a call to one
// replaceable handler. reportGlMessages hooks onGlMessage into the current context;
// glMessageVerdict then decides whether a message is dropped, printed, or printed and handed on.
// The handler is shared by all contexts, and while it is null faults are only printed.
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

void GLAPIENTRY onGlMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                            const void*) {
  const GlMessageVerdict verdict = glMessageVerdict(source, type, severity);
  if (verdict == GlMessageVerdict::Ignored) return;
  // The callers are read from the stack this callback runs on, so they lead to the offending call
  // only because output is synchronous.
  const std::string text = std::string(verdict == GlMessageVerdict::Fault ? "gl: " : "gl note: ") + typeName(type) +
                           " " + std::to_string(id) + ": " + message + glMessageCallers();
  std::fprintf(stderr, "%s\n", text.c_str());
  // The text dies with this call: a handler that keeps it must copy it.
  if (verdict == GlMessageVerdict::Fault && messageHandler) messageHandler(text.c_str());
}

}  // namespace

GlMessageVerdict glMessageVerdict(GLenum source, GLenum type, GLenum severity) {
  // Tested before the type, so even a compiler message of type error is dropped.
  if (source == GL_DEBUG_SOURCE_SHADER_COMPILER) return GlMessageVerdict::Ignored;
  switch (type) {
    case GL_DEBUG_TYPE_ERROR:
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
    case GL_DEBUG_TYPE_PORTABILITY: return GlMessageVerdict::Fault;
    default: return severity == GL_DEBUG_SEVERITY_NOTIFICATION ? GlMessageVerdict::Ignored : GlMessageVerdict::Logged;
  }
}

void d3d8SetGlMessageHandler(void (*handler)(const char* message)) { messageHandler = handler; }

bool glMessagesWanted() {
  const char* value = std::getenv("TARNWICK_GL_DEBUG");
  // Unset, empty and exactly "0" mean off; "00" or "no" turns messages on.
  return value && *value && std::string(value) != "0";
}

void reportGlMessages() {
  glEnable(GL_DEBUG_OUTPUT);
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(onGlMessage, nullptr);
}
