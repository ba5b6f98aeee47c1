// The one place the device binds GL state: each call compares with what is bound and calls GL
// only on a difference, so redundant device state costs nothing.
#pragma once

#include <epoxy/gl.h>

#include <cstring>

#include "gl_capabilities.h"

constexpr int CachedTextureUnits = 8;

struct SamplerParameters {
  GLint minFilter = GL_NEAREST;
  GLint magFilter = GL_NEAREST;
  GLint wrapS = GL_REPEAT;
  GLint wrapT = GL_REPEAT;
  GLint wrapR = GL_REPEAT;
  GLfloat maxAnisotropy = 1;
  GLfloat minLod = 0;  // the most detailed level sampled
  GLfloat lodBias = 0;
  bool operator==(const SamplerParameters& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
  }
};

struct BlendSetting {
  bool enabled = false;
  GLenum source = GL_ONE;
  GLenum destination = GL_ZERO;
  GLenum equation = GL_FUNC_ADD;
  bool operator==(const BlendSetting&) const = default;
};

struct DepthSetting {
  bool test = false;
  GLenum function = GL_LESS;
  bool write = true;
  bool operator==(const DepthSetting&) const = default;
};

struct FaceSetting {
  bool cull = false;
  GLenum cullFace = GL_BACK;
  GLenum polygonMode = GL_FILL;
  float depthBiasUnits = 0;
  bool operator==(const FaceSetting&) const = default;
};

class GlStateCache {
 public:
  // Makes GL match what the cache believes after context creation. The cache reads the
  // device's record from then on, so the record outlives it.
  void initialise(const GlCapabilities& capabilities);

  void useProgram(GLuint program);
  void bindVertexArray(GLuint vertexArray);
  void bindArrayBuffer(GLuint buffer);
  void bindDrawFramebuffer(GLuint framebuffer);
  void bindReadFramebuffer(GLuint framebuffer);
  // Binds `texture` to `target` on `unit`; a texture of the other target on the same unit is
  // unbound, so each unit samples exactly one kind.
  void bindTexture(int unit, GLenum target, GLuint texture);
  void setSampler(int unit, const SamplerParameters& parameters);
  void setBlend(const BlendSetting& blend);
  void setDepth(const DepthSetting& depth);
  void setFaces(const FaceSetting& faces);
  void setColorMask(unsigned rgbaMask);
  void setDither(bool enabled);
  void setScissor(bool enabled, GLint x, GLint y, GLsizei width, GLsizei height);
  void setViewport(GLint x, GLint y, GLsizei width, GLsizei height, GLfloat minZ, GLfloat maxZ);
  void enableAttributes(unsigned mask);
  // Forgets a deleted object so a recycled GL name is bound again.
  void forgetTexture(GLuint texture);
  void forgetBuffer(GLuint buffer);
  void forgetProgram(GLuint program);

 private:
  void activeUnit(int unit);

  GLuint program = 0;
  GLuint vertexArray = 0;
  GLuint arrayBuffer = 0;
  GLuint drawFramebuffer = 0;
  GLuint readFramebuffer = 0;
  int activeTextureUnit = 0;
  GLuint bound2D[CachedTextureUnits] = {};
  GLuint boundCube[CachedTextureUnits] = {};
  GLuint samplers[CachedTextureUnits] = {};
  SamplerParameters samplerParameters[CachedTextureUnits];
  BlendSetting blend;
  DepthSetting depth;
  FaceSetting faces;
  unsigned colorMask = 0xf;
  bool dither = false;  // GL starts with it on, the platform with it off
  bool scissorEnabled = false;
  GLint scissorBox[4] = {};
  GLint viewport[4] = {-1, -1, -1, -1};
  GLfloat depthRange[2] = {-1, -1};
  unsigned enabledAttributes = 0;
  const GlCapabilities* gl = nullptr;
};
