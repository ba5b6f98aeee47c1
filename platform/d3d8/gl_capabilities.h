// What the device's GL context offers, read once when the device is created. The layer is
// written for GL 3.3 core; each entry is something a context may have beyond that, or lack,
// filled from what the context reports (its API, version, extensions, and WebGL's name in its
// version), and the code that depends on it asks this record, never the context. An OpenGL ES
// 3.0 context, the level of WebGL 2, lacks every entry below that no ES version or ES extension
// gives; WebGL 2 lacks those it names too.
#pragma once

#include <epoxy/gl.h>

#include <optional>
#include <string>

#include "shader_translator.h"

struct GlCapabilities {
  // The context's version, major * 10 + minor, counted in its API's versions.
  int version = 0;
  // OpenGL ES or WebGL 2 in place of desktop GL: shaders are GLSL ES 3.00 with precisions.
  bool es = false;
  // GL 4.5 or GL_ARB_clip_control: clip-space z runs from 0 to 1 as the platform's does. GL 3.3
  // core alone clips z from -w to w, so every vertex stage then maps z there itself. ES has it
  // only as GL_EXT_clip_control, under another name, which the layer does not call.
  bool clipControl = false;
  // GL_EXT_ or GL_ARB_texture_filter_anisotropic (core only from GL 4.6; ES and WebGL 2 have the
  // EXT one): the anisotropic filter the platform offers as D3DTEXF_ANISOTROPIC, up to
  // maxAnisotropy.
  bool anisotropicFiltering = false;
  float maxAnisotropy = 1;
  // GL_MAX_VERTEX_ATTRIBS: a wire frame drawn as lines needs up to three times a stage's inputs.
  int maxVertexAttributes = 16;
  // GL_MAX_SAMPLES: the most samples a back buffer can have (softpipe has none).
  int maxSamples = 0;
  // glPolygonMode, desktop GL's in every version and no ES version's: without it a wire frame
  // is drawn as lines of the triangles' edges.
  bool polygonMode = true;
  // BGRA uploads, the reversed packed 1-5-5-5 / 4-4-4-4 types and texture swizzles, desktop
  // GL's (no ES version uploads the first two, WebGL 2 has no swizzles): without them textures
  // are converted on upload to formats every ES takes.
  bool desktopTextureFormats = true;
  // GL_BGRA as a vertex attribute size, desktop GL's from 3.2 and no ES version's: without it
  // D3DCOLOR inputs are read in stored order and the vertex stage turns them round.
  bool bgraVertexColours = true;
  // A sampler's GL_TEXTURE_LOD_BIAS, desktop GL's and no ES version's: without it the pixel
  // stage biases each lookup.
  bool samplerLodBias = true;
  // glMapBufferRange, GL 3.0's and ES 3.0's; WebGL 2 maps nothing. Without it a vertex buffer
  // keeps its bytes on the processor and its locks never map.
  bool bufferMapping = true;
  // glGetBufferSubData, desktop GL's and WebGL 2's (getBufferSubData); no ES version has it, so
  // a mapped buffer is read back by mapping it for reading.
  bool bufferSubDataRead = true;
  // glReadPixels of GL_BGRA, desktop GL's, or ES's with GL_EXT_read_format_bgra: without it the
  // layer reads RGBA and swaps.
  bool bgraReadPixels = true;
  // Render targets of GL_RGB5 and GL_DEPTH_COMPONENT32, desktop GL's: no ES version renders
  // into either, so the nearest formats it has stand in.
  bool desktopRenderTargetFormats = true;
  // Only glDepthRangef and glClearDepthf, as in every ES version; GL 3.3 core has only the
  // double forms.
  bool floatDepthCalls = false;
  // ES filters cube maps across faces and has no switch for it (GL 3.2 core filters within the
  // face unless GL_TEXTURE_CUBE_MAP_SEAMLESS is enabled): cube lookups keep their direction
  // inside the face, far enough from its edges that the filter takes no texel of a neighbour.
  bool crossFaceCubeFiltering = false;

  // softpipe: GL leaves to the driver which of two primitives sharing an edge through a pixel
  // centre gets the pixel. llvmpipe and lavapipe give it to the one the platform's top-left
  // rule does once y is turned over; softpipe to the other. On such a driver the vertex stages
  // move every edge a sub-pixel step up and left, so none lies exactly on a centre. Found by
  // drawing (keepsLowEdgesThroughCentres) once the device has set the context's state.
  bool edgesOffPixelCentres = false;

  // How the GLSL the device compiles is written for this context.
  GlslTarget glslTarget() const;
  // GL 4.3, ES 3.2 or GL_KHR_debug: the driver reports errors and warnings through a callback,
  // which the device installs on request (gl_messages.h). WebGL 2 has none.
  bool debugOutput = false;
};

// Asks SDL for the context TARNWICK_GL names: unset or "gl" for GL 3.3 core, "es3" for OpenGL
// ES 3.0. Returns the context's name ("OpenGL 3.3 core"), or null with the reason for any other
// value.
const char* requestGlContext(std::string& error);

// What the record says in place of what the context reports, so that one driver runs the paths
// of another (d3d8_hooks.h).
struct GlCapabilityOverrides {
  // The record lacks clip control whatever the driver has.
  bool hideClipControl = false;
  // The record is the page's: an OpenGL ES 3.0 context under WebGL 2, with none of the
  // extensions it asks for but those a WebGL 2 context can offer.
  bool describeWebGl = false;
};

// The capabilities of the current context.
GlCapabilities readGlCapabilities(const GlCapabilityOverrides& overrides = {});

// Whether the current context gives a pixel whose centre lies on the shared corner of a
// square's left and bottom edges (GL's window rows, the platform's top rows) to that square, as
// the platform's top-left rule does; it draws, so it needs the state the device's cache has
// set. None when the probe's stages, written after this GLSL header, do not compile or link
// (the driver's log in error).
std::optional<bool> keepsLowEdgesThroughCentres(const std::string& glslHeader, std::string& error);

// What the layer needs and the current context lacks, as a sentence; null when nothing is.
const char* missingGlRequirement(const GlCapabilities& capabilities);
