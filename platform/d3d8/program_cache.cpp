// Shader compilation and program linking, each done once per text and per pair.
#include "program_cache.h"

#include <vector>

#include "call_log.h"
#include "d3d8_hooks.h"
#include "memory_use.h"

namespace {

// Turns GLSL text into linked GL programs and hands back the earlier result when the same text or
// the same pair of shaders is asked for again. Shader names made from text are paired and linked,
// and a new program's uniform locations are looked up once and kept in its record. A failure
// returns 0 or null with GL's log and is not remembered, so the same request compiles or links
// again. The GL calls need a current context. The counter is shared by all caches in the process.
unsigned compiledShaders = 0;

// Samplers are named after the stage whose texture unit they read.
void bindSamplerUnits(GLuint program) {
  // A sampler that the linked program does not use has location -1 and is skipped. For stage 3,
  // psTex2D_3 and psTexCube_3 are each set to unit 3 where present.
  for (int stage = 0; stage < 8; ++stage) {
    for (const char* prefix : {"psTex2D_", "psTexCube_"}) {
      const std::string name = prefix + std::to_string(stage);
      const GLint location = glGetUniformLocation(program, name.c_str());
      if (location >= 0) glUniform1i(location, stage);
    }
  }
}

}  // namespace

unsigned d3d8CompiledShaderCount() { return compiledShaders; }

std::string glInfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  (isProgram ? glGetProgramiv : glGetShaderiv)(object, GL_INFO_LOG_LENGTH, &length);
  // The extra byte keeps the buffer non-empty and terminated when GL reports length 0, so a
  // missing log comes back as an empty string.
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  (isProgram ? glGetProgramInfoLog : glGetShaderInfoLog)(object, length, nullptr, text.data());
  return text.data();
}

GLuint compileShader(GLenum type, const std::string& source, std::string& log) {
  const GLuint name = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(name, 1, &text, nullptr);
  glCompileShader(name);
  GLint compiled = GL_FALSE;
  glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
  if (compiled) return name;
  log = glInfoLog(name, false);
  glDeleteShader(name);
  return 0;
}

GLuint linkProgram(GLuint vertexShader, GLuint fragmentShader, std::string& log) {
  const GLuint name = glCreateProgram();
  glAttachShader(name, vertexShader);
  glAttachShader(name, fragmentShader);
  glLinkProgram(name);
  GLint linked = GL_FALSE;
  glGetProgramiv(name, GL_LINK_STATUS, &linked);
  if (linked) return name;
  log = glInfoLog(name, true);
  glDeleteProgram(name);
  return 0;
}

GLuint ProgramCache::shader(GLenum type, const std::string& source, std::string& log) {
  // The leading letter keeps the two shader types apart, so one text used for both gives two
  // entries.
  const std::string key = (type == GL_VERTEX_SHADER ? "v" : "f") + source;
  auto found = shaders.find(key);
  if (found != shaders.end()) return found->second;
  dumpGlsl(type == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader", source.c_str());
  // Counted before the outcome is known: a text that does not compile adds one on every request, a
  // cached one adds nothing.
  ++compiledShaders;
  const GLuint name = compileShader(type, source, log);
  if (name) shaders.emplace(key, name);
  return name;
}

LinkedProgram* ProgramCache::program(GLuint vertexShader, GLuint fragmentShader,
                                     std::string& log) {
  const auto key = std::make_pair(vertexShader, fragmentShader);
  auto found = programs.find(key);
  if (found != programs.end()) return &found->second;
  const GLuint name = linkProgram(vertexShader, fragmentShader, log);
  if (!name) return nullptr;
  LinkedProgram record;
  record.program = name;
  record.fragmentShader = fragmentShader;
  // A uniform the linked program does not use gives -1, a location that glUniform calls ignore.
  record.vertexConstants = glGetUniformLocation(name, "vsC");
  record.pixelConstants = glGetUniformLocation(name, "psC");
  record.worldViewProjection = glGetUniformLocation(name, "ffWorldViewProjection");
  record.screenTransform = glGetUniformLocation(name, "ffScreenTransform");
  record.pixelOffset = glGetUniformLocation(name, "ffPixelOffset");
  record.ambientLight = glGetUniformLocation(name, "ffAmbientLight");
  record.materialAmbient = glGetUniformLocation(name, "ffMaterialAmbient");
  record.materialDiffuse = glGetUniformLocation(name, "ffMaterialDiffuse");
  record.materialEmissive = glGetUniformLocation(name, "ffMaterialEmissive");
  record.textureFactor = glGetUniformLocation(name, "ffTextureFactor");
  record.bumpEnvironment = glGetUniformLocation(name, "psBumpEnvMat");
  record.bumpLuminance = glGetUniformLocation(name, "psBumpEnvLuminance");
  record.lodBias = glGetUniformLocation(name, "psLodBias");
  record.cubeFaces = glGetUniformLocation(name, "psCubeFace");
  record.wireFrameCulling = glGetUniformLocation(name, "ffWireFrameCulling");
  // Sampler units are fixed for the program's life; set them while it is bound, then the
  // caller binds the program it wants.
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(name);
  bindSamplerUnits(name);
  glUseProgram(static_cast<GLuint>(previous));
  countGlObjectMade(GlObjectKind::Program);
  // std::map does not move its nodes, so the returned pointer stays valid while other programs are
  // added, until clear() empties the map.
  return &programs.emplace(key, record).first->second;
}

void ProgramCache::clear() {
  // GL keeps a deleted shader for as long as a program has it attached, so the programs go first
  // and release their shaders.
  for (auto& [key, record] : programs) {
    glDeleteProgram(record.program);
    countGlObjectDeleted(GlObjectKind::Program);
  }
  for (auto& [key, name] : shaders) glDeleteShader(name);
  programs.clear();
  shaders.clear();
}
