// GLSL emission for vertex shader 1.1: inputs from the declaration, the constant array with its
// guarded relative reads, the vs.1.1 arithmetic (each instruction as its reference defines it)
// and the outputs with their colour clamp.
#include "shader_glsl.h"

namespace {

// GLSL text that header() pastes in after vsConstantCount and vsC, which vsConstant refers to.
// Zero is handled apart because GLSL leaves log2, inversesqrt and division undefined there: the
// reciprocals give the bits of +infinity and the logarithms the lowest finite float. Two traces:
// vsLogp(-10.0) takes 10 = 1.25 * 2^3 and returns exponent 3 and mantissa 1.25; vsExpp(2.5)
// returns 4, 0.5, about 5.657 and 1. vsLit calls pow only for a positive base, since other bases
// can be undefined.
const char* const helperFunctions = R"(vec4 vsConstant(int index) {
  return index >= 0 && index < vsConstantCount ? vsC[index] : vec4(0.0);
}
float vsReciprocal(float x) {
  return x == 1.0 ? 1.0 : (x == 0.0 ? uintBitsToFloat(0x7F800000u) : 1.0 / x);
}
float vsReciprocalSquareRoot(float x) {
  float v = abs(x);
  return v == 1.0 ? 1.0 : (v == 0.0 ? uintBitsToFloat(0x7F800000u) : inversesqrt(v));
}
float vsReducedPrecision(float x) {
  return uintBitsToFloat(floatBitsToUint(x) & 0xFFFFFF00u);
}
vec4 vsLog(float x) {
  float v = abs(x);
  return vec4(v != 0.0 ? log2(v) : -3.402823466e+38);
}
vec4 vsExpp(float w) {
  float v = floor(w);
  return vec4(exp2(v), w - v, vsReducedPrecision(exp2(w)), 1.0);
}
vec4 vsLogp(float x) {
  float v = abs(x);
  if (v == 0.0) return vec4(-3.402823466e+38, 1.0, -3.402823466e+38, 1.0);
  uint bits = floatBitsToUint(v);
  float exponent = float(int(bits >> 23) - 127);
  float mantissa = uintBitsToFloat((bits & 0x7FFFFFu) | 0x3F800000u);
  return vec4(exponent, mantissa, vsReducedPrecision(log2(v)), 1.0);
}
vec4 vsLit(vec4 s) {
  float power = clamp(s.w, -127.9961, 127.9961);
  vec4 result = vec4(1.0, 0.0, 0.0, 1.0);
  if (s.x > 0.0) {
    result.y = s.x;
    if (s.y > 0.0) result.z = pow(s.y, power);
  }
  return result;
}
)";

// Names the local variable in main() that stands for a destination register, not the stage's real
// output. Temporaries take the default branch.
std::string outputName(uint32_t type, uint32_t number) {
  switch (type) {
    case D3DSPR_RASTOUT: return number == D3DSRO_POSITION ? "oPos" : number == D3DSRO_FOG ? "oFog" : "oPts";
    case D3DSPR_ATTROUT: return "oD" + std::to_string(number);
    case D3DSPR_TEXCRDOUT: return "oT" + std::to_string(number);
    default: return "r" + std::to_string(number);
  }
}

// Builds the stage's text in one pass over the decoded instructions. Registers become local
// variables of main() under their assembly names, so instructions can read, overwrite and partly
// write them freely; the real outputs are assigned once at the end. The shader, analysis and
// layout are held by reference and must outlive the object.
class VertexEmitter {
 public:
  VertexEmitter(const DecodedShader& shader, const ShaderAnalysis& analysis,
                const VertexShaderTranslation& layout, int constantCount, const GlslTarget& target)
      : shader_(shader), analysis_(analysis), layout_(layout), constantCount_(constantCount), target_(target) {}

  // header() has to come first: it fills the two input masks that body() reads. Call this once per
  // object, as neither the text buffer nor the masks are reset afterwards.
  GlslVertexStage run() {
    header();
    body();
    stage_.body = out_.text;
    return stage_;
  }

 private:
  void header() {
    out_.text += glslHeader(target_);
    // The depth pass and the light passes are different programs sharing this stage; only an
    // invariant position is the same in both, so their depths compare equal.
    out_.line("invariant gl_Position;", 0);
    // The text is cut here because the input declarations go between the prologue and the body.
    // Without the clear below, the version line would appear again in the body.
    stage_.prologue = out_.text;
    out_.text.clear();
    for (const VertexAttributeBinding& attribute : layout_.attributes) {
      const std::string n = std::to_string(attribute.inputRegister);
      // A colour that arrives in stored order is declared as vNStored, which leaves the name vN
      // free for a reordered local in main(). Instructions then use vN in both cases.
      const bool stored = target_.colourInputsStored && attribute.type == D3DVSDT_D3DCOLOR;
      stage_.inputs.push_back({attribute.inputRegister, "v" + n + (stored ? "Stored" : "")});
      declaredInputs_ |= 1u << attribute.inputRegister;
      if (stored) storedColourInputs_ |= 1u << attribute.inputRegister;
    }
    // The count is a GLSL constant because it both sizes the array and bounds the guard in
    // vsConstant. It must be at least 1 for the array to be legal.
    out_.line("const int vsConstantCount = " + std::to_string(constantCount_) + ";", 0);
    out_.line("uniform vec4 vsC[vsConstantCount];", 0);
    out_.line("out vec4 vsOutD0;", 0);
    out_.line("out vec4 vsOutD1;", 0);
    for (int i = 0; i < 8; ++i) out_.line("out vec4 vsOutT" + std::to_string(i) + ";", 0);
    out_.text += helperFunctions;
  }

  void body() {
    out_.line("void main() {", 0);
    // An input the declaration does not load reads as its expansion default.
    const uint32_t undeclared = analysis_.inputsRead & ~declaredInputs_;
    // With inputs 0 and 2 read and only 0 declared, the mask is 101 & ~001 = 100 in binary, so v2
    // becomes a local holding the default. No register gets both locals, since a stored colour is
    // always a declared input.
    for (uint32_t i = 0; i < 16; ++i) {
      const std::string n = std::to_string(i);
      if (undeclared & (1u << i)) out_.line("vec4 v" + n + " = vec4(0.0, 0.0, 0.0, 1.0);");
      // A colour's bytes lie B, G, R, A in memory.
      if (storedColourInputs_ & (1u << i)) out_.line("vec4 v" + n + " = v" + n + "Stored.zyxw;");
    }
    // Starting at zero gives a defined value to components that a masked write leaves alone: after
    // a write to r3.x only, r3.yzw reads 0.
    for (uint32_t i = 0; i < 12; ++i)
      if (analysis_.temporariesWritten & (1u << i)) out_.line("vec4 r" + std::to_string(i) + " = vec4(0.0);");
    if (analysis_.usesAddressRegister) out_.line("int a0 = 0;");
    // The default also survives component by component: a shader that writes only oD0.xyz still
    // sends 1.0 in w.
    const std::string initial = " = vec4(0.0, 0.0, 0.0, 1.0);";
    out_.line("vec4 oPos" + initial);
    out_.line("vec4 oFog" + initial);
    out_.line("vec4 oPts" + initial);
    out_.line("vec4 oD0" + initial);
    out_.line("vec4 oD1" + initial);
    for (int i = 0; i < 8; ++i) out_.line("vec4 oT" + std::to_string(i) + initial);
    for (const DecodedInstruction& instruction : shader_.instructions) emitInstruction(instruction);
    out_.line("gl_Position = oPos;");
    // Colour outputs are clamped on their way to the rasterizer.
    out_.line("vsOutD0 = clamp(oD0, 0.0, 1.0);");
    out_.line("vsOutD1 = clamp(oD1, 0.0, 1.0);");
    for (int i = 0; i < 8; ++i) out_.line("vsOutT" + std::to_string(i) + " = oT" + std::to_string(i) + ";");
    out_.line("}", 0);
  }

  // rowOffset selects a following register for the matrix instructions: c4 with offset 2 gives
  // vsC[6]. Only relative reads pay for the run-time guard; an absolute number becomes a literal
  // index and so must lie below the constant count.
  std::string registerValue(const DecodedSource& source, int rowOffset) const {
    const uint32_t number = source.registerNumber + static_cast<uint32_t>(rowOffset);
    switch (source.registerType) {
      case D3DSPR_TEMP: return "r" + std::to_string(number);
      case D3DSPR_INPUT: return "v" + std::to_string(number);
      case D3DSPR_CONST:
        if (source.relative) return "vsConstant(a0 + " + std::to_string(number) + ")";
        return "vsC[" + std::to_string(number) + "]";
      default: return "vec4(0.0)";
    }
  }

  // The swizzle is applied first and the modifier then wraps the swizzled value.
  std::string sourceValue(const DecodedSource& source, int rowOffset = 0) const {
    return glslModified(registerValue(source, rowOffset) + glslSwizzle(source), source.modifier);
  }

  void emitInstruction(const DecodedInstruction& instruction) {
    const uint32_t opcode = instruction.info->opcode;
    // A def produces no statement because its value travels back to the caller among the
    // translation's constants.
    if (opcode == D3DSIO_NOP || opcode == D3DSIO_DEF) return;
    const DecodedDestination& destination = instruction.destination;
    const std::string a = instruction.sourceCount > 0 ? sourceValue(instruction.sources[0]) : "";
    // floor comes before int because int() truncates toward zero: -1.5 must give -2, not -1. The
    // .x is taken after the source's own swizzle.
    if (destination.registerType == D3DSPR_ADDR) {
      out_.line("a0 = int(floor(" + a + ".x));");
      return;
    }
    // A copy, since operation() may narrow it; the mask text must therefore be built after that
    // call.
    uint32_t writeMask = destination.writeMask;
    const std::string result = operation(instruction, writeMask);
    // Nothing may be left to write: m3x2 yields x and y only, so a zw mask ends up as 1100 & 0011
    // = 0.
    if (writeMask == 0) return;
    const std::string mask = glslWriteMask(writeMask);
    const std::string target = outputName(destination.registerType, destination.registerNumber);
    // The same mask on both sides pairs each component with its own. The whole vec4 is computed
    // before the assignment, so a destination that is also a source, even of a matrix instruction,
    // is read with its old value throughout.
    out_.line(target + mask + " = " + result + mask + ";");
  }

  // The vec4 result; narrows writeMask for matrix forms that produce fewer components.
  std::string operation(const DecodedInstruction& instruction, uint32_t& writeMask) const {
    const uint32_t opcode = instruction.info->opcode;
    std::string operands[3];
    for (int i = 0; i < instruction.sourceCount; ++i) operands[i] = sourceValue(instruction.sources[i]);
    const std::string& a = operands[0];
    const std::string& b = operands[1];
    // Opcodes with shared text are settled here, and an empty string means the opcode is handled
    // below. The returned text gets a component suffix from the caller, so it has to be a single
    // bracketed expression or call.
    const std::string shared = glslSharedArithmetic(opcode, operands);
    if (!shared.empty()) return shared;
    switch (opcode) {
      case D3DSIO_MIN: return "min(" + a + ", " + b + ")";
      case D3DSIO_MAX: return "max(" + a + ", " + b + ")";
      // lessThan yields a bvec4, which the constructor turns into 1.0 or 0.0 per component.
      case D3DSIO_SLT: return "vec4(lessThan(" + a + ", " + b + "))";
      case D3DSIO_SGE: return "vec4(greaterThanEqual(" + a + ", " + b + "))";
      // The scalar instructions read w of the already swizzled source, so a replicated swizzle
      // such as .x delivers x here. vec4() spreads the result over the components.
      case D3DSIO_RCP: return "vec4(vsReciprocal(" + a + ".w))";
      case D3DSIO_RSQ: return "vec4(vsReciprocalSquareRoot(" + a + ".w))";
      case D3DSIO_EXP: return "vec4(exp2(" + a + ".w))";
      case D3DSIO_LOG: return "vsLog(" + a + ".w)";
      case D3DSIO_EXPP: return "vsExpp(" + a + ".w)";
      case D3DSIO_LOGP: return "vsLogp(" + a + ".w)";
      case D3DSIO_LIT: return "vsLit(" + a + ")";
      case D3DSIO_DST: return "vec4(1.0, " + a + ".y * " + b + ".y, " + a + ".z, " + b + ".w)";
      case D3DSIO_FRC: return "fract(" + a + ")";
      default: break;
    }
    // What remains is treated as a matrix product, one dot product per row, with the rows in
    // consecutive registers starting at the second source.
    const int rows = matrixRowCount(opcode);
    const bool threeComponents =
        opcode == D3DSIO_M3x4 || opcode == D3DSIO_M3x3 || opcode == D3DSIO_M3x2;
    std::string components[4] = {"0.0", "0.0", "0.0", "0.0"};
    for (int row = 0; row < rows; ++row) {
      const std::string matrixRow = sourceValue(instruction.sources[1], row);
      components[row] = threeComponents ? "dot(" + a + ".xyz, " + matrixRow + ".xyz)"
                                        : "dot(" + a + ", " + matrixRow + ")";
    }
    // For m4x3 the row count is 3, so a full mask 1111 & 0111 leaves w of the destination
    // untouched. The 0.0 fillers thus never reach a register.
    writeMask &= (1u << rows) - 1;
    return "vec4(" + components[0] + ", " + components[1] + ", " + components[2] + ", " +
           components[3] + ")";
  }

  const DecodedShader& shader_;
  const ShaderAnalysis& analysis_;
  const VertexShaderTranslation& layout_;
  int constantCount_;
  GlslTarget target_;
  // Both masks hold one bit per input register. storedColourInputs_ is a subset of
  // declaredInputs_.
  uint32_t declaredInputs_ = 0;
  uint32_t storedColourInputs_ = 0;
  GlslText out_;
  GlslVertexStage stage_;
};

}  // namespace

void emitVertexGlsl(const DecodedShader& shader, const ShaderAnalysis& analysis,
                    const VertexShaderTranslation& layout, int constantCount, const GlslTarget& target,
                    GlslVertexStage& stage) {
  // The caller may pass a stage that is a member of layout, as translateVertexShader does. The
  // emitter builds in its own stage_ and assigns only when finished, so layout stays intact while
  // it is being read.
  stage = VertexEmitter(shader, analysis, layout, constantCount, target).run();
}
