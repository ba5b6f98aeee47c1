// The GL binding cache of a device.
#include "gl_state_cache.h"

#include <initializer_list>

namespace {

// Sets the parameters of `p` that differ from `old`, or all of them without `old`: a page's
// WebGL makes each call cost far more than the comparison.
void applySamplerParameters(GLuint sampler, const SamplerParameters& p, const GlCapabilities& gl,
                            const SamplerParameters* old = nullptr) {
  // A null `old` short-circuits the test and sends the field unconditionally, as initialise needs
  // for new sampler objects.
  auto integer = [&](GLenum name, GLint SamplerParameters::*field) {
    if (!old || old->*field != p.*field) glSamplerParameteri(sampler, name, p.*field);
  };
  auto real = [&](GLenum name, GLfloat SamplerParameters::*field) {
    if (!old || old->*field != p.*field) glSamplerParameterf(sampler, name, p.*field);
  };
  integer(GL_TEXTURE_MIN_FILTER, &SamplerParameters::minFilter);
  integer(GL_TEXTURE_MAG_FILTER, &SamplerParameters::magFilter);
  integer(GL_TEXTURE_WRAP_S, &SamplerParameters::wrapS);
  integer(GL_TEXTURE_WRAP_T, &SamplerParameters::wrapT);
  integer(GL_TEXTURE_WRAP_R, &SamplerParameters::wrapR);
  if (gl.samplerLodBias) real(GL_TEXTURE_LOD_BIAS, &SamplerParameters::lodBias);
  real(GL_TEXTURE_MIN_LOD, &SamplerParameters::minLod);
  if (gl.anisotropicFiltering) real(GL_TEXTURE_MAX_ANISOTROPY_EXT, &SamplerParameters::maxAnisotropy);
}

// Bits 0 to 3 are red, green, blue and alpha: 0x7 writes colour and leaves the stored alpha alone.
void applyColorMask(unsigned rgbaMask) {
  glColorMask(rgbaMask & 1 ? GL_TRUE : GL_FALSE, rgbaMask & 2 ? GL_TRUE : GL_FALSE,
              rgbaMask & 4 ? GL_TRUE : GL_FALSE, rgbaMask & 8 ? GL_TRUE : GL_FALSE);
}

void applyDepthBias(float units, const GlCapabilities& gl) {
  const bool on = units != 0;
  (on ? glEnable : glDisable)(GL_POLYGON_OFFSET_FILL);
  // ES has no offset switches for lines and points, so enabling them there would raise a GL error.
  if (gl.polygonMode)
    for (GLenum mode : {GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT}) (on ? glEnable : glDisable)(mode);
  // The slope factor is 0: a bias moves every fragment of a polygon by the same amount, however
  // steep it is.
  glPolygonOffset(0, units);
}

}  // namespace

void GlStateCache::initialise(const GlCapabilities& capabilities) {
  // Only the address is kept, and setSampler, setFaces and setViewport read through it, so this
  // must run before any of them does GL work.
  gl = &capabilities;
  // A page's canvas hands a new context the state its last one was left in, so every value the
  // cache believes is set here rather than taken for GL's default.
  glUseProgram(program);
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  // Each unit keeps its own sampler object for good: setSampler edits it in place and never binds
  // another. A bound sampler overrides the parameters stored in the texture, so those have no
  // effect on these units.
  glGenSamplers(CachedTextureUnits, samplers);
  for (int unit = 0; unit < CachedTextureUnits; ++unit) {
    applySamplerParameters(samplers[unit], samplerParameters[unit], *gl);
    glBindSampler(unit, samplers[unit]);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, bound2D[unit]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, boundCube[unit]);
  }
  // The loop leaves the last unit active; this returns GL to the unit activeUnit believes in,
  // without which the next bindTexture could land on the wrong one.
  glActiveTexture(GL_TEXTURE0 + activeTextureUnit);
  (blend.enabled ? glEnable : glDisable)(GL_BLEND);
  glBlendFunc(blend.source, blend.destination);
  glBlendEquation(blend.equation);
  (depth.test ? glEnable : glDisable)(GL_DEPTH_TEST);
  glDepthFunc(depth.function);
  glDepthMask(depth.write ? GL_TRUE : GL_FALSE);
  (faces.cull ? glEnable : glDisable)(GL_CULL_FACE);
  glCullFace(faces.cullFace);
  if (gl->polygonMode) glPolygonMode(GL_FRONT_AND_BACK, faces.polygonMode);
  applyDepthBias(faces.depthBiasUnits, *gl);
  applyColorMask(colorMask);
  (dither ? glEnable : glDisable)(GL_DITHER);
  (scissorEnabled ? glEnable : glDisable)(GL_SCISSOR_TEST);
  glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  // Texel rows are stored without padding, on the way in and out.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // With GL's default alignment of 4, a row of three 3-byte texels would take 12 bytes instead of
  // 9.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Clip space as the platform has it: z from 0 to 1 (without clip control the vertex stage
  // maps z itself, see vertexPlacement).
  if (gl->clipControl) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  // The vertex stage turns y over (the targets hold their top row first), which turns every
  // winding GL sees: the faces counter-clockwise in clip space are clockwise for GL.
  glFrontFace(GL_CW);
}

void GlStateCache::useProgram(GLuint name) {
  // The comparison holds only while program changes go through here; a direct glUseProgram
  // elsewhere would leave the cache stale and the next call wrongly skipped. The same goes for the
  // other bindings.
  if (program == name) return;
  program = name;
  glUseProgram(name);
}

void GlStateCache::bindVertexArray(GLuint name) {
  if (vertexArray == name) return;
  vertexArray = name;
  glBindVertexArray(name);
}

void GlStateCache::bindArrayBuffer(GLuint name) {
  // The array buffer binding is not part of a vertex array's state, so it stays valid when
  // bindVertexArray switches.
  if (arrayBuffer == name) return;
  arrayBuffer = name;
  glBindBuffer(GL_ARRAY_BUFFER, name);
}

void GlStateCache::bindDrawFramebuffer(GLuint name) {
  // Draw and read targets are tracked apart. A bind to GL_FRAMEBUFFER would change both at once
  // behind the cache.
  if (drawFramebuffer == name) return;
  drawFramebuffer = name;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
}

void GlStateCache::bindReadFramebuffer(GLuint name) {
  if (readFramebuffer == name) return;
  readFramebuffer = name;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, name);
}

void GlStateCache::activeUnit(int unit) {
  if (activeTextureUnit == unit) return;
  activeTextureUnit = unit;
  glActiveTexture(GL_TEXTURE0 + unit);
}

void GlStateCache::bindTexture(int unit, GLenum target, GLuint texture) {
  GLuint& same = target == GL_TEXTURE_CUBE_MAP ? boundCube[unit] : bound2D[unit];
  GLuint& other = target == GL_TEXTURE_CUBE_MAP ? bound2D[unit] : boundCube[unit];
  // The other target is cleared first, even when the wanted texture is already bound. The unit is
  // made active only when a bind really follows, so a repeated call touches GL not at all.
  if (other != 0) {
    activeUnit(unit);
    glBindTexture(target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP, 0);
    other = 0;
  }
  if (same == texture) return;
  activeUnit(unit);
  glBindTexture(target, texture);
  same = texture;
}

void GlStateCache::setSampler(int unit, const SamplerParameters& parameters) {
  // Equality here is bytewise, so 0 and -0 count as different; the field comparison in
  // applySamplerParameters then finds them equal and sends nothing.
  if (samplerParameters[unit] == parameters) return;
  applySamplerParameters(samplers[unit], parameters, *gl, &samplerParameters[unit]);
  samplerParameters[unit] = parameters;
}

void GlStateCache::setBlend(const BlendSetting& wanted) {
  if (blend == wanted) return;
  if (wanted.enabled != blend.enabled) (wanted.enabled ? glEnable : glDisable)(GL_BLEND);
  // One call sets both factors, so a change in either sends the pair.
  if (wanted.source != blend.source || wanted.destination != blend.destination)
    glBlendFunc(wanted.source, wanted.destination);
  if (wanted.equation != blend.equation) glBlendEquation(wanted.equation);
  // Stored last, because the comparisons above need the old values.
  blend = wanted;
}

void GlStateCache::setDepth(const DepthSetting& wanted) {
  if (depth == wanted) return;
  if (wanted.test != depth.test) (wanted.test ? glEnable : glDisable)(GL_DEPTH_TEST);
  if (wanted.function != depth.function) glDepthFunc(wanted.function);
  // The mask also governs clears: while it is off, glClear leaves depth untouched.
  if (wanted.write != depth.write) glDepthMask(wanted.write ? GL_TRUE : GL_FALSE);
  depth = wanted;
}

void GlStateCache::setFaces(const FaceSetting& wanted) {
  if (faces == wanted) return;
  if (wanted.cull != faces.cull) (wanted.cull ? glEnable : glDisable)(GL_CULL_FACE);
  if (wanted.cullFace != faces.cullFace) glCullFace(wanted.cullFace);
  // Without polygon modes the device draws lines itself, and only filled polygons take a bias.
  if (gl->polygonMode && wanted.polygonMode != faces.polygonMode) glPolygonMode(GL_FRONT_AND_BACK, wanted.polygonMode);
  if (wanted.depthBiasUnits != faces.depthBiasUnits) applyDepthBias(wanted.depthBiasUnits, *gl);
  // The polygon mode is recorded even where it could not be applied, so the early return still
  // works for repeated settings.
  faces = wanted;
}

void GlStateCache::setColorMask(unsigned mask) {
  // Like the depth mask, this limits glClear too: channels masked off keep their contents.
  if (colorMask == mask) return;
  colorMask = mask;
  applyColorMask(mask);
}

void GlStateCache::setDither(bool enabled) {
  if (dither == enabled) return;
  dither = enabled;
  (enabled ? glEnable : glDisable)(GL_DITHER);
}

void GlStateCache::setScissor(bool enabled, GLint x, GLint y, GLsizei width, GLsizei height) {
  if (enabled != scissorEnabled) {
    (enabled ? glEnable : glDisable)(GL_SCISSOR_TEST);
    scissorEnabled = enabled;
  }
  // A box given while the test is off is ignored, not remembered. After box A, then disabled with
  // box B, the cache and GL both still hold A, and enabling with A again sends only the enable.
  if (!enabled) return;
  const GLint box[4] = {x, y, width, height};
  if (std::memcmp(box, scissorBox, sizeof box) == 0) return;
  std::memcpy(scissorBox, box, sizeof box);
  glScissor(x, y, width, height);
}

void GlStateCache::setViewport(GLint x, GLint y, GLsizei width, GLsizei height, GLfloat minZ,
                               GLfloat maxZ) {
  // The cached sizes start at -1, which no valid viewport has, so the first call gets through.
  if (x == viewport[0] && y == viewport[1] && width == viewport[2] && height == viewport[3] &&
      minZ == depthRange[0] && maxZ == depthRange[1])
    return;
  viewport[0] = x;
  viewport[1] = y;
  viewport[2] = width;
  viewport[3] = height;
  depthRange[0] = minZ;
  depthRange[1] = maxZ;
  glViewport(x, y, width, height);
  if (gl->floatDepthCalls)
    glDepthRangef(minZ, maxZ);
  else
    glDepthRange(minZ, maxZ);
}

void GlStateCache::enableAttributes(unsigned mask) {
  // Only the bits that differ are visited. From 0b0011 to 0b0110 the difference is 0b0101:
  // location 0 is disabled, 2 enabled, and 1 left alone. GL keeps these enables in the vertex
  // array bound at the time.
  const unsigned changed = mask ^ enabledAttributes;
  for (unsigned location = 0; changed >> location; ++location) {
    if (!(changed >> location & 1)) continue;
    if (mask >> location & 1)
      glEnableVertexAttribArray(location);
    else
      glDisableVertexAttribArray(location);
  }
  enabledAttributes = mask;
}

// GL itself resets the current context's bindings of a deleted texture to 0, so writing 0 here
// keeps the two in step.
void GlStateCache::forgetTexture(GLuint texture) {
  for (int unit = 0; unit < CachedTextureUnits; ++unit) {
    if (bound2D[unit] == texture) bound2D[unit] = 0;
    if (boundCube[unit] == texture) boundCube[unit] = 0;
  }
}

void GlStateCache::forgetBuffer(GLuint buffer) {
  if (arrayBuffer == buffer) arrayBuffer = 0;
}

void GlStateCache::forgetProgram(GLuint name) {
  // GL keeps a deleted program current until another is used; with 0 recorded, the next nonzero
  // name reaches glUseProgram.
  if (program == name) program = 0;
}
