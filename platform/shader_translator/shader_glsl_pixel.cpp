// GLSL emission for pixel shaders 1.1-1.4: the inputs and constants with their ps.1.x ranges,
// one sampling function per used stage chosen by the stage's texture kind, the texture
// addressing instructions of each version, co-issued pairs reading the old register values,
// the ps.1.4 phase transition, and r0 as the output colour. The bounds of every register are
// followed through the program, and a range clamp is written only where a value can pass it.
#include <algorithm>
#include <cmath>

#include "shader_glsl.h"
#include "shader_value_range.h"

namespace {

std::string number(uint32_t value) { return std::to_string(value); }

// Every texture format the device samples holds unsigned normalised values, and a stage
// without a texture samples (0, 0, 0, 1).
constexpr ValueRange sampleRange = {0.0f, 1.0f};
// Results that are not saturated are kept within this symmetric range. finished() clamps to it
// only when the tracked bounds can pass it.
constexpr ValueRange registerRange = {-pixelShaderValueLimit, pixelShaderValueLimit};

// Equality here is textual: the same register, modifier and swizzle in every channel, so r0 and
// r0.wzyx do not match. arithmeticRanges() and clampedLength() take a match to mean that the
// product is a square.
bool sameSource(const DecodedSource& a, const DecodedSource& b) {
  return a.registerType == b.registerType && a.registerNumber == b.registerNumber &&
         a.modifier == b.modifier && std::equal(a.swizzle, a.swizzle + 4, b.swizzle);
}

// The bounds after a source modifier, in glslModified's order.
ValueRange modifiedRange(ValueRange value, uint32_t modifier) {
  // Shared by the four bias and sign modifiers. A value in [0, 1] has biased bounds [-0.5, 0.5],
  // which D3DSPSM_SIGN widens to [-1, 1].
  const ValueRange biased = rangeSum(value, exactRange(-0.5f));
  switch (modifier) {
    case D3DSPSM_NEG: return rangeNegated(value);
    case D3DSPSM_BIAS: return biased;
    case D3DSPSM_BIASNEG: return rangeNegated(biased);
    case D3DSPSM_SIGN: return rangeProduct(biased, exactRange(2.0f));
    case D3DSPSM_SIGNNEG: return rangeProduct(biased, exactRange(-2.0f));
    case D3DSPSM_COMP: return rangeSum(exactRange(1.0f), rangeNegated(value));
    case D3DSPSM_X2: return rangeProduct(value, exactRange(2.0f));
    case D3DSPSM_X2NEG: return rangeProduct(value, exactRange(-2.0f));
    // _dz and _dw land here and leave the bounds alone, just as glslModified() leaves the text
    // alone; projected() does those divisions.
    default: return value;
  }
}

// _x2 ... _d8 as a factor.
float shiftFactor(const DecodedDestination& destination) {
  // Shift 3 gives 8.0 and shift -2 gives 1 / 4 = 0.25. The sign is tested first because shifting
  // by a negative count is undefined in C++.
  return destination.shift >= 0 ? float(1 << destination.shift) : 1.0f / float(1 << -destination.shift);
}

// value clamped to [low, high], without the side that bounds already keep it within.
std::string clamped(const std::string& value, ValueRange bounds, ValueRange limits) {
  // With bounds [0, 4] and limits [0, 1] only the upper side can be passed, so the result is
  // min(value, 1.0). With bounds [0, 1] the value comes back unchanged.
  const bool below = !(bounds.low >= limits.low);  // NaN-safe: unknown bounds clamp
  const bool above = !(bounds.high <= limits.high);
  const std::string low = glslFloat(limits.low), high = glslFloat(limits.high);
  if (below && above) return "clamp(" + value + ", " + low + ", " + high + ")";
  if (below) return "max(" + value + ", " + low + ")";
  if (above) return "min(" + value + ", " + high + ")";
  return value;
}

// Writes the GLSL in one walk over the instruction groups, while the range arrays follow what each
// register can hold at that point. Text and bounds must move together: a register write emitted
// without updating its bounds would let a later clamp be dropped wrongly. Output and bounds
// accumulate in the object, so each one serves a single run().
class PixelEmitter {
 public:
  PixelEmitter(const DecodedShader& shader, const ShaderAnalysis& analysis,
               const TextureKind stageKinds[shaderTextureStageCount], const GlslTarget& target)
      : shader_(shader), analysis_(analysis), kinds_(stageKinds), target_(target),
        version14_(shader.versionBit == PixelShader14), limit_(glslFloat(pixelShaderValueLimit)) {
    // Exactly zero is the right starting bound because body() declares every register it uses as
    // vec4(0.0).
    for (ValueRanges& ranges : temporaryRanges_) ranges = sameRanges(exactRange(0.0f));
    for (ValueRanges& ranges : textureRanges_) ranges = sameRanges(exactRange(0.0f));
  }

  // The header has to come first, since GLSL needs uniforms and functions declared before main()
  // uses them.
  std::string run() {
    header();
    body();
    return out_.text;
  }

 private:
  // Order matters inside the header too: the bias and face uniforms and the cube helpers precede
  // the sampling functions that name them.
  void header() {
    out_.text += glslHeader(target_);
    for (uint32_t i = 0; i < 2; ++i)
      if (analysis_.inputsRead & (1u << i)) out_.line("in vec4 vsOutD" + number(i) + ";", 0);
    for (uint32_t i = 0; i < 8; ++i)
      if (analysis_.coordinateSetsRead & (1u << i)) out_.line("in vec4 vsOutT" + number(i) + ";", 0);
    out_.line("uniform vec4 psC[8];", 0);
    // The matrix and luminance arrays are indexed by stage number and are declared together, even
    // if the shader uses only the matrix.
    if (analysis_.bumpStages != 0) {
      out_.line("uniform vec4 psBumpEnvMat[8];", 0);
      out_.line("uniform vec2 psBumpEnvLuminance[8];", 0);
    }
    out_.line("layout(location = 0) out vec4 fragColor;", 0);
    if (target_.lodBiasUniform && analysis_.sampledStages != 0) out_.line("uniform float psLodBias[8];", 0);
    // The helpers are needed only when samplingFunction() will call psCubeLookup, which takes both
    // the target option and a sampled cube stage.
    if (target_.cubeFaceUniform && samplesCube()) {
      out_.line("uniform vec3 psCubeFace[8];", 0);
      out_.text += glslCubeLookup();
    }
    for (uint32_t stage = 0; stage < shaderTextureStageCount; ++stage)
      if (analysis_.sampledStages & (1u << stage)) samplingFunction(stage);
    // A driver may fault sampling at NaN or infinity, so every quotient is finite: a divisor
    // of 0 gives 1.0, as the projective divide is documented to, and beyond 2^24 a coordinate
    // holds even integers only, which address the texel 2^24 does in every mode.
    if (divides())
      out_.line("vec3 psQuotient(vec3 value, float divisor) { return divisor == 0.0 ? vec3(1.0) : "
                "clamp(value / divisor, -16777216.0, 16777216.0); }", 0);
  }

  bool samplesCube() const {
    for (uint32_t stage = 0; stage < shaderTextureStageCount; ++stage)
      if ((analysis_.sampledStages & (1u << stage)) && kinds_[stage] == TextureKind::Cube) return true;
    return false;
  }

  // Must return true for every instruction whose emitted text calls psQuotient: the two reflection
  // lookups in texture11() and the _dz/_dw sources in projected(). A new caller of psQuotient has
  // to be added here, or the GLSL refers to an undeclared function.
  bool divides() const {
    for (const DecodedInstruction& instruction : shader_.instructions) {
      const uint32_t opcode = instruction.info->opcode;
      if (opcode == D3DSIO_TEXM3x3SPEC || opcode == D3DSIO_TEXM3x3VSPEC) return true;
      const bool projects = version14_ && (opcode == D3DSIO_TEX || opcode == D3DSIO_TEXCOORD);
      if (projects && (instruction.sources[0].modifier == D3DSPSM_DZ || instruction.sources[0].modifier == D3DSPSM_DW))
        return true;
    }
    return false;
  }

  void samplingFunction(uint32_t stage) {
    const std::string n = number(stage);
    // The closing parenthesis of the lookup is part of this string. For stage 2 with a bias
    // uniform the 2D lookup becomes texture(psTex2D_2, coordinate.xy, psLodBias[2]).
    const std::string bias = target_.lodBiasUniform ? ", psLodBias[" + n + "])" : ")";
    std::string lookup;
    switch (kinds_[stage]) {
      case TextureKind::Texture2D:
        out_.line("uniform sampler2D psTex2D_" + n + ";", 0);
        lookup = "texture(psTex2D_" + n + ", coordinate.xy" + bias;
        break;
      case TextureKind::Cube:
        out_.line("uniform samplerCube psTexCube_" + n + ";", 0);
        // psCubeLookup has a fixed bias parameter, so 0.0 is passed when there is no bias uniform,
        // where texture() simply omits the argument.
        lookup = target_.cubeFaceUniform
                     ? "psCubeLookup(psTexCube_" + n + ", coordinate, psCubeFace[" + n + "], " +
                           (target_.lodBiasUniform ? "psLodBias[" + n + "])" : "0.0)")
                     : "texture(psTexCube_" + n + ", coordinate" + bias;
        break;
      // No sampler is declared for an empty stage. The function still exists, so the instructions
      // that sample it need no special case.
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
    // r0 is forced into the set because the last line of main() reads it even if no instruction
    // writes it.
    temporaries_ = analysis_.temporariesWritten | 1u;
    for (uint32_t i = 0; i < 6; ++i)
      if (temporaries_ & (1u << i)) out_.line("vec4 r" + number(i) + " = vec4(0.0);");
    for (uint32_t i = 0; i < 4; ++i)
      if (analysis_.textureRegistersWritten & (1u << i)) out_.line("vec4 t" + number(i) + " = vec4(0.0);");
    // Declared once here: a stage may hold a pad row of more than one texm* sequence.
    for (uint32_t i = 0; i < 4; ++i)
      if (padStages() & (1u << i)) out_.line("float pad" + number(i) + " = 0.0;");
    for (const InstructionGroup& group : analysis_.groups) emitGroup(group);
    // Uses the bounds r0 has after the last group. If its final writes were saturated they are
    // already within [0, 1] and no clamp is written.
    out_.line("fragColor = " + clamped("r0", rangeOfMasked(temporaryRanges_[0], 0xF), {0.0f, 1.0f}) + ";");
    out_.line("}", 0);
  }

  // In ps.1.4 a t# source is the interpolated coordinate itself; in ps.1.1-1.3 it is a local
  // variable that the texture instructions fill.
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
    // The swizzle is applied before the modifier, so a complemented alpha replicate of r1 reads
    // (1.0 - r1.wwww). sourceRanges() follows the same order.
    return glslModified(registerName(source.registerType, source.registerNumber) + glslSwizzle(source),
                        source.modifier);
  }

  // The bounds a register holds now; colour inputs and constants are clamped on entry, ps.1.4
  // reads t# straight from the interpolated coordinates.
  ValueRanges registerRanges(uint32_t type, uint32_t registerNumber) const {
    switch (type) {
      case D3DSPR_TEMP: return temporaryRanges_[registerNumber];
      case D3DSPR_INPUT: return sameRanges(sampleRange);
      case D3DSPR_CONST: return sameRanges({-1.0f, 1.0f});
      case D3DSPR_TEXTURE:
        return version14_ ? sameRanges(unknownRange()) : textureRanges_[registerNumber];
      default: return sameRanges(exactRange(0.0f));
    }
  }

  // Any type other than a texture register is taken as a temporary. The number indexes the arrays
  // directly, so it must be below 4 for t# and below 6 for r#.
  ValueRanges& writtenRanges(const DecodedDestination& destination) {
    return destination.registerType == D3DSPR_TEXTURE ? textureRanges_[destination.registerNumber]
                                                      : temporaryRanges_[destination.registerNumber];
  }

  // Components outside the mask keep their earlier bounds, as the masked GLSL assignment keeps
  // their earlier values.
  void store(const DecodedDestination& destination, const ValueRanges& value) {
    ValueRanges& ranges = writtenRanges(destination);
    for (int component = 0; component < 4; ++component)
      if (destination.writeMask & (1u << component)) ranges[component] = value[component];
  }

  ValueRanges sourceRanges(const DecodedSource& source) const {
    const ValueRanges read = registerRanges(source.registerType, source.registerNumber);
    ValueRanges ranges;
    // The swizzle picks whose bounds a channel gets: for .wwww all four channels take the bounds
    // of w, each then passed through the modifier.
    for (int channel = 0; channel < 4; ++channel)
      ranges[channel] = modifiedRange(read[source.swizzle[channel]], source.modifier);
    return ranges;
  }

  // Instruction shift, then saturate, then the register range; value's bounds become the
  // result's.
  std::string finished(const std::string& value, ValueRanges& ranges, const DecodedDestination& destination) const {
    // For bounds [0, 1] with _x4 and saturate, the scaled bounds are [0, 4], the text is
    // min((value * 4.0), 1.0) and the bounds handed back are [0, 1].
    const float factor = shiftFactor(destination);
    std::string scaled = value;
    if (destination.shift != 0) scaled = "(" + value + " * " + glslFloat(factor) + ")";
    for (ValueRange& range : ranges) range = rangeProduct(range, exactRange(factor));
    const ValueRange limits = destination.saturate ? ValueRange{0.0f, 1.0f} : registerRange;
    // Only the written components decide whether a clamp is needed. The others may stay unclamped
    // in the text although their bounds are narrowed below; that does no harm, because the write
    // mask drops the values and store() drops the bounds.
    const std::string result = clamped(scaled, rangeOfMasked(ranges, destination.writeMask), limits);
    for (ValueRange& range : ranges) range = rangeClamped(range, limits.low, limits.high);
    return result;
  }

  // Gives, for example, r1.xyz. The assigned value must carry the same mask, because GLSL does not
  // assign a vec4 to a three-component selection.
  std::string target(const DecodedDestination& destination) const {
    return registerName(destination.registerType, destination.registerNumber) +
           glslWriteMask(destination.writeMask);
  }

  void emitGroup(const InstructionGroup& group) {
    const DecodedInstruction& first = shader_.instructions[group.first];
    // The first instruction's family decides for the whole group, so only arithmetic goes on to
    // the pair handling below. A definition emits nothing, as its value is loaded with the
    // constants when the shader is made current.
    switch (first.info->family) {
      case InstructionFamily::Definition: return;
      case InstructionFamily::Phase: return phaseTransition();
      case InstructionFamily::TextureAddress:
        return version14_ ? texture14(first) : texture11(first);
      case InstructionFamily::Arithmetic: break;
    }
    if (group.count == 1) {
      // nop has no destination, so going on would assign vec4(0.0) to whatever its default
      // destination record names.
      if (first.info->opcode == D3DSIO_NOP) return;
      const std::string mask = glslWriteMask(first.destination.writeMask);
      // The source bounds must be read before store() replaces them, since an instruction may read
      // the register it writes.
      ValueRanges ranges = arithmeticRanges(first);
      // The mask can be appended directly because arithmetic() and finished() give a name, a call
      // or a parenthesised expression, never a bare sum or product. finished() also narrows
      // ranges, which store() then records.
      out_.line(target(first.destination) + " = " + finished(arithmetic(first), ranges, first.destination) + mask + ";");
      store(first.destination, ranges);
      return;
    }
    // Both halves of a co-issued pair read the registers as they were before the pair.
    out_.line("{");
    // There is one entry for each half, so a group holds at most two instructions.
    ValueRanges ranges[2];
    for (int k = 0; k < group.count; ++k) {
      const DecodedInstruction& instruction = shader_.instructions[group.first + k];
      ranges[k] = arithmeticRanges(instruction);
      out_.line("vec4 coissued" + std::to_string(k) + " = " +
                    finished(arithmetic(instruction), ranges[k], instruction.destination) + ";", 2);
    }
    // Writing only after both values are computed keeps the old-value rule for the bounds as well
    // as the text. If the first half writes r0 and the second reads it, an earlier store() would
    // give the second half the new bounds.
    for (int k = 0; k < group.count; ++k) {
      const DecodedDestination& destination = shader_.instructions[group.first + k].destination;
      out_.line(target(destination) + " = coissued" + std::to_string(k) +
                    glslWriteMask(destination.writeMask) + ";", 2);
      store(destination, ranges[k]);
    }
    out_.line("}");
  }

  // The bounds of each component of arithmetic()'s value; a product of a source with itself
  // is a square, never negative.
  ValueRanges arithmeticRanges(const DecodedInstruction& instruction) const {
    ValueRanges s[3];
    for (int i = 0; i < instruction.sourceCount; ++i) s[i] = sourceRanges(instruction.sources[i]);
    // Recognising a square tightens the bounds: dp3 of a [-1, 1] source with itself gives about
    // [0, 3] instead of [-3, 3], so a saturated result needs only min(), not clamp().
    const bool square = instruction.sourceCount >= 2 && sameSource(instruction.sources[0], instruction.sources[1]);
    auto product = [&](int c) { return square ? rangeSquare(s[0][c]) : rangeProduct(s[0][c], s[1][c]); };
    ValueRanges result = sameRanges(exactRange(0.0f));
    for (int c = 0; c < 4; ++c) {
      switch (instruction.info->opcode) {
        case D3DSIO_MOV: result[c] = s[0][c]; break;
        case D3DSIO_ADD: result[c] = rangeSum(s[0][c], s[1][c]); break;
        case D3DSIO_SUB: result[c] = rangeSum(s[0][c], rangeNegated(s[1][c])); break;
        case D3DSIO_MUL: result[c] = product(c); break;
        case D3DSIO_MAD: result[c] = rangeSum(product(c), s[2][c]); break;
        case D3DSIO_DP3: result[c] = rangeSum(rangeSum(product(0), product(1)), product(2)); break;
        case D3DSIO_DP4:
          result[c] = rangeSum(rangeSum(rangeSum(product(0), product(1)), product(2)), product(3));
          break;
        // With all three sources in [0, 1] the weighted form has bounds [0, 2] and the stepped
        // form [-1, 2]. Their hull, [-1, 2], covers both, at the price of a clamp that may prove
        // idle.
        case D3DSIO_LRP: {
          // mix(x, y, a) as x * (1 - a) + y * a or as x + a * (y - x), whichever the driver picks
          const ValueRange a = s[0][c], y = s[1][c], x = s[2][c];
          const ValueRange weighted =
              rangeSum(rangeProduct(x, rangeSum(exactRange(1.0f), rangeNegated(a))), rangeProduct(y, a));
          const ValueRange stepped = rangeSum(x, rangeProduct(a, rangeSum(y, rangeNegated(x))));
          result[c] = rangeHull(weighted, stepped);
          break;
        }
        case D3DSIO_CND:
        // The condition is not examined, so either operand may be chosen: [0, 1] and [-1, 0] give
        // [-1, 1].
        case D3DSIO_CMP: result[c] = rangeHull(s[1][c], s[2][c]); break;
        // The matrix is a uniform with no known bounds, so x and y are always clamped later; z and
        // w are the literal zeros that arithmetic() writes.
        case D3DSIO_BEM: result[c] = c < 2 ? unknownRange() : exactRange(0.0f); break;
        default: break;
      }
    }
    return result;
  }

  std::string arithmetic(const DecodedInstruction& instruction) const {
    std::string operands[3];
    for (int i = 0; i < instruction.sourceCount; ++i) operands[i] = sourceValue(instruction.sources[i]);
    const std::string& a = operands[0];
    const std::string& b = operands[1];
    const std::string& c = operands[2];
    const std::string shared = glslSharedArithmetic(instruction.info->opcode, operands);
    // An empty string means the opcode is not one of the shared ones, and the switch below handles
    // it.
    if (!shared.empty()) return shared;
    switch (instruction.info->opcode) {
      // The opcode has its blend factor first and GLSL has it last. A factor of 1 gives the second
      // source, a factor of 0 the third.
      case D3DSIO_LRP: return "mix(" + c + ", " + b + ", " + a + ")";
      // With a boolean selector mix() picks per component and does not blend. The comparison is
      // strict, so exactly 0.5 takes the third source, whereas in cmp below exactly 0 takes the
      // second.
      case D3DSIO_CND: return "mix(" + c + ", " + b + ", greaterThan(" + a + ", vec4(0.5)))";
      case D3DSIO_CMP: return "mix(" + c + ", " + b + ", greaterThanEqual(" + a + ", vec4(0.0)))";
      case D3DSIO_BEM: {
        // The matrix is the one of the stage numbered like the destination: bem into r2 uses
        // psBumpEnvMat[2].
        const std::string m = "psBumpEnvMat[" + number(instruction.destination.registerNumber) + "]";
        // With a = (0.5, 0.5), b = (1, 0) and the matrix vector (0.1, 0.2, 0.3, 0.4), x is 0.5 +
        // 0.1 = 0.6 and y is 0.5 + 0.2 = 0.7.
        return "vec4(" + a + ".x + " + m + ".x * " + b + ".x + " + m + ".z * " + b + ".y, " + a +
               ".y + " + m + ".y * " + b + ".x + " + m + ".w * " + b + ".y, 0.0, 0.0)";
      }
      default: return "vec4(0.0)";
    }
  }

  // The alpha of the temporaries does not survive the move to phase 2.
  void phaseTransition() {
    // Only the registers body() declared are touched, as naming any other would not compile.
    // Colour components and their bounds carry over to phase 2.
    for (uint32_t i = 0; i < 6; ++i)
      if (temporaries_ & (1u << i)) {
        out_.line("r" + number(i) + ".w = 0.0;");
        temporaryRanges_[i][3] = exactRange(0.0f);
      }
  }

  // ---- ps.1.4: texld, texcrd, texkill, texdepth ----

  void texture14(const DecodedInstruction& instruction) {
    const DecodedDestination& destination = instruction.destination;
    const std::string mask = glslWriteMask(destination.writeMask);
    switch (instruction.info->opcode) {
      case D3DSIO_TEXKILL:
        // The tested register sits in the destination slot although it is read. One negative
        // component of x, y or z drops the pixel; zero passes, and w is not looked at.
        out_.line("if (any(lessThan(" + registerName(destination.registerType, destination.registerNumber) +
                  ".xyz, vec3(0.0)))) discard;");
        return;
      case D3DSIO_TEXDEPTH:
        // r5.x = 0.25 and r5.y = 0.5 give depth 0.5. A zero divisor is caught before the division
        // and gives 1.0.
        out_.line("gl_FragDepth = clamp(r5.y == 0.0 ? 1.0 : r5.x / r5.y, 0.0, 1.0);");
        return;
      case D3DSIO_TEX:
        // The destination number selects the stage while the source supplies the coordinates, so
        // texld r2 samples stage 2 with whichever register it names.
        out_.line(target(destination) + " = psSample" + number(destination.registerNumber) + "(" +
                  projected(instruction.sources[0]) + ")" + mask + ";");
        store(destination, sameRanges(sampleRange));
        return;
      case D3DSIO_TEXCOORD: {
        const DecodedSource& source = instruction.sources[0];
        const std::string value = registerName(source.registerType, source.registerNumber) + glslSwizzle(source);
        // _dz or _dw divides only the first three components; the fourth is taken from the
        // swizzled register undivided.
        const std::string copied = "vec4(" + projected(source) + ", " + value + ".w)";
        // The index comes from the address, so instruction must be a reference into
        // shader_.instructions and not a copy.
        if (onlyClampingLengthsRead(static_cast<int>(&instruction - shader_.instructions.data()))) {
          out_.line(target(destination) + " = " + copied + mask + ";");
          // Unknown bounds are essential here: they make finished() write the clamp on the squared
          // length, which is what allows this one to be left out.
          store(destination, sameRanges(unknownRange()));
        } else {
          out_.line(target(destination) + " = clamp(" + copied + ", -" + limit_ + ", " + limit_ + ")" + mask + ";");
          store(destination, sameRanges(registerRange));
        }
        return;
      }
      default: return;
    }
  }

  // Whether the value texcrd writes at instruction `index` reaches nothing but squared lengths
  // (dp3 d, r_m, r_m) whose own clamp a component beyond the register range already drives to
  // its limit: the length then comes out the same whether texcrd clamps or not.
  bool onlyClampingLengthsRead(int index) const {
    const DecodedDestination& written = shader_.instructions[index].destination;
    // Tracks which written components still hold the texcrd value. A write to r1.xyz starts as
    // 0x7, and a later write to r1.xy leaves 0x4.
    uint32_t live = written.writeMask;
    for (const InstructionGroup& group : analysis_.groups) {
      if (group.first <= index) continue;
      // Reads are checked before this group's writes are removed, because both halves of a pair
      // still see the old value.
      for (int k = 0; k < group.count; ++k) {
        const DecodedInstruction& reader = shader_.instructions[group.first + k];
        if (reads(reader, written.registerNumber, live) && !clampedLength(reader, written.registerNumber)) return false;
      }
      for (int k = 0; k < group.count; ++k) {
        const DecodedInstruction& writer = shader_.instructions[group.first + k];
        const uint32_t opcode = writer.info->opcode;
        // texkill and texdepth keep the register they read in the destination slot, so they must
        // not count as overwriting it.
        const bool writes = writer.hasDestination && opcode != D3DSIO_TEXKILL && opcode != D3DSIO_TEXDEPTH &&
                            writer.destination.registerType == D3DSPR_TEMP &&
                            writer.destination.registerNumber == written.registerNumber;
        if (writes) live &= ~writer.destination.writeMask;
      }
      // Once all components are overwritten, later reads see other values and cannot matter.
      if (live == 0) return true;
    }
    return written.registerNumber != 0;  // r0 is the output colour
  }

  // Whether instruction reads any of the `live` components of temporary `registerNumber`.
  static bool reads(const DecodedInstruction& instruction, uint32_t registerNumber, uint32_t live) {
    const uint32_t opcode = instruction.info->opcode;
    // These two count as a read whichever components are live. Erring this way costs at most a
    // clamp that was not needed.
    if (opcode == D3DSIO_TEXKILL || opcode == D3DSIO_TEXDEPTH)
      return instruction.destination.registerType == D3DSPR_TEMP &&
             instruction.destination.registerNumber == registerNumber;
    for (int i = 0; i < instruction.sourceCount; ++i) {
      const DecodedSource& source = instruction.sources[i];
      if (source.registerType != D3DSPR_TEMP || source.registerNumber != registerNumber) continue;
      // All four channels are considered, even those the opcode or its write mask ignores, so the
      // answer may be a needless yes but not a wrong no.
      for (int channel = 0; channel < 4; ++channel)
        if (live & (1u << source.swizzle[channel])) return true;
    }
    return false;
  }

  // dp3 of the register with itself, its clamp's upper limit below the smallest square a
  // component at the register range gives (every source modifier is zero inside that range,
  // so a component beyond it squares larger still).
  static bool clampedLength(const DecodedInstruction& instruction, uint32_t registerNumber) {
    const DecodedSource& source = instruction.sources[0];
    if (instruction.info->opcode != D3DSIO_DP3 || !sameSource(source, instruction.sources[1]) ||
        source.registerType != D3DSPR_TEMP || source.registerNumber != registerNumber)
      return false;
    const DecodedDestination& destination = instruction.destination;
    const float factor = shiftFactor(destination);
    const float upperLimit = destination.saturate ? 1.0f : pixelShaderValueLimit;
    // A bias makes the two ends differ, so both are squared and the smaller decides. Were the
    // limit 8, D3DSPSM_SIGN would give 15 and -17, hence 225 and 289, and 225 would count.
    const ValueRange high = rangeSquare(modifiedRange(exactRange(pixelShaderValueLimit), source.modifier));
    const ValueRange low = rangeSquare(modifiedRange(exactRange(-pixelShaderValueLimit), source.modifier));
    // The shift applies before the clamp, so it belongs in the test. With a limit of 8 and no
    // modifier the square is 64: _d8 brings it to 8, which does not exceed 8 and fails, but with
    // saturate it exceeds 1 and passes.
    return std::fmin(low.low, high.low) * factor > upperLimit;
  }

  // texld/texcrd coordinates: the selected components, divided by z or w for _dz/_dw.
  std::string projected(const DecodedSource& source) const {
    // The divisor is taken after the swizzle. All three components are divided, so _dz turns the
    // third into 1.0 for any ordinary non-zero divisor. Modifiers other than the two divides are
    // not applied here.
    const std::string value = registerName(source.registerType, source.registerNumber) + glslSwizzle(source);
    if (source.modifier == D3DSPSM_DZ) return "psQuotient(" + value + ".xyz, " + value + ".z)";
    if (source.modifier == D3DSPSM_DW) return "psQuotient(" + value + ".xyz, " + value + ".w)";
    return value + ".xyz";
  }

  // ---- ps.1.1-1.3: texture addressing on t registers ----

  void texture11(const DecodedInstruction& instruction) {
    // One number serves as the t register written, the texture stage and the coordinate set.
    const uint32_t stage = instruction.destination.registerNumber;
    const std::string t = "t" + number(stage);
    const std::string coordinates = "vsOutT" + number(stage);
    const std::string sample = "psSample" + number(stage);
    // Left empty for instructions without a source, whose cases below do not use it or row.
    const std::string s = instruction.sourceCount > 0 ? sourceValue(instruction.sources[0]) : "";
    const std::string row = "dot(" + coordinates + ".xyz, " + s + ".xyz)";
    // Updated before the switch because most cases return directly. The cases only build text, so
    // they do not depend on the earlier bounds.
    textureRanges_[stage] = textureResult(instruction.info->opcode, textureRanges_[stage]);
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
          // The scaling follows the lookup and is not clamped, which is why textureResult()
          // reports unknown bounds for this opcode.
          out_.line(t + " *= " + s + ".z * " + l + ".x + " + l + ".y;");
        }
        return;
      }
      // Alpha becomes the first coordinate and red the second: a source with red 0.2 and alpha 0.7
      // is looked up at (0.7, 0.2).
      case D3DSIO_TEXREG2AR: return assign(t, sample + "(vec3(" + s + ".w, " + s + ".x, 0.0))");
      case D3DSIO_TEXREG2GB: return assign(t, sample + "(vec3(" + s + ".y, " + s + ".z, 0.0))");
      case D3DSIO_TEXREG2RGB: return assign(t, sample + "(" + s + ".xyz)");
      case D3DSIO_TEXM3x2PAD:
      // A pad row only fills its float for a later stage to use; the t register and its bounds
      // stay as they were.
      case D3DSIO_TEXM3x3PAD: out_.line("pad" + number(stage) + " = " + row + ";"); return;
      case D3DSIO_TEXM3x2TEX:
        // The previous stage's pad row is the first coordinate and this row the second. The stage
        // must be at least 1, since the unsigned subtraction would wrap at 0.
        return assign(t, sample + "(vec3(pad" + number(stage - 1) + ", " + row + ", 0.0))");
      case D3DSIO_TEXM3x2DEPTH:
        // The braces give w its own scope, so the text can occur again in the same main() without
        // a redeclaration.
        out_.line("{");
        out_.line("float w = " + row + ";", 2);
        out_.line("gl_FragDepth = clamp(w == 0.0 ? 1.0 : pad" + number(stage - 1) + " / w, 0.0, 1.0);", 2);
        out_.line("}");
        return;
      case D3DSIO_TEXM3x3TEX: return assign(t, sample + "(" + normal(stage, row) + ")");
      case D3DSIO_TEXM3x3: return assign(t, "clamp(vec4(" + normal(stage, row) + ", 1.0), -" + limit_ + ", " + limit_ + ")");
      case D3DSIO_TEXM3x3SPEC:
      case D3DSIO_TEXM3x3VSPEC: {
        // The eye vector is the second source for texm3x3spec; for texm3x3vspec it is gathered
        // from the w components of the three coordinate sets, first row first.
        const std::string eye = instruction.info->opcode == D3DSIO_TEXM3x3SPEC
                                    ? sourceValue(instruction.sources[1]) + ".xyz"
                                    : "vec3(vsOutT" + number(stage - 2) + ".w, vsOutT" + number(stage - 1) +
                                          ".w, " + coordinates + ".w)";
        out_.line("{");
        out_.line("vec3 n = " + normal(stage, row) + ";", 2);
        out_.line("vec3 e = " + eye + ";", 2);
        // Reflects e about n without needing n at unit length. For n = (0, 0, 2) and e = (0, 1, 1)
        // the quotient is (0, 0, 8) / 4 = (0, 0, 2), giving (0, -1, 1). A zero n makes the
        // quotient 1.0 in each component.
        out_.line(t + " = " + sample + "(psQuotient(2.0 * n * dot(n, e), dot(n, n)) - e);", 2);
        out_.line("}");
        return;
      }
      case D3DSIO_TEXDP3TEX: return assign(t, sample + "(vec3(" + row + ", 0.0, 0.0))");
      case D3DSIO_TEXDP3: return assign(t, "clamp(vec4(" + row + "), -" + limit_ + ", " + limit_ + ")");
      default: return;
    }
  }

  // The bounds a ps.1.1-1.3 texture instruction leaves in its t register.
  static ValueRanges textureResult(uint32_t opcode, const ValueRanges& before) {
    // Has to precede the sampling test, because texbeml samples as well and would otherwise be
    // given [0, 1].
    if (opcode == D3DSIO_TEXBEML) return sameRanges(unknownRange());  // scaled by the luminance uniforms
    if (texture11Samples(opcode)) return sameRanges(sampleRange);
    switch (opcode) {
      case D3DSIO_TEXCOORD: return {sampleRange, sampleRange, sampleRange, exactRange(1.0f)};
      case D3DSIO_TEXM3x3:
      case D3DSIO_TEXDP3: return sameRanges(registerRange);
      // Pads, texkill and the depth instruction write no t register, so its bounds carry over.
      default: return before;
    }
  }

  // Gives one bit per stage that holds a pad row: pads in t1 and t2 give 0b110. Each such stage
  // gets a single float, which later sequences overwrite.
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
    // Needs a stage of at least 2. At stage 3 the components are pad1, pad2 and the row computed
    // there.
    return "vec3(pad" + number(stage - 2) + ", pad" + number(stage - 1) + ", " + row + ")";
  }

  // Emits text only; texture11() has already set the bounds.
  void assign(const std::string& registerName, const std::string& value) {
    out_.line(registerName + " = " + value + ";");
  }

  // The shader, the analysis and the array of kinds are borrowed, so they must outlive the
  // emitter.
  const DecodedShader& shader_;
  const ShaderAnalysis& analysis_;
  const TextureKind* kinds_;
  GlslTarget target_;
  bool version14_;
  // The register limit as a GLSL literal, made once; the clamps put a minus sign in front for the
  // lower side.
  std::string limit_;
  ValueRanges temporaryRanges_[6];
  ValueRanges textureRanges_[4];
  // Set by body() before any group is emitted, because phaseTransition() relies on it to know
  // which registers are declared.
  uint32_t temporaries_ = 0;
  GlslText out_;
};

}  // namespace

void emitPixelGlsl(const DecodedShader& shader, const ShaderAnalysis& analysis,
                   const TextureKind stageKinds[shaderTextureStageCount], const GlslTarget& target,
                   std::string& glsl) {
  // Replaces whatever glsl held; nothing is appended to it.
  glsl = PixelEmitter(shader, analysis, stageKinds, target).run();
}
