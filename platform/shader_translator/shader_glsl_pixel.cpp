// GLSL emission for pixel shaders 1.1-1.4: the inputs and constants with their ps.1.x ranges,
// one sampling function per used stage chosen by the stage's texture kind, the texture
// addressing instructions of each version, co-issued pairs reading the old register values,
// the ps.1.4 phase transition, and r0 as the output colour.
#include "shader_glsl.h"

namespace {

std::string number(uint32_t value) { return std::to_string(value); }

class PixelEmitter {
 public:
  PixelEmitter(const DecodedShader& shader, const ShaderAnalysis& analysis,
               const TextureKind stageKinds[shaderTextureStageCount])
      : shader_(shader), analysis_(analysis), kinds_(stageKinds),
        version14_(shader.versionBit == PixelShader14), limit_(glslFloat(pixelShaderValueLimit)) {}

  std::string run() {
    header();
    body();
    return out_.text;
  }

 private:
  void header() {
    out_.line("#version 330 core", 0);
    for (uint32_t i = 0; i < 2; ++i)
      if (analysis_.inputsRead & (1u << i)) out_.line("in vec4 vsOutD" + number(i) + ";", 0);
    for (uint32_t i = 0; i < 8; ++i)
      if (analysis_.coordinateSetsRead & (1u << i)) out_.line("in vec4 vsOutT" + number(i) + ";", 0);
    out_.line("uniform vec4 psC[8];", 0);
    if (analysis_.bumpStages != 0) {
      out_.line("uniform vec4 psBumpEnvMat[8];", 0);
      out_.line("uniform vec2 psBumpEnvLuminance[8];", 0);
    }
    out_.line("layout(location = 0) out vec4 fragColor;", 0);
    for (uint32_t stage = 0; stage < shaderTextureStageCount; ++stage)
      if (analysis_.sampledStages & (1u << stage)) samplingFunction(stage);
  }

  void samplingFunction(uint32_t stage) {
    const std::string n = number(stage);
    std::string lookup;
    switch (kinds_[stage]) {
      case TextureKind::Texture2D:
        out_.line("uniform sampler2D psTex2D_" + n + ";", 0);
        lookup = "texture(psTex2D_" + n + ", coordinate.xy)";
        break;
      case TextureKind::Cube:
        out_.line("uniform samplerCube psTexCube_" + n + ";", 0);
        lookup = "texture(psTexCube_" + n + ", coordinate)";
        break;
      case TextureKind::None: lookup = "vec4(0.0, 0.0, 0.0, 1.0)"; break;
    }
    out_.line("vec4 psSample" + n + "(vec3 coordinate) { return " + lookup + "; }", 0);
  }

  void body() {
    out_.line("void main() {", 0);
    // Colour inputs and constants carry the ps.1.x ranges [0, 1] and [-1, 1].
    for (uint32_t i = 0; i < 2; ++i)
      if (analysis_.inputsRead & (1u << i))
        out_.line("vec4 v" + number(i) + " = clamp(vsOutD" + number(i) + ", 0.0, 1.0);");
    for (uint32_t i = 0; i < 8; ++i)
      if (analysis_.constantsRead & (1u << i))
        out_.line("vec4 c" + number(i) + " = clamp(psC[" + number(i) + "], -1.0, 1.0);");
    temporaries_ = analysis_.temporariesWritten | 1u;
    for (uint32_t i = 0; i < 6; ++i)
      if (temporaries_ & (1u << i)) out_.line("vec4 r" + number(i) + " = vec4(0.0);");
    for (uint32_t i = 0; i < 4; ++i)
      if (analysis_.textureRegistersWritten & (1u << i)) out_.line("vec4 t" + number(i) + " = vec4(0.0);");
    // Declared once here: a stage may hold a pad row of more than one texm* sequence.
    for (uint32_t i = 0; i < 4; ++i)
      if (padStages() & (1u << i)) out_.line("float pad" + number(i) + " = 0.0;");
    for (const InstructionGroup& group : analysis_.groups) emitGroup(group);
    out_.line("fragColor = clamp(r0, 0.0, 1.0);");
    out_.line("}", 0);
  }

  std::string registerName(uint32_t type, uint32_t registerNumber) const {
    switch (type) {
      case D3DSPR_TEMP: return "r" + number(registerNumber);
      case D3DSPR_INPUT: return "v" + number(registerNumber);
      case D3DSPR_CONST: return "c" + number(registerNumber);
      case D3DSPR_TEXTURE:
        return (version14_ ? "vsOutT" : "t") + number(registerNumber);
      default: return "vec4(0.0)";
    }
  }

  std::string sourceValue(const DecodedSource& source) const {
    return glslModified(registerName(source.registerType, source.registerNumber) + glslSwizzle(source),
                        source.modifier);
  }

  // Instruction shift, then saturate, then the register range.
  std::string finished(const std::string& value, const DecodedDestination& destination) const {
    std::string scaled = value;
    if (destination.shift > 0) scaled = "(" + value + " * " + glslFloat(float(1 << destination.shift)) + ")";
    if (destination.shift < 0) scaled = "(" + value + " * " + glslFloat(1.0f / float(1 << -destination.shift)) + ")";
    if (destination.saturate) return "clamp(" + scaled + ", 0.0, 1.0)";
    return "clamp(" + scaled + ", -" + limit_ + ", " + limit_ + ")";
  }

  std::string target(const DecodedDestination& destination) const {
    return registerName(destination.registerType, destination.registerNumber) +
           glslWriteMask(destination.writeMask);
  }

  void emitGroup(const InstructionGroup& group) {
    const DecodedInstruction& first = shader_.instructions[group.first];
    switch (first.info->family) {
      case InstructionFamily::Definition: return;
      case InstructionFamily::Phase: return phaseTransition();
      case InstructionFamily::TextureAddress:
        return version14_ ? texture14(first) : texture11(first);
      case InstructionFamily::Arithmetic: break;
    }
    if (group.count == 1) {
      if (first.info->opcode == D3DSIO_NOP) return;
      const std::string mask = glslWriteMask(first.destination.writeMask);
      out_.line(target(first.destination) + " = " + finished(arithmetic(first), first.destination) + mask + ";");
      return;
    }
    // Both halves of a co-issued pair read the registers as they were before the pair.
    out_.line("{");
    for (int k = 0; k < group.count; ++k) {
      const DecodedInstruction& instruction = shader_.instructions[group.first + k];
      out_.line("vec4 coissued" + std::to_string(k) + " = " +
                    finished(arithmetic(instruction), instruction.destination) + ";", 2);
    }
    for (int k = 0; k < group.count; ++k) {
      const DecodedDestination& destination = shader_.instructions[group.first + k].destination;
      out_.line(target(destination) + " = coissued" + std::to_string(k) +
                    glslWriteMask(destination.writeMask) + ";", 2);
    }
    out_.line("}");
  }

  std::string arithmetic(const DecodedInstruction& instruction) const {
    std::string operands[3];
    for (int i = 0; i < instruction.sourceCount; ++i) operands[i] = sourceValue(instruction.sources[i]);
    const std::string& a = operands[0];
    const std::string& b = operands[1];
    const std::string& c = operands[2];
    const std::string shared = glslSharedArithmetic(instruction.info->opcode, operands);
    if (!shared.empty()) return shared;
    switch (instruction.info->opcode) {
      case D3DSIO_LRP: return "mix(" + c + ", " + b + ", " + a + ")";
      case D3DSIO_CND: return "mix(" + c + ", " + b + ", greaterThan(" + a + ", vec4(0.5)))";
      case D3DSIO_CMP: return "mix(" + c + ", " + b + ", greaterThanEqual(" + a + ", vec4(0.0)))";
      case D3DSIO_BEM: {
        const std::string m = "psBumpEnvMat[" + number(instruction.destination.registerNumber) + "]";
        return "vec4(" + a + ".x + " + m + ".x * " + b + ".x + " + m + ".z * " + b + ".y, " + a +
               ".y + " + m + ".y * " + b + ".x + " + m + ".w * " + b + ".y, 0.0, 0.0)";
      }
      default: return "vec4(0.0)";
    }
  }

  // The alpha of the temporaries does not survive the move to phase 2.
  void phaseTransition() {
    for (uint32_t i = 0; i < 6; ++i)
      if (temporaries_ & (1u << i)) out_.line("r" + number(i) + ".w = 0.0;");
  }

  // ---- ps.1.4: texld, texcrd, texkill, texdepth ----

  void texture14(const DecodedInstruction& instruction) {
    const DecodedDestination& destination = instruction.destination;
    const std::string mask = glslWriteMask(destination.writeMask);
    switch (instruction.info->opcode) {
      case D3DSIO_TEXKILL:
        out_.line("if (any(lessThan(" + registerName(destination.registerType, destination.registerNumber) +
                  ".xyz, vec3(0.0)))) discard;");
        return;
      case D3DSIO_TEXDEPTH:
        out_.line("gl_FragDepth = clamp(r5.y == 0.0 ? 1.0 : r5.x / r5.y, 0.0, 1.0);");
        return;
      case D3DSIO_TEX:
        out_.line(target(destination) + " = psSample" + number(destination.registerNumber) + "(" +
                  projected(instruction.sources[0]) + ")" + mask + ";");
        return;
      case D3DSIO_TEXCOORD: {
        const DecodedSource& source = instruction.sources[0];
        const std::string value = registerName(source.registerType, source.registerNumber) + glslSwizzle(source);
        out_.line(target(destination) + " = clamp(vec4(" + projected(source) + ", " + value + ".w), -" +
                  limit_ + ", " + limit_ + ")" + mask + ";");
        return;
      }
      default: return;
    }
  }

  // texld/texcrd coordinates: the selected components, divided by z or w for _dz/_dw.
  std::string projected(const DecodedSource& source) const {
    const std::string value = registerName(source.registerType, source.registerNumber) + glslSwizzle(source);
    if (source.modifier == D3DSPSM_DZ) return "(" + value + ".xyz / " + value + ".z)";
    if (source.modifier == D3DSPSM_DW) return "(" + value + ".xyz / " + value + ".w)";
    return value + ".xyz";
  }

  // ---- ps.1.1-1.3: texture addressing on t registers ----

  void texture11(const DecodedInstruction& instruction) {
    const uint32_t stage = instruction.destination.registerNumber;
    const std::string t = "t" + number(stage);
    const std::string coordinates = "vsOutT" + number(stage);
    const std::string sample = "psSample" + number(stage);
    const std::string s = instruction.sourceCount > 0 ? sourceValue(instruction.sources[0]) : "";
    const std::string row = "dot(" + coordinates + ".xyz, " + s + ".xyz)";
    switch (instruction.info->opcode) {
      case D3DSIO_TEX: return assign(t, sample + "(" + coordinates + ".xyz)");
      case D3DSIO_TEXCOORD:
        return assign(t, "vec4(clamp(" + coordinates + ".xyz, 0.0, 1.0), 1.0)");
      case D3DSIO_TEXKILL:
        out_.line("if (any(lessThan(" + coordinates + ".xyz, vec3(0.0)))) discard;");
        return;
      case D3DSIO_TEXBEM:
      case D3DSIO_TEXBEML: {
        const std::string m = "psBumpEnvMat[" + number(stage) + "]";
        const std::string u = coordinates + ".x + " + m + ".x * " + s + ".x + " + m + ".z * " + s + ".y";
        const std::string v = coordinates + ".y + " + m + ".y * " + s + ".x + " + m + ".w * " + s + ".y";
        assign(t, sample + "(vec3(" + u + ", " + v + ", 0.0))");
        if (instruction.info->opcode == D3DSIO_TEXBEML) {
          const std::string l = "psBumpEnvLuminance[" + number(stage) + "]";
          out_.line(t + " *= " + s + ".z * " + l + ".x + " + l + ".y;");
        }
        return;
      }
      case D3DSIO_TEXREG2AR: return assign(t, sample + "(vec3(" + s + ".w, " + s + ".x, 0.0))");
      case D3DSIO_TEXREG2GB: return assign(t, sample + "(vec3(" + s + ".y, " + s + ".z, 0.0))");
      case D3DSIO_TEXREG2RGB: return assign(t, sample + "(" + s + ".xyz)");
      case D3DSIO_TEXM3x2PAD:
      case D3DSIO_TEXM3x3PAD: out_.line("pad" + number(stage) + " = " + row + ";"); return;
      case D3DSIO_TEXM3x2TEX:
        return assign(t, sample + "(vec3(pad" + number(stage - 1) + ", " + row + ", 0.0))");
      case D3DSIO_TEXM3x2DEPTH:
        out_.line("{");
        out_.line("float w = " + row + ";", 2);
        out_.line("gl_FragDepth = clamp(w == 0.0 ? 1.0 : pad" + number(stage - 1) + " / w, 0.0, 1.0);", 2);
        out_.line("}");
        return;
      case D3DSIO_TEXM3x3TEX: return assign(t, sample + "(" + normal(stage, row) + ")");
      case D3DSIO_TEXM3x3: return assign(t, "clamp(vec4(" + normal(stage, row) + ", 1.0), -" + limit_ + ", " + limit_ + ")");
      case D3DSIO_TEXM3x3SPEC:
      case D3DSIO_TEXM3x3VSPEC: {
        const std::string eye = instruction.info->opcode == D3DSIO_TEXM3x3SPEC
                                    ? sourceValue(instruction.sources[1]) + ".xyz"
                                    : "vec3(vsOutT" + number(stage - 2) + ".w, vsOutT" + number(stage - 1) +
                                          ".w, " + coordinates + ".w)";
        out_.line("{");
        out_.line("vec3 n = " + normal(stage, row) + ";", 2);
        out_.line("vec3 e = " + eye + ";", 2);
        out_.line(t + " = " + sample + "(2.0 * n * dot(n, e) / dot(n, n) - e);", 2);
        out_.line("}");
        return;
      }
      case D3DSIO_TEXDP3TEX: return assign(t, sample + "(vec3(" + row + ", 0.0, 0.0))");
      case D3DSIO_TEXDP3: return assign(t, "clamp(vec4(" + row + "), -" + limit_ + ", " + limit_ + ")");
      default: return;
    }
  }

  uint32_t padStages() const {
    uint32_t stages = 0;
    for (const DecodedInstruction& instruction : shader_.instructions) {
      const uint32_t opcode = instruction.info->opcode;
      if (opcode == D3DSIO_TEXM3x2PAD || opcode == D3DSIO_TEXM3x3PAD)
        stages |= 1u << instruction.destination.registerNumber;
    }
    return stages;
  }

  // The 3x3 product: the two pad rows before this stage and this stage's row.
  static std::string normal(uint32_t stage, const std::string& row) {
    return "vec3(pad" + number(stage - 2) + ", pad" + number(stage - 1) + ", " + row + ")";
  }

  void assign(const std::string& registerName, const std::string& value) {
    out_.line(registerName + " = " + value + ";");
  }

  const DecodedShader& shader_;
  const ShaderAnalysis& analysis_;
  const TextureKind* kinds_;
  bool version14_;
  std::string limit_;
  uint32_t temporaries_ = 0;
  GlslText out_;
};

}  // namespace

void emitPixelGlsl(const DecodedShader& shader, const ShaderAnalysis& analysis,
                   const TextureKind stageKinds[shaderTextureStageCount], std::string& glsl) {
  glsl = PixelEmitter(shader, analysis, stageKinds).run();
}
