// Disassembler driven by the instruction table and the register files.
#include "shader_disassembler.h"

#include <cstdio>
#include <cstring>

#include "shader_opcodes.h"
#include "shader_operand_rules.h"
#include "shader_register_files.h"

namespace {

// Decodes a shader token stream into text in one forward pass. run() takes the version token, then
// hands one statement after another to readStatement until the end token; that looks the opcode up
// and leaves the rest to readDefinition or readOperands, which fetch parameters through
// nextParameter. They share position_ as the read cursor. A step that fails sets error_ and
// returns false, and run() turns this into a result carrying faultPosition_ and no partial text.
// An object serves one run, because the cursor and text are not reset.
constexpr uint32_t swizzleIdentity = 0xE4;

std::string hexText(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The shortest selector that the assembler expands to this swizzle (it repeats the last letter).
std::string swizzleText(uint32_t swizzle) {
  const char* const letters = "xyzw";
  std::string text;
  // Channel 0 sits in the low two bits. 0x54 reads as x, y, y, y and is then cut to "xy"; 0xFF
  // ends as "w".
  for (int channel = 0; channel < 4; ++channel) text += letters[(swizzle >> (2 * channel)) & 3u];
  while (text.size() > 1 && text[text.size() - 1] == text[text.size() - 2]) text.pop_back();
  return text;
}

std::string maskText(uint32_t mask) {
  const char* const letters = "xyzw";
  std::string text;
  for (int component = 0; component < 4; ++component) {
    if ((mask & (1u << component)) != 0) text += letters[component];
  }
  return text;
}

class Disassembler {
 public:
  explicit Disassembler(std::span<const uint32_t> tokens) : tokens_(tokens) {}

  ShaderDisassembly run() {
    // Must come before tokens_[0] is read. faultPosition_ is still 0, so both version failures
    // name token 0.
    if (tokens_.empty()) return fail("no version token");
    versionBit_ = shaderVersionBit(tokens_[0]);
    if (versionBit_ == 0) return fail("unsupported version token " + hexText(tokens_[0]));
    text_ = std::string(shaderVersionName(versionBit_)) + "\n";
    position_ = 1;
    while (true) {
      // Blames the statement's first token unless a parameter read moves the mark further on.
      faultPosition_ = position_;
      if (position_ >= tokens_.size()) return fail("missing end token");
      const uint32_t token = tokens_[position_];
      // Whatever follows the end token is not looked at.
      if (token == D3DVS_END()) break;
      if (!readStatement(token)) return fail(error_);
    }
    ShaderDisassembly result;
    result.text = std::move(text_);
    return result;
  }

 private:
  ShaderDisassembly fail(const std::string& message) {
    ShaderDisassembly result;
    result.error = "token " + std::to_string(faultPosition_) + ": " + message;
    return result;
  }

  bool readStatement(uint32_t token) {
    const uint32_t opcode = instructionOpcode(token);
    // Comments are handled before the table lookup and leave no text behind.
    if (opcode == D3DSIO_COMMENT) {
      const uint32_t size = commentSize(token);
      // A comment takes 1 + size tokens. With 3 tokens left, size 2 just fits and size 3 is
      // refused. Subtracting from the token count avoids a sum that could overflow, and run() has
      // made sure that position_ is below it.
      if ((token & 0x80000000u) != 0 || size >= tokens_.size() - position_) {
        error_ = "comment runs past the end";
        return false;
      }
      position_ += 1 + size;
      return true;
    }
    const ShaderInstructionInfo* info = findShaderInstruction(opcode, versionBit_);
    // Bits that the text could not express are refused, not dropped. The co-issue bit is accepted
    // for pixel shaders alone.
    const uint32_t knownBits = D3DSI_OPCODE_MASK | (isPixelShaderVersion(versionBit_) ? D3DSI_COISSUE : 0u);
    if (info == nullptr || (token & ~knownBits) != 0) {
      error_ = "unknown instruction token " + hexText(token) + " in " +
               shaderVersionName(versionBit_);
      return false;
    }
    ++position_;
    std::string line = isCoissued(token) ? "+ " : "";
    line += info->name;
    // The values of a def are raw float bits, so they cannot go through nextParameter, which
    // insists on parameter tokens.
    if (info->family == InstructionFamily::Definition) {
      if (!readDefinition(line)) return false;
    } else if (!readOperands(*info, line)) {
      return false;
    }
    text_ += line + "\n";
    return true;
  }

  // Moves the fault mark to the token it is about to read; on failure the cursor stays where it
  // was.
  bool nextParameter(uint32_t& parameter) {
    faultPosition_ = position_;
    if (position_ >= tokens_.size() || !isParameterToken(tokens_[position_])) {
      error_ = "expected a parameter token";
      return false;
    }
    parameter = tokens_[position_++];
    return true;
  }

  bool registerText(uint32_t parameter, bool relative, std::string& text) {
    const uint32_t type = parameterRegisterType(parameter);
    const uint32_t number = parameterRegisterNumber(parameter);
    // The register must exist in this version before its name is built.
    if (findShaderRegisterFile(versionBit_, type, number) == nullptr) {
      error_ = "register type " + std::to_string(registerTypeIndex(type)) + " number " + std::to_string(number) +
               " does not exist in " + shaderVersionName(versionBit_);
      return false;
    }
    text = shaderRegisterText(versionBit_, type, number, relative);
    return true;
  }

  bool readDefinition(std::string& line) {
    uint32_t parameter = 0;
    std::string name;
    if (!nextParameter(parameter) || !registerText(parameter, false, name)) return false;
    faultPosition_ = position_;
    // The cursor is at most the token count here, so the subtraction cannot wrap.
    if (tokens_.size() - position_ < 4) {
      error_ = "def needs four values";
      return false;
    }
    line += " " + name;
    for (int i = 0; i < 4; ++i) {
      char value[32];
      float number;
      std::memcpy(&number, &tokens_[position_++], sizeof number);
      // Nine significant digits bring any finite float back to the same bits: 0.1f is written as
      // 0.100000001.
      std::snprintf(value, sizeof value, "%.9g", number);
      line += std::string(", ") + value;
    }
    return true;
  }

  bool readOperands(const ShaderInstructionInfo& info, std::string& line) {
    std::string operands;
    if (info.hasDestination) {
      uint32_t parameter = 0;
      std::string name;
      if (!nextParameter(parameter) || !registerText(parameter, false, name)) return false;
      const int shift = destinationShift(parameter);
      static const char* const shiftNames[] = {"_d8", "_d4", "_d2", "", "_x2", "_x4", "_x8"};
      // The range check guards the table index below: shift -1 picks entry 2, "_d2", and shift 1
      // picks entry 4, "_x2". Of the modifier bits, bit 0 alone is let through.
      if (shift < -3 || shift > 3 || (destinationModifierBits(parameter) & ~1u) != 0) {
        error_ = "unknown destination modifier in " + hexText(parameter);
        return false;
      }
      line += shiftNames[shift + 3];
      if (destinationSaturates(parameter)) line += "_sat";
      const uint32_t mask = destinationWriteMask(parameter);
      // A full mask is left unwritten; 0xB becomes ".xyw".
      operands += name + (mask == 0xF ? "" : "." + maskText(mask));
    }
    for (int i = 0; i < info.sourceCount; ++i) {
      uint32_t parameter = 0;
      std::string name;
      if (!nextParameter(parameter) ||
          !registerText(parameter, sourceIsRelative(parameter), name)) {
        return false;
      }
      // Indexing through a0.x is accepted for vs.1.1 constants alone.
      const bool relativeAllowed = versionBit_ == VertexShader11 &&
                                   parameterRegisterType(parameter) == D3DSPR_CONST;
      if (sourceIsRelative(parameter) && !relativeAllowed) {
        error_ = "relative addressing on a register that cannot take it";
        return false;
      }
      // Without a destination the first source starts the list, so it gets no comma.
      if (!operands.empty()) operands += ", ";
      operands += sourceText(parameter, name);
      // sourceText returns text, not a status. Earlier failures have already ended the run, so a
      // message here comes from this operand.
      if (!error_.empty()) return false;
    }
    if (!operands.empty()) line += " " + operands;
    return true;
  }

  // The modifier suffix goes before the selector: a negated _bx2 on r0 with swizzle 0xFF gives
  // "-r0_bx2.w". The identity swizzle is left out.
  std::string sourceText(uint32_t parameter, const std::string& name) {
    const uint32_t swizzle = (parameter & D3DSP_SWIZZLE_MASK) >> D3DSP_SWIZZLE_SHIFT;
    const std::string selector = swizzle == swizzleIdentity ? "" : "." + swizzleText(swizzle);
    switch (sourceModifier(parameter)) {
      case D3DSPSM_NONE: return name + selector;
      case D3DSPSM_NEG: return "-" + name + selector;
      case D3DSPSM_BIAS: return name + "_bias" + selector;
      case D3DSPSM_BIASNEG: return "-" + name + "_bias" + selector;
      case D3DSPSM_SIGN: return name + "_bx2" + selector;
      case D3DSPSM_SIGNNEG: return "-" + name + "_bx2" + selector;
      case D3DSPSM_COMP: return "1 - " + name + selector;
      case D3DSPSM_X2: return name + "_x2" + selector;
      case D3DSPSM_X2NEG: return "-" + name + "_x2" + selector;
      case D3DSPSM_DZ: return name + "_dz" + selector;
      case D3DSPSM_DW: return name + "_dw" + selector;
      default: error_ = "unknown source modifier in " + hexText(parameter); return name;
    }
  }

  // A view, not a copy: the caller's tokens must stay alive until run() returns.
  std::span<const uint32_t> tokens_;
  size_t position_ = 0;
  size_t faultPosition_ = 0;  // the token a failure message names
  uint32_t versionBit_ = 0;
  std::string text_;
  std::string error_;
};

}  // namespace

ShaderDisassembly disassembleShader(std::span<const uint32_t> tokens) {
  return Disassembler(tokens).run();
}
