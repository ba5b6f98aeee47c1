// GLSL text helpers shared by the vertex and pixel emitters: literals, masks, swizzles, source
// modifiers and the arithmetic both shader kinds have.
#include "shader_glsl.h"

#include <cstdio>
#include <cstdlib>

std::string glslHeader(const GlslTarget& target) {
  if (!target.es) return "#version 330 core\n";
  // ES gives fragments no float precision and samplers low precision unless told.
  return "#version 300 es\n"
         "precision highp float;\nprecision highp int;\n"
         "precision highp sampler2D;\nprecision highp samplerCube;\n";
}

const char* glslCubeLookup() {
  // On a tie the first axis is the major one, so the others drop below it and the face is one
  // the tie allows. The level is GL's: the change between pixels of the coordinates on the face
  // (the direction divided by its major component, differentiated at this pixel on its own face,
  // as the driver does), its longer length in texels as a power of two. A normaliser's levels
  // hold nearly the same directions, so a level a little off the driver's changes little, a tap
  // on the wrong face much. The driver's own lookup serves the base level (texture() needs
  // uniform control flow, so it always runs).
  return "vec3 psFaceAxis(vec3 direction) {\n"
         "  vec3 extent = abs(direction);\n"
         "  float major = max(extent.x, max(extent.y, extent.z));\n"
         "  if (extent.x == major) return vec3(1.0, 0.0, 0.0);\n"
         "  if (extent.y == major) return vec3(0.0, 1.0, 0.0);\n"
         "  return vec3(0.0, 0.0, 1.0);\n"
         "}\n"
         "vec3 psInsideCubeFace(vec3 direction, float size) {\n"
         "  vec3 axis = psFaceAxis(direction);\n"
         "  float major = dot(abs(direction), axis);\n"
         "  vec3 bound = mix(vec3((1.0 - 1.0 / size) * major), vec3(major), axis);\n"
         "  return clamp(direction, -bound, bound);\n"
         "}\n"
         "vec4 psCubeLookupAt(samplerCube cube, vec3 direction, float baseSize, float level) {\n"
         "  return textureLod(cube, psInsideCubeFace(direction, max(1.0, floor(baseSize / exp2(level)))), level);\n"
         "}\n"
         "vec3 psChangeOnFace(vec3 change, vec3 onFace, vec3 axis, float major) {\n"
         "  return (change - onFace * dot(change, axis)) / major;\n"
         "}\n"
         "vec4 psCubeLookup(samplerCube cube, vec3 direction, vec3 face, float bias) {\n"
         "  vec4 base = texture(cube, psInsideCubeFace(direction, face.x), bias);\n"
         "  vec3 axis = psFaceAxis(direction) * sign(direction);\n"
         "  float major = max(dot(direction, axis), 1e-30);\n"
         "  vec3 onFace = direction / major;\n"
         "  float texels = 0.5 * face.x * max(length(psChangeOnFace(dFdx(direction), onFace, axis, major)),\n"
         "                                    length(psChangeOnFace(dFdy(direction), onFace, axis, major)));\n"
         "  float level = clamp(log2(max(texels, 1e-30)) + bias, 0.0, face.y);\n"
         "  if (face.z == 0.0 || level == 0.0) return base;\n"
         "  if (face.z == 1.0) return psCubeLookupAt(cube, direction, face.x, floor(level + 0.5));\n"
         "  float fine = floor(level);\n"
         "  return mix(psCubeLookupAt(cube, direction, face.x, fine),\n"
         "             psCubeLookupAt(cube, direction, face.x, min(fine + 1.0, face.y)), level - fine);\n"
         "}\n";
}

std::string GlslVertexStage::text() const {
  std::string text = prologue;
  for (const GlslVertexInput& input : inputs)
    text += "layout(location = " + std::to_string(input.location) + ") in vec4 " + input.name + ";\n";
  return text + body;
}

std::string glslFloat(float value) {
  // The fewest digits that read back as the same float (to_chars' promise; not every C++
  // library we build with has it for floating point).
  char buffer[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  std::string text(buffer);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// Letters follow bit order, so 0x5 gives ".xz".
std::string glslWriteMask(uint32_t writeMask) {
  if (writeMask == 0xF) return "";
  std::string text = ".";
  for (int component = 0; component < 4; ++component)
    if (writeMask & (1u << component)) text += "xyzw"[component];
  return text;
}

// Writes four letters, so the result stays a vec4 and a further ".x" or ".xyz" selects from the
// swizzled value. {3, 3, 3, 3} gives ".wwww". Entries index "xyzw" and must be 0 to 3.
std::string glslSwizzle(const DecodedSource& source) {
  const uint8_t* s = source.swizzle;
  if (s[0] == 0 && s[1] == 1 && s[2] == 2 && s[3] == 3) return "";
  std::string text = ".";
  for (int channel = 0; channel < 4; ++channel) text += "xyzw"[s[channel]];
  return text;
}

// The parentheses let callers append ".xyz" or put the text inside a larger expression. _bx2 turns
// 0.75 into 0.5.
std::string glslModified(const std::string& value, uint32_t modifier) {
  // Bias and scale come first, negation last, as the modifier reference orders them.
  switch (modifier) {
    case D3DSPSM_NEG: return "(-" + value + ")";
    case D3DSPSM_BIAS: return "(" + value + " - 0.5)";
    case D3DSPSM_BIASNEG: return "(-(" + value + " - 0.5))";
    case D3DSPSM_SIGN: return "(2.0 * (" + value + " - 0.5))";
    case D3DSPSM_SIGNNEG: return "(-2.0 * (" + value + " - 0.5))";
    case D3DSPSM_COMP: return "(1.0 - " + value + ")";
    case D3DSPSM_X2: return "(2.0 * " + value + ")";
    case D3DSPSM_X2NEG: return "(-2.0 * " + value + ")";
    default: return value;
  }
}

// Operands an opcode does not use may be empty strings. Dot products are spread over a vec4 so
// that any write mask can follow.
std::string glslSharedArithmetic(uint32_t opcode, const std::string operands[3]) {
  const std::string& a = operands[0];
  const std::string& b = operands[1];
  const std::string& c = operands[2];
  switch (opcode) {
    case D3DSIO_MOV: return a;
    case D3DSIO_ADD: return "(" + a + " + " + b + ")";
    case D3DSIO_SUB: return "(" + a + " - " + b + ")";
    case D3DSIO_MUL: return "(" + a + " * " + b + ")";
    case D3DSIO_MAD: return "(" + a + " * " + b + " + " + c + ")";
    case D3DSIO_DP3: return "vec4(dot(" + a + ".xyz, " + b + ".xyz))";
    case D3DSIO_DP4: return "vec4(dot(" + a + ", " + b + "))";
    default: return "";
  }
}

// Each indent level is two spaces; 0 is for text at file scope.
void GlslText::line(const std::string& code, int indent) {
  text.append(static_cast<size_t>(indent) * 2, ' ');
  text += code;
  text += '\n';
}
