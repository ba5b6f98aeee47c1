// Reading the context's capability record, and the choice of context.
#include "gl_capabilities.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

GlslTarget GlCapabilities::glslTarget() const {
  GlslTarget target;
  target.es = es;
  target.colourInputsStored = !bgraVertexColours;
  target.lodBiasUniform = !samplerLodBias;
  return target;
}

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

GlCapabilities readGlCapabilities(bool hideClipControl) {
  GlCapabilities capabilities;
  capabilities.version = epoxy_gl_version();
  const bool es = !epoxy_is_desktop_gl();
  capabilities.es = es;
  capabilities.clipControl = !es && !hideClipControl &&
                             (capabilities.version >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"));
  capabilities.anisotropicFiltering = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  if (capabilities.anisotropicFiltering)
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &capabilities.maxAnisotropy);
  capabilities.polygonMode = !es;
  capabilities.desktopTextureFormats = !es;
  capabilities.bgraVertexColours = !es;
  capabilities.samplerLodBias = !es;
  capabilities.bufferReadBack = !es;
  capabilities.bgraReadPixels = !es;
  capabilities.floatDepthCalls = es;
  capabilities.debugOutput = capabilities.version >= 43 || epoxy_has_gl_extension("GL_KHR_debug");
  return capabilities;
}

const char* missingGlRequirement(const GlCapabilities& capabilities) {
  if (capabilities.es) return capabilities.version < 30 ? "the GL driver gave an OpenGL ES context older than 3.0" : nullptr;
  if (capabilities.version < 33) return "the GL driver gave a context older than OpenGL 3.3 core";
  return nullptr;
}
