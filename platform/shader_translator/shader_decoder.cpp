// Decoding of shader token streams into DecodedShader records, with the per-version register
// ranges and the bit checks each token kind must pass.
#include "shader_decoder.h"

#include <cstring>

#include "shader_register_files.h"

namespace {

// Turns a token stream into instruction records, checking every token before its fields are used.
// The version token comes first, because it decides which opcodes, modifiers and register ranges
// apply to all that follows. Each instruction token then pulls its own parameters from the shared
// reader in a fixed order: destination, definition values, sources. Register numbers are compared
// with the version's tables, except that the device's limit governs vertex constants. The first
// error ends decoding with a message giving the instruction's token index.
std::string hex(uint32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
  return text;
}

const char* registerTypeName(uint32_t type, bool pixel) {
  switch (type) {
    case D3DSPR_TEMP: return "temporary";
    case D3DSPR_INPUT: return "input";
    case D3DSPR_CONST: return "constant";
    // Address and texture registers share one type value in Direct3D, so only the kind of shader
    // can tell them apart.
    case D3DSPR_ADDR: return pixel ? "texture" : "address";
    case D3DSPR_RASTOUT: return "rasterizer output";
    case D3DSPR_ATTROUT: return "colour output";
    case D3DSPR_TEXCRDOUT: return "texture coordinate output";
    default: return "unknown";
  }
}

// Walks the stream; every read goes through next(), which refuses to pass the end.
class TokenReader {
 public:
  explicit TokenReader(std::span<const uint32_t> tokens) : tokens_(tokens) {}

  // On failure neither the token nor the position changes.
  bool next(uint32_t& token) {
    if (position_ >= tokens_.size()) return false;
    token = tokens_[position_++];
    return true;
  }
  bool skip(size_t count) {
    // Compared with what is left, not by adding to the position, so a huge count cannot overflow.
    // The position never exceeds the size, so the subtraction cannot wrap.
    if (count > tokens_.size() - position_) return false;
    position_ += count;
    return true;
  }
  size_t position() const { return position_; }

 private:
  std::span<const uint32_t> tokens_;
  size_t position_ = 0;
};

class Decoder {
 public:
  Decoder(std::span<const uint32_t> tokens, const ShaderLimits& limits, DecodedShader& shader,
          std::string& error)
      : reader_(tokens), limits_(limits), shader_(shader), error_(error) {}

  bool run() {
    uint32_t version = 0;
    if (!reader_.next(version)) return fail("the shader has no version token");
    shader_.versionToken = version;
    shader_.versionBit = shaderVersionBit(version);
    if (shader_.versionBit == 0) return fail("unsupported shader version " + hex(version));
    pixel_ = shader_.isPixelShader();

    for (;;) {
      // Taken before reading, so errors in any parameter point at the instruction that owns it.
      const size_t at = reader_.position();
      uint32_t token = 0;
      if (!reader_.next(token)) return fail("the shader ends without an end token");
      // The whole token is compared before its opcode is extracted. Decoding stops here, and
      // tokens after the end marker are not examined.
      if (token == D3DPS_END()) return true;
      const uint32_t opcode = instructionOpcode(token);
      if (opcode == D3DSIO_COMMENT) {
        // Bit 31 marks parameter tokens, so a comment cannot carry it. The comment's body is
        // skipped unread, since its contents could look like instructions.
        if ((token & 0x80000000u) != 0) return failAt(at, "malformed comment token " + hex(token));
        if (!reader_.skip(commentSize(token))) return failAt(at, "comment runs past the end");
        continue;
      }
      if (!decodeInstruction(token, at)) return false;
    }
  }

 private:
  bool fail(const std::string& message) {
    error_ = message;
    return false;
  }
  bool failAt(size_t at, const std::string& message) {
    return fail("token " + std::to_string(at) + ": " + message);
  }

  bool decodeInstruction(uint32_t token, size_t at) {
    const uint32_t opcode = instructionOpcode(token);
    const ShaderInstructionInfo* info = findShaderInstruction(opcode, shader_.versionBit);
    if (info == nullptr) return failAt(at, "unknown or unsupported opcode " + std::to_string(opcode));
    // Bits 16..29 are reserved in these versions, bit 31 marks parameter tokens.
    if ((token & 0xBFFF0000u) != 0) return failAt(at, "reserved bits set in " + hex(token));
    DecodedInstruction instruction;
    instruction.info = info;
    instruction.coissued = isCoissued(token);
    if (instruction.coissued && !pixel_)
      return failAt(at, "co-issue is only defined for pixel shaders");

    if (info->hasDestination) {
      instruction.hasDestination = true;
      if (!decodeDestination(instruction, at)) return false;
    }
    if (info->family == InstructionFamily::Definition) {
      // The four values are raw float bits, not parameter tokens, so they bypass readParameter:
      // 1.0 is 0x3F800000, which has bit 31 clear.
      for (float& value : instruction.definition) {
        uint32_t bits = 0;
        if (!reader_.next(bits)) return failAt(at, "def runs past the end");
        // Copies the bits unchanged; a cast would convert the integer's value instead.
        std::memcpy(&value, &bits, sizeof value);
      }
    }
    instruction.sourceCount = info->sourceCount;
    for (int i = 0; i < info->sourceCount; ++i)
      if (!decodeSource(instruction.sources[i], at)) return false;
    // Added only once all operands have passed, so the list never holds a half-decoded
    // instruction, even after an error.
    shader_.instructions.push_back(instruction);
    return true;
  }

  // Catches an instruction with too few operands: the next instruction or the end token would
  // otherwise be taken for its parameter.
  bool readParameter(uint32_t& token, size_t at, const char* what) {
    if (!reader_.next(token)) return failAt(at, std::string(what) + " runs past the end");
    if (!isParameterToken(token) || token == D3DPS_END())
      return failAt(at, std::string(what) + " is not a parameter token: " + hex(token));
    return true;
  }

  bool decodeDestination(DecodedInstruction& instruction, size_t at) {
    uint32_t token = 0;
    if (!readParameter(token, at, "destination")) return false;
    // Bits 11..15 are reserved for destinations in these versions.
    if ((token & 0x0000F800u) != 0) return failAt(at, "reserved destination bits in " + hex(token));
    DecodedDestination& destination = instruction.destination;
    destination.registerType = parameterRegisterType(token);
    destination.registerNumber = parameterRegisterNumber(token);
    destination.writeMask = destinationWriteMask(token);
    destination.saturate = destinationSaturates(token);
    destination.shift = destinationShift(token);
    if (destination.writeMask == 0) return failAt(at, "destination writes no component");
    // Bit 0 is saturation, the one result modifier accepted here; any higher modifier bit is
    // refused.
    if ((destinationModifierBits(token) & ~1u) != 0)
      return failAt(at, "unsupported result modifier in " + hex(token));
    if (!pixel_ && (destination.saturate || destination.shift != 0))
      return failAt(at, "vertex shaders have no instruction modifiers");
    // The shift is a signed power of two, so the range runs from division by 8 (-3) to
    // multiplication by 8 (3).
    if (destination.shift > 3 || destination.shift < -3)
      return failAt(at, "unsupported result shift in " + hex(token));

    const uint32_t opcode = instruction.info->opcode;
    // Stays at zero when the register type is not allowed, which checkRegister reports as a wrong
    // type, not a wrong number.
    uint32_t count = 0;
    if (opcode == D3DSIO_DEF) {
      // Constants are not writable in the register tables, so def needs its own rule: it accepts a
      // constant register and nothing else.
      count = destination.registerType == D3DSPR_CONST ? constantCount() : 0;
    } else if (opcode == D3DSIO_TEXKILL) {
      // texkill names the register it tests in its destination token.
      count = sourceRegisterCount(shader_.versionBit, destination.registerType, limits_);
    } else {
      count = destinationRegisterCount(shader_.versionBit, destination.registerType, limits_);
    }
    return checkRegister(destination.registerType, destination.registerNumber, count, at,
                         "destination");
  }

  bool decodeSource(DecodedSource& source, size_t at) {
    uint32_t token = 0;
    if (!readParameter(token, at, "source")) return false;
    // Bits 11, 12, 14 and 15 are reserved; bit 13 is relative addressing.
    if ((token & 0x0000D800u) != 0) return failAt(at, "reserved source bits in " + hex(token));
    source.registerType = parameterRegisterType(token);
    source.registerNumber = parameterRegisterNumber(token);
    // One component index per channel, x to w.
    for (uint32_t channel = 0; channel < 4; ++channel)
      source.swizzle[channel] = static_cast<uint8_t>(sourceSwizzleComponent(token, channel));
    source.modifier = sourceModifier(token);
    source.relative = sourceIsRelative(token);
    // Checked before the range test. For a relative operand that test covers only the base number
    // in the token, as the value of a0 is unknown here.
    if (source.relative && (pixel_ || source.registerType != D3DSPR_CONST))
      return failAt(at, "relative addressing is only defined for vertex constants");
    if (!modifierAllowed(source.modifier))
      return failAt(at, "unsupported source modifier in " + hex(token));
    const uint32_t count = sourceRegisterCount(shader_.versionBit, source.registerType, limits_);
    return checkRegister(source.registerType, source.registerNumber, count, at, "source");
  }

  bool modifierAllowed(uint32_t modifier) const {
    // Vertex sources can only be plain or negated.
    if (!pixel_) return modifier == D3DSPSM_NONE || modifier == D3DSPSM_NEG;
    // Relies on the numeric order of the D3DSPSM values: those up to COMP are common to the pixel
    // versions, and the ones after it up to DW (doubling and the projective divides) need ps.1.4.
    if (modifier <= D3DSPSM_COMP) return true;
    return shader_.versionBit == PixelShader14 && modifier <= D3DSPSM_DW;
  }

  uint32_t constantCount() const {
    return sourceRegisterCount(shader_.versionBit, D3DSPR_CONST, limits_);
  }

  // A count of zero means the type has no place in this role, and any other count is an exclusive
  // limit. With 8 constants, c7 passes and c8 is out of range.
  bool checkRegister(uint32_t type, uint32_t number, uint32_t count, size_t at, const char* role) {
    if (count == 0)
      return failAt(at, std::string(registerTypeName(type, pixel_)) + " register (type " +
                            std::to_string(registerTypeIndex(type)) + ") cannot be a " + role + " here");
    if (number >= count)
      return failAt(at, std::string(role) + " " + registerTypeName(type, pixel_) + " register " +
                            std::to_string(number) + " is out of range (" +
                            std::to_string(count) + " exist)");
    return true;
  }

  TokenReader reader_;
  const ShaderLimits& limits_;
  DecodedShader& shader_;
  std::string& error_;
  // Set from the version token before the first instruction is decoded; the modifier, co-issue and
  // naming rules depend on it.
  bool pixel_ = false;
};

}  // namespace

// Covers reading only. The table would allow 256 vertex constants, so asking it directly could
// accept registers the device lacks.
uint32_t sourceRegisterCount(uint32_t versionBit, uint32_t registerType,
                             const ShaderLimits& limits) {
  // The device may offer more vertex constants than the version's least.
  if (versionBit == VertexShader11 && registerType == D3DSPR_CONST) return limits.vertexConstantCount;
  return shaderRegisterCount(versionBit, registerType, false);
}

// Needs no device limit, because constants are not writable and the other counts are fixed by the
// version. The unnamed parameter keeps the call alike for both roles.
uint32_t destinationRegisterCount(uint32_t versionBit, uint32_t registerType,
                                  const ShaderLimits&) {
  return shaderRegisterCount(versionBit, registerType, true);
}

// Starts from an empty record, so a reused object keeps nothing from an earlier shader. When it
// returns false, the record holds the instructions decoded before the error and should not be
// analysed.
bool decodeShader(std::span<const uint32_t> tokens, const ShaderLimits& limits,
                  DecodedShader& shader, std::string& error) {
  shader = DecodedShader{};
  return Decoder(tokens, limits, shader, error).run();
}
