// Reading the context's capability record, and the choice of context.
#include "gl_capabilities.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "call_log.h"
#include "program_cache.h"

// Chooses which kind of GL context to ask SDL for, then records what the context can do so that
// other code tests flags instead of versions. requestGlContext has to run before the context is
// created; the functions that query or draw need it current. readGlCapabilities fills the record,
// missingGlRequirement judges it, and glslTarget restates part of it for shader generation, with
// some flags inverted because they tell the shader what it must do itself. The fill-rule probe
// stands apart and draws a small quad to measure the driver's behaviour.
GlslTarget GlCapabilities::glslTarget() const {
  GlslTarget target;
  target.es = es;
  target.colourInputsStored = !bgraVertexColours;
  target.lodBiasUniform = !samplerLodBias;
  target.cubeFaceUniform = crossFaceCubeFiltering;
  return target;
}

// An unset or empty variable selects desktop GL. Any other unknown value sets error and returns
// null before an SDL attribute is touched. On success the result is a literal naming the request,
// which the caller must not free.
const char* requestGlContext(std::string& error) {
  const char* wanted = std::getenv("TARNWICK_GL");
  const bool es = wanted && std::strcmp(wanted, "es3") == 0;
  if (wanted && *wanted && !es && std::strcmp(wanted, "gl") != 0) {
    error = std::string("TARNWICK_GL is \"") + wanted + "\"; it names gl or es3";
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  return es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

namespace {

// Of the extensions the record asks for, those a WebGL 2 context can offer.
bool webGlOffers(const char* extension) {
  return std::strcmp(extension, "GL_EXT_texture_filter_anisotropic") == 0;
}

// The probe's program, or 0 with the compiler's or linker's log.
GLuint probeProgram(const std::string& header, std::string& error) {
  // A failed compile gives 0 and skips the steps after it, so error keeps the log of the first
  // failure.
  const GLuint vertex = compileShader(GL_VERTEX_SHADER,
                                      header +
                                          "layout(location = 0) in vec2 corner;\n"
                                          "void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n",
                                      error);
  const GLuint fragment = vertex ? compileShader(GL_FRAGMENT_SHADER,
                                                 header +
                                                     "out vec4 color;\n"
                                                     "void main() { color = vec4(1.0); }\n",
                                                 error)
                                 : 0;
  const GLuint program = fragment ? linkProgram(vertex, fragment, error) : 0;
  // Deleting shader 0 is ignored by GL, so the failure paths need no tests. A shader still
  // attached lives until its program is deleted.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  return program;
}

}  // namespace

// Returns no value when the program cannot be built, which differs from a measured false. The
// viewport is restored, but the bindings it uses end at 0 and the clear colour stays zero, so
// callers must set their own again.
std::optional<bool> keepsLowEdgesThroughCentres(const std::string& header, std::string& error) {
  const GLuint program = probeProgram(header, error);
  if (!program) return std::nullopt;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLuint framebuffer = 0, color = 0, buffer = 0, vertexArray = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  // On the 4 by 4 target these corners land at 1.5 and 2.5, since (-0.25 + 1) * 2 = 1.5. The edges
  // thus run exactly through the centres of pixels 1 and 2, and the fill rule alone decides which
  // are drawn.
  const float corners[] = {-0.25f, -0.25f, 0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f};
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);
  glViewport(0, 0, 4, 4);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  unsigned char pixels[4 * 4 * 4] = {};
  // Must be read while the framebuffer is still bound.
  glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glUseProgram(0);
  glDeleteProgram(program);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &vertexArray);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glDeleteRenderbuffers(1, &color);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  // Only pixel (1, 1), whose red byte is at index 20, may be lit. A missing pixel there or a lit
  // one elsewhere both fail.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if ((pixels[(y * 4 + x) * 4] != 0) != (x == 1 && y == 1)) return false;
  return true;
}

GlCapabilities readGlCapabilities(const GlCapabilityOverrides& overrides) {
  GlCapabilities capabilities;
  const bool described = overrides.describeWebGl;
  // The page's context gives WebGL's version in its own ("OpenGL ES 3.0 (WebGL 2.0 ...)").
  const auto* versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const bool webGl = described || (versionText && std::strstr(versionText, "WebGL"));
  const bool desktop = !described && epoxy_is_desktop_gl();
  const int version = described ? 30 : epoxy_gl_version();
  // When describing WebGL, an extension counts only if WebGL can offer it and the real context has
  // it.
  const auto has = [described](const char* extension) {
    return (!described || webGlOffers(extension)) && epoxy_has_gl_extension(extension);
  };
  capabilities.version = version;
  capabilities.es = !desktop;
  capabilities.clipControl =
      !overrides.hideClipControl && desktop && (version >= 45 || has("GL_ARB_clip_control"));
  capabilities.anisotropicFiltering =
      has("GL_EXT_texture_filter_anisotropic") || has("GL_ARB_texture_filter_anisotropic");
  // The limit may only be queried where the extension exists; otherwise the record keeps its
  // default.
  if (capabilities.anisotropicFiltering)
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &capabilities.maxAnisotropy);
  glGetIntegerv(GL_MAX_SAMPLES, &capabilities.maxSamples);
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &capabilities.maxVertexAttributes);
  capabilities.polygonMode = desktop;
  capabilities.desktopTextureFormats = desktop;
  capabilities.bgraVertexColours = desktop;
  capabilities.samplerLodBias = desktop;
  capabilities.bufferMapping = !webGl;
  // Together with the line above, this leaves each context a way to read buffers back: WebGL has
  // only the sub-data read, native ES only mapping, and desktop GL both.
  capabilities.bufferSubDataRead = desktop || webGl;
  capabilities.bgraReadPixels = desktop || has("GL_EXT_read_format_bgra");
  capabilities.desktopRenderTargetFormats = desktop;
  capabilities.floatDepthCalls = !desktop;
  // The seamless switch is desktop GL's (3.2 core or its extension).
  const bool seamlessSwitch = desktop && (version >= 32 || has("GL_ARB_seamless_cube_map"));
  capabilities.crossFaceCubeFiltering = !seamlessSwitch;
  // Debug output is core from desktop 4.3 and ES 3.2. A described WebGL context counts as 3.0
  // without the extension, so it gets none.
  capabilities.debugOutput = (desktop ? version >= 43 : version >= 32) || has("GL_KHR_debug");
  return capabilities;
}

// ES is judged first because its 3.0 would fail the desktop minimum of 3.3. Null means nothing is
// missing.
const char* missingGlRequirement(const GlCapabilities& capabilities) {
  if (capabilities.es) return capabilities.version < 30 ? "the GL driver gave an OpenGL ES context older than 3.0" : nullptr;
  if (capabilities.version < 33) return "the GL driver gave a context older than OpenGL 3.3 core";
  return nullptr;
}
