// The hidden GL context and the one-pixel shader runners of the translator tests.
#include "translator_gl.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <epoxy/gl.h>

#include "gl_capabilities.h"
#include "gl_messages.h"

namespace {

// Everything here draws into one 1x1 float framebuffer that belongs to a hidden window's GL
// context, created on first use and kept until the process ends. runPixelShader translates the
// tokens, links them behind a fixed vertex stage, sets uniforms and textures, draws a covering
// triangle and reads the pixel back. runVertexShader does the reverse, with a small generated
// pixel shader that shows one chosen output of a single point. Both rely on the framebuffer,
// vertex array and viewport that context() leaves bound, so they go through translatorGlAvailable
// first. Failures come back as false with text in the caller's string.
struct Context {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  GLuint vertexArray = 0;
  bool ready = false;
};

// Returns the shared context, usable only if ready is set. Each early return below leaves ready
// false, which the callers see as no GL.
Context& context() {
  static Context instance;
  static bool tried = false;
  if (tried) return instance;
  // Set before the first attempt, so a machine without GL fails once and later calls do not repeat
  // the setup.
  tried = true;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return instance;
  // SDL applies these attributes when the window and context are created, so they must come before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, glMessagesWanted() ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  instance.window = SDL_CreateWindow("translator tests", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!instance.window) return instance;
  instance.context = SDL_GL_CreateContext(instance.window);
  if (!instance.context) return instance;
  // Has to follow context creation, since GL can be queried only once a context is current.
  if (glMessagesWanted() && readGlCapabilities().debugOutput) reportGlMessages();
  glGenFramebuffers(1, &instance.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, instance.framebuffer);
  glGenRenderbuffers(1, &instance.colour);
  glBindRenderbuffer(GL_RENDERBUFFER, instance.colour);
  // A float format keeps negative results and results above 1 as they are, where a normalised
  // format would clamp them to 0..1.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, 1, 1);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, instance.colour);
  glGenRenderbuffers(1, &instance.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, instance.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, 1, 1);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, instance.depth);
  // A core profile refuses to draw without a bound vertex array, even though no draw here reads a
  // vertex buffer.
  glGenVertexArrays(1, &instance.vertexArray);
  glBindVertexArray(instance.vertexArray);
  // The initial viewport is the size of the window, 16x16, not that of the 1x1 target.
  glViewport(0, 0, 1, 1);
  instance.ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  return instance;
}

// Returns the shader object even when compilation fails. The log then gets the info log followed
// by the whole source, so that line numbers in the messages can be looked up.
GLuint compile(GLenum kind, const std::string& text, std::string& log) {
  const GLuint shader = glCreateShader(kind);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[4096] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    log += std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "pixel: ") + buffer + "\n" + text;
  }
  return shader;
}

// Returns a program the caller must delete, or 0 with the reasons appended to log. A shader that
// did not compile makes the link fail too, so compile errors need no check of their own here.
GLuint link(const std::string& vertexGlsl, const std::string& pixelGlsl, std::string& log) {
  const GLuint program = glCreateProgram();
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertexGlsl, log);
  const GLuint pixel = compile(GL_FRAGMENT_SHADER, pixelGlsl, log);
  glAttachShader(program, vertex);
  glAttachShader(program, pixel);
  glLinkProgram(program);
  // The shaders are still attached, so this only marks them. GL frees them together with the
  // program.
  glDeleteShader(vertex);
  glDeleteShader(pixel);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buffer[4096] = {};
    glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
    log += std::string("link: ") + buffer;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Feeds every vsOut* a uniform value over a triangle that covers the target.
const char* const passThroughVertex = R"(#version 330 core
uniform vec4 testD0;
uniform vec4 testD1;
uniform vec4 testT[8];
out vec4 vsOutD0;
out vec4 vsOutD1;
out vec4 vsOutT0;
out vec4 vsOutT1;
out vec4 vsOutT2;
out vec4 vsOutT3;
out vec4 vsOutT4;
out vec4 vsOutT5;
out vec4 vsOutT6;
out vec4 vsOutT7;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(corner, 0.5, 1.0);
  vsOutD0 = testD0;
  vsOutD1 = testD1;
  vsOutT0 = testT[0];
  vsOutT1 = testT[1];
  vsOutT2 = testT[2];
  vsOutT3 = testT[3];
  vsOutT4 = testT[4];
  vsOutT5 = testT[5];
  vsOutT6 = testT[6];
  vsOutT7 = testT[7];
}
)";

// Listed in the order in which makeTexture numbers the faces: +Y is face 2 and gets red 3 / 6 =
// 0.5.
const GLenum cubeFaces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                             GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                             GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};

// 2D: 2x2 texels, the given colour top left, then red top right, green bottom left, blue
// bottom right, so a lookup shows which quarter it hit. Cube: one texel per face, face k with red
// (k + 1) / 6, so a lookup shows which face it hit.
GLuint makeTexture(TextureKind kind, const Vec4& colour) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  const GLenum target = kind == TextureKind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  glBindTexture(target, texture);
  // The default minifying filter expects mipmaps. With only level 0 uploaded the texture would be
  // incomplete and would not return its texels.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (kind == TextureKind::Texture2D) {
    // The first row is the one at t = 0: coordinates (0.25, 0.25) hit the given colour, (0.75,
    // 0.25) red and (0.25, 0.75) green.
    const float texels[16] = {colour[0], colour[1], colour[2], colour[3], 1, 0, 0, 1,
                              0, 1, 0, 1, 0, 0, 1, 1};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 2, 2, 0, GL_RGBA, GL_FLOAT, texels);
  } else {
    for (int face = 0; face < 6; ++face) {
      Vec4 texel = colour;
      // Only red is replaced. Green, blue and alpha keep the given colour on all six faces.
      texel[0] = float(face + 1) / 6.0f;
      glTexImage2D(cubeFaces[face], 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, texel.data());
    }
  }
  // The texture stays bound to the active unit, so the caller must select the unit before calling.
  return texture;
}

// Points the sampler of stage n at texture unit n. The program must already be in use, because
// glUniform1i acts on the current one.
void setSamplers(GLuint program, const TextureKind kinds[shaderTextureStageCount]) {
  for (int stage = 0; stage < shaderTextureStageCount; ++stage) {
    const std::string n = std::to_string(stage);
    const std::string name = (kinds[stage] == TextureKind::Cube ? "psTexCube_" : "psTex2D_") + n;
    const GLint location = glGetUniformLocation(program, name.c_str());
    // The location is -1 if the program has no such active sampler, as for a stage the shader does
    // not sample.
    if (location >= 0) glUniform1i(location, stage);
  }
}

void readBack(PixelResult& result) {
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, result.colour.data());
  glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &result.depth);
}

// The clear colour remains in the pixel if the draw writes nothing, which lets a test recognise a
// discarded pixel.
void clearTarget(const Vec4& colour) {
  glClearColor(colour[0], colour[1], colour[2], colour[3]);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

bool translatorGlAvailable() { return context().ready; }

bool linkGlsl(const std::string& vertexGlsl, const std::string& pixelGlsl, std::string& log) {
  if (!translatorGlAvailable()) {
    log = "no GL context";
    return false;
  }
  const GLuint program = link(vertexGlsl, pixelGlsl, log);
  // After a failed link program is 0, which glDeleteProgram ignores.
  glDeleteProgram(program);
  return program != 0;
}

bool runPixelShader(const std::vector<uint32_t>& tokens, const PixelRun& run, PixelResult& result,
                    std::string& error) {
  if (!translatorGlAvailable()) {
    error = "no GL context";
    return false;
  }
  PixelShaderTranslation translation;
  if (!translatePixelShader(std::span<const uint32_t>(tokens), run.kinds, translation, error)) return false;
  const GLuint program = link(passThroughVertex, translation.glsl, error);
  if (program == 0) return false;
  glUseProgram(program);
  // If the linker dropped a uniform the shader does not use, its location is -1 and GL ignores the
  // call.
  glUniform4fv(glGetUniformLocation(program, "testD0"), 1, run.diffuse.data());
  glUniform4fv(glGetUniformLocation(program, "testD1"), 1, run.specular.data());
  glUniform4fv(glGetUniformLocation(program, "testT"), 8, run.coordinates[0].data());
  // def constants replace the run's, as the device loads them when the shader is set.
  Vec4 constants[8];
  // Works on a copy, since run is const. A def for c3 overwrites only constants[3]. The index fits
  // because the decoder refuses pixel shader constants from c8 up.
  std::copy(std::begin(run.constants), std::end(run.constants), constants);
  for (const ConstantDefinition& definition : translation.constants)
    std::copy(std::begin(definition.value), std::end(definition.value), constants[definition.registerNumber].begin());
  glUniform4fv(glGetUniformLocation(program, "psC"), 8, constants[0].data());
  const GLint bump = glGetUniformLocation(program, "psBumpEnvMat");
  if (bump >= 0) glUniform4fv(bump, 8, run.bumpMatrix[0].data());
  const GLint luminance = glGetUniformLocation(program, "psBumpEnvLuminance");
  if (luminance >= 0) glUniform2fv(luminance, 8, run.bumpLuminance[0].data());
  setSamplers(program, run.kinds);
  // Starts as zeros because unused stages are skipped below, and glDeleteTextures ignores the name
  // 0.
  GLuint textures[shaderTextureStageCount] = {};
  for (int stage = 0; stage < shaderTextureStageCount; ++stage) {
    if (run.kinds[stage] == TextureKind::None) continue;
    glActiveTexture(GL_TEXTURE0 + stage);
    textures[stage] = makeTexture(run.kinds[stage], run.texelColour[stage]);
  }
  clearTarget(run.clearColour);
  // GL writes depth only while the depth test is enabled. GL_ALWAYS lets the fragment through
  // whatever was cleared. A shader that leaves depth alone gives 0.75, from the triangle's z of
  // 0.5 mapped from -1..1 to 0..1.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  readBack(result);
  // Put back so that runVertexShader, which shares this context, draws without a depth test.
  glDisable(GL_DEPTH_TEST);
  glDeleteTextures(shaderTextureStageCount, textures);
  glActiveTexture(GL_TEXTURE0);
  glDeleteProgram(program);
  return true;
}

bool runVertexShader(const std::vector<uint32_t>& tokens, const VertexRun& run, Vec4& result,
                     std::string& error) {
  if (!translatorGlAvailable()) {
    error = "no GL context";
    return false;
  }
  VertexShaderTranslation translation;
  if (!translateVertexShader(std::span<const uint32_t>(run.declaration), std::span<const uint32_t>(tokens),
                             run.constantCount, translation, error))
    return false;
  // Outputs 0 and 1 map to vsOutD0 and vsOutD1, and the rest are shifted by two: output 5 reads
  // vsOutT3.
  const std::string name = run.output < 2 ? "vsOutD" + std::to_string(run.output)
                                          : "vsOutT" + std::to_string(run.output - 2);
  // The input carries the same name as the vertex output, since the two stages are matched by
  // name.
  const std::string pixel = "#version 330 core\nin vec4 " + name +
                            ";\nlayout(location = 0) out vec4 fragColor;\nvoid main() { fragColor = " +
                            name + "; }\n";
  const GLuint program = link(translation.glsl, pixel, error);
  if (program == 0) return false;
  glUseProgram(program);
  // Taking constants[0] of an empty vector would be undefined. Uniforms that are not set stay at 0
  // after linking.
  if (!run.constants.empty())
    glUniform4fv(glGetUniformLocation(program, "vsC"), static_cast<GLsizei>(run.constants.size()),
                 run.constants[0].data());
  // No attribute arrays are enabled, so the vertex shader reads these current values for its one
  // vertex.
  for (int i = 0; i < 16; ++i) glVertexAttrib4fv(i, run.inputs[i].data());
  // If the point is clipped or misses the pixel, the result stays at -1 in all four components. A
  // test can tell this from real output as long as it does not expect -1 itself.
  clearTarget({-1, -1, -1, -1});
  glDrawArrays(GL_POINTS, 0, 1);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, result.data());
  glDeleteProgram(program);
  return true;
}

// Replaces each character that is not a letter or digit by one underscore, so "ps.1.4" becomes
// "ps_1_4". Descriptions that differ only in punctuation give the same name.
std::string parameterName(const char* description) {
  std::string name;
  for (const char* p = description; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}
