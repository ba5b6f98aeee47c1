// Compiled GL shaders and linked programs of a device, each made once: shaders by their GLSL
// text, programs by their pair of shaders. A program remembers which version of the device's
// constants and fixed-function values it last received.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <utility>

// A shader's compiler log or a program's linker log.
std::string glInfoLog(GLuint object, bool isProgram);
// A new shader compiled from the text; 0 with the compiler's log when it does not compile.
GLuint compileShader(GLenum type, const std::string& source, std::string& log);
// A new program of the two shaders; 0 with the linker's log when they do not link.
GLuint linkProgram(GLuint vertexShader, GLuint fragmentShader, std::string& log);

// A vector uniform's value as last uploaded: a draw sends it again only when it changed.
struct UploadedVector {
  float values[4];
  bool valid = false;
};

struct LinkedProgram {
  GLuint program = 0;
  GLuint fragmentShader = 0;
  GLint vertexConstants = -1;
  GLint pixelConstants = -1;
  GLint worldViewProjection = -1;
  GLint screenTransform = -1;
  GLint pixelOffset = -1;
  GLint ambientLight = -1;
  GLint materialAmbient = -1;
  GLint materialDiffuse = -1;
  GLint materialEmissive = -1;
  GLint textureFactor = -1;
  GLint bumpEnvironment = -1;
  GLint bumpLuminance = -1;
  GLint lodBias = -1;
  GLint cubeFaces = -1;
  GLint wireFrameCulling = -1;
  unsigned vertexConstantsVersion = ~0u;
  unsigned pixelConstantsVersion = ~0u;
  unsigned fixedUniformsVersion = ~0u;
  UploadedVector uploadedScreenTransform, uploadedPixelOffset, uploadedAmbientLight, uploadedTextureFactor,
      uploadedMaterialAmbient, uploadedMaterialDiffuse, uploadedMaterialEmissive;
};

class ProgramCache {
 public:
  ProgramCache() = default;
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // The compiled shader for this text; 0 with the compiler's log when it does not compile.
  GLuint shader(GLenum type, const std::string& source, std::string& log);
  // The linked program of the pair; null with the linker's log when they do not link.
  LinkedProgram* program(GLuint vertexShader, GLuint fragmentShader, std::string& log);
  // Deletes every GL object; the device calls it with its context current.
  void clear();

 private:
  std::map<std::string, GLuint> shaders;
  std::map<std::pair<GLuint, GLuint>, LinkedProgram> programs;
};
