// Reading the context's capability record.
#include "gl_capabilities.h"

GlCapabilities readGlCapabilities(bool hideClipControl) {
  GlCapabilities capabilities;
  capabilities.version = epoxy_gl_version();
  capabilities.clipControl = !hideClipControl && (capabilities.version >= 45 ||
                                                  epoxy_has_gl_extension("GL_ARB_clip_control"));
  capabilities.anisotropicFiltering = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  if (capabilities.anisotropicFiltering)
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &capabilities.maxAnisotropy);
  return capabilities;
}

const char* missingGlRequirement(const GlCapabilities& capabilities) {
  if (capabilities.version < 33) return "the GL driver gave a context older than OpenGL 3.3 core";
  return nullptr;
}
