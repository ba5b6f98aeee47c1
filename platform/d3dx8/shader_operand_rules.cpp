// Per-version operand rules of vs.1.1 and ps.1.1-1.4.
#include "shader_operand_rules.h"

#include "shader_lexer.h"
#include "shader_opcodes.h"
#include "shader_register_files.h"

namespace {

// Decides whether a parsed operand is legal for a shader version and instruction, and turns it
// into register type, number, mask, swizzle and modifier values. The destination has to be
// resolved first, because resolveSource needs its write mask; checkInstructionOperands then
// applies the rules that need the whole instruction, such as read ports. Register names and ranges
// come from the version's register file table. Nothing is kept between calls: a check that fails
// writes a message to the caller's error string and returns false, and the output may then be
// partly filled.
constexpr uint32_t maskAll = 0xF;
constexpr uint32_t maskRgb = 0x7;
constexpr uint32_t maskRg = 0x3;
constexpr uint32_t maskAlpha = 0x8;
// Swizzles hold two bits per channel, lowest channel first: 0xE4 is 0, 1, 2, 3, which means x, y,
// z, w unchanged.
constexpr uint32_t swizzleIdentity = 0xE4;
constexpr uint32_t swizzleXyz = 0xA4;  // x, y, z, z
constexpr uint32_t swizzleXyw = 0xF4;  // x, y, w, w

bool isTextureInstruction(const ShaderInstructionInfo& info) {
  return info.family == InstructionFamily::TextureAddress;
}

bool isTexmInstruction(uint32_t opcode) {
  switch (opcode) {
    case D3DSIO_TEXM3x2PAD:
    case D3DSIO_TEXM3x2TEX:
    case D3DSIO_TEXM3x2DEPTH:
    case D3DSIO_TEXM3x3PAD:
    case D3DSIO_TEXM3x3TEX:
    case D3DSIO_TEXM3x3SPEC:
    case D3DSIO_TEXM3x3VSPEC:
    case D3DSIO_TEXM3x3: return true;
    default: return false;
  }
}

// Lowers the table's name only; the operand's registerName has to be lower case already for the
// comparison in resolveRegister to match.
std::string lowerName(const ShaderRegisterFile& file) { return toLowerAscii(file.name); }

// Component index of a mask or swizzle letter: x y z w always, r g b a in pixel shaders.
// set: 1 for xyzw, 2 for rgba.
int componentOf(char letter, bool pixelShader, int& set) {
  const char* const xyzw = "xyzw";
  const char* const rgba = "rgba";
  for (int i = 0; i < 4; ++i) {
    if (letter == xyzw[i]) {
      set = 1;
      return i;
    }
    if (pixelShader && letter == rgba[i]) {
      set = 2;
      return i;
    }
  }
  // set is left as the caller had it when the letter is unknown, so callers test for the negative
  // result first.
  return -1;
}

// Requires strictly rising components, which rules out repeats as well as wrong order, and letters
// from a single set. In a pixel shader "rb" gives components 0 and 2 and so mask 0x5, while "xg"
// mixes the sets and is refused.
bool parseWriteMask(const std::string& text, bool pixelShader, uint32_t& mask,
                    std::string& error) {
  mask = 0;
  int previous = -1;
  int firstSet = 0;
  for (char letter : text) {
    int set = 0;
    const int component = componentOf(letter, pixelShader, set);
    if (component < 0 || (firstSet != 0 && set != firstSet) || component <= previous) {
      error = "invalid write mask '." + text + "' (components in x, y, z, w order" +
              std::string(pixelShader ? " or r, g, b, a order)" : ")");
      return false;
    }
    firstSet = set;
    previous = component;
    mask |= 1u << component;
  }
  return true;
}

// Unlike a write mask, a swizzle may repeat and reorder components. "xyw" gives 0, 1, 3 and then 3
// again for the last channel, which packs to 0xF4.
bool parseSwizzle(const std::string& text, bool pixelShader, uint32_t& swizzle,
                  std::string& error) {
  if (text.size() > 4) {
    error = "invalid swizzle '." + text + "' (at most four components)";
    return false;
  }
  swizzle = 0;
  int firstSet = 0;
  // Declared outside the loop so that channels past the end of the text reuse the last component.
  int component = 0;
  for (size_t channel = 0; channel < 4; ++channel) {
    if (channel < text.size()) {
      int set = 0;
      component = componentOf(text[channel], pixelShader, set);
      if (component < 0 || (firstSet != 0 && set != firstSet)) {
        error = "invalid swizzle '." + text + "'";
        return false;
      }
      firstSet = set;
    }
    // Fewer than four components repeat the last one.
    swizzle |= static_cast<uint32_t>(component) << (2 * channel);
  }
  return true;
}

// Compares the swizzle with its first channel copied to all four: a first channel of 2 gives 2 + 8
// + 32 + 128, or 0xAA.
bool isReplicate(uint32_t swizzle) {
  const uint32_t x = swizzle & 3u;
  return swizzle == (x | x << 2 | x << 4 | x << 6);
}

// Looks the name up in the version's register files. Once a name matches, a bad number is final
// and no further file is tried. Type, number and found are set only on success.
bool resolveRegister(const ParsedOperand& operand, uint32_t versionBit, uint32_t& registerType,
                     uint32_t& registerNumber, const ShaderRegisterFile*& found,
                     std::string& error) {
  const char* version = shaderVersionName(versionBit);
  for (const ShaderRegisterFile& file : shaderRegisterFiles(versionBit)) {
    if (lowerName(file) != operand.registerName) continue;
    const std::string written = std::string(file.name) +
                                (operand.hasNumber ? std::to_string(operand.number) : "");
    if (file.numbered != operand.hasNumber) {
      error = file.numbered ? "register '" + std::string(file.name) + "' needs a number"
                            : "register '" + written + "' does not exist in " + version;
      return false;
    }
    const uint32_t number = file.numbered ? operand.number : 0;
    if (number >= file.count) {
      error = "register '" + written + "' does not exist in " + version + " (" + file.name +
              "0 to " + file.name + std::to_string(file.count - 1) + ")";
      return false;
    }
    registerType = file.registerType;
    // The number in the text counts from the start of the file, while the token number counts
    // within the register type, so the file's first number is added. shaderRegisterText subtracts
    // it again.
    registerNumber = file.firstNumber + number;
    found = &file;
    return true;
  }
  error = "unknown register '" + operand.registerName +
          (operand.hasNumber ? std::to_string(operand.number) : "") + "' in " + version;
  return false;
}

// Runs last in resolveDestination, when register type and mask are both known. Without a selector
// the mask arrives as 0xF, so a rule that demands a narrower mask also refuses an operand with no
// mask written.
bool checkDestinationMask(uint32_t versionBit, const ShaderInstructionInfo& info,
                          const AssembledDestination& destination, bool explicitMask,
                          std::string& error) {
  const uint32_t mask = destination.writeMask;
  const uint32_t opcode = info.opcode;
  if (versionBit == VertexShader11) {
    // A bare "a0" has mask 0xF and fails here too; the .x has to be spelled out.
    if (destination.registerType == D3DSPR_ADDR && mask != 0x1) {
      error = "a0 must be written as a0.x";
      return false;
    }
    return true;
  }
  if (isTextureInstruction(info)) {
    // texcrd in ps.1.4 is the one texture instruction that may narrow its mask. For the others a
    // written mask passes only if it names all four components.
    const bool texcrdMask = opcode == D3DSIO_TEXCOORD && versionBit == PixelShader14 &&
                            (mask == maskRgb || mask == maskRg);
    if (explicitMask && mask != maskAll && !texcrdMask) {
      error = std::string("'") + info.name + "' takes no write mask" +
              (opcode == D3DSIO_TEXCOORD && versionBit == PixelShader14
                   ? " other than .rgb or .rg"
                   : "");
      return false;
    }
    return true;
  }
  if (opcode == D3DSIO_BEM && mask != maskRg) {
    error = "'bem' must write .rg";
    return false;
  }
  if (versionBit != PixelShader14) {
    // Has to precede the general mask test below, which would accept .a.
    if (opcode == D3DSIO_DP3 && mask == maskAlpha) {
      error = "'dp3' can write only .rgb or .rgba in this version";
      return false;
    }
    if (mask != maskAll && mask != maskRgb && mask != maskAlpha) {
      error = std::string("write mask must be .rgba, .rgb or .a in ") +
              shaderVersionName(versionBit);
      return false;
    }
  }
  // ps.1.4 arithmetic gets here with any mask, apart from the 'bem' rule above.
  return true;
}

// The register type a texture instruction writes depends on the version: t# before ps.1.4, r# in
// ps.1.4. texkill is handled ahead of the r# test because its destination slot names the register
// it tests, which may be a t#.
bool checkTextureDestination(uint32_t versionBit, const ShaderInstructionInfo& info,
                             const AssembledDestination& destination, std::string& error) {
  const uint32_t type = destination.registerType;
  const uint32_t opcode = info.opcode;
  if (versionBit != PixelShader14) {
    if (type != D3DSPR_TEXTURE) {
      error = std::string("'") + info.name + "' must write a texture register t#";
      return false;
    }
    return true;
  }
  if (opcode == D3DSIO_TEXKILL) {
    if (type != D3DSPR_TEXTURE && type != D3DSPR_TEMP) {
      error = "'texkill' takes a t# or r# register";
      return false;
    }
    return true;
  }
  if (type != D3DSPR_TEMP) {
    error = std::string("'") + info.name + "' must write a temporary register r#";
    return false;
  }
  if (opcode == D3DSIO_TEXDEPTH && destination.registerNumber != 5) {
    error = "'texdepth' can use only r5";
    return false;
  }
  return true;
}

// The D3DSPSM_* value for a pixel shader source, or false with a message.
bool pixelSourceModifier(const ParsedOperand& operand, uint32_t versionBit,
                         const ShaderInstructionInfo& info, uint32_t registerType,
                         uint32_t& modifier, std::string& error) {
  // Remembered for the ps.1.4 constant register rule further down, which refuses every modifier
  // alike.
  const bool any = operand.negate || operand.complement || operand.suffix != OperandSuffix::None;
  // Settled first so that the code below can treat a complement as standing alone: it returns
  // D3DSPSM_COMP without looking at sign or suffix.
  if (operand.complement && (operand.negate || operand.suffix != OperandSuffix::None)) {
    error = "'1 - register' cannot be combined with other modifiers";
    return false;
  }
  if (isTextureInstruction(info)) {
    if (versionBit == PixelShader14) {
      const bool divide =
          operand.suffix == OperandSuffix::DivideByZ || operand.suffix == OperandSuffix::DivideByW;
      if (operand.negate || operand.complement || (operand.suffix != OperandSuffix::None && !divide)) {
        error = std::string("'") + info.name + "' sources take only _dz or _dw";
        return false;
      }
      // Division by z is tied to texld reading a temporary register; _dw has no such limit here,
      // but checkPixelSwizzle demands .xyw for it.
      if (operand.suffix == OperandSuffix::DivideByZ &&
          (info.opcode != D3DSIO_TEX || registerType != D3DSPR_TEMP)) {
        error = "_dz is allowed only on texld with an r# source";
        return false;
      }
      modifier = operand.suffix == OperandSuffix::DivideByZ   ? D3DSPSM_DZ
                 : operand.suffix == OperandSuffix::DivideByW ? D3DSPSM_DW
                                                               : D3DSPSM_NONE;
      return true;
    }
    // Signed scaling is the one modifier texture address sources take: on texm* sources in
    // ps.1.1, on any texture address source in ps.1.2 and ps.1.3.
    const bool signedScaleAllowed =
        versionBit != PixelShader11 || isTexmInstruction(info.opcode);
    if (operand.negate || operand.complement ||
        (operand.suffix != OperandSuffix::None &&
         !(operand.suffix == OperandSuffix::SignedScale && signedScaleAllowed))) {
      error = std::string("'") + info.name + "' sources take no modifiers" +
              (signedScaleAllowed ? " other than _bx2" : "");
      return false;
    }
    modifier = operand.suffix == OperandSuffix::SignedScale ? D3DSPSM_SIGN : D3DSPSM_NONE;
    return true;
  }
  // Texture instructions have returned by now, so both divisions are refused for all arithmetic.
  // That leaves the default case of the switch below with just the plain and the negated register.
  if (operand.suffix == OperandSuffix::DivideByZ || operand.suffix == OperandSuffix::DivideByW) {
    error = "_dz and _dw are allowed only on texld and texcrd";
    return false;
  }
  if (operand.suffix == OperandSuffix::Times2 && versionBit != PixelShader14) {
    error = "source modifier _x2 needs ps.1.4";
    return false;
  }
  if (any && versionBit == PixelShader14 && registerType == D3DSPR_CONST) {
    error = "ps.1.4 allows no modifiers on constant registers";
    return false;
  }
  if (operand.complement) {
    modifier = D3DSPSM_COMP;
    return true;
  }
  // Sign and suffix share one modifier value, so each pair has its own constant: "-r0_bx2" becomes
  // D3DSPSM_SIGNNEG, not two separate flags.
  switch (operand.suffix) {
    case OperandSuffix::Bias: modifier = operand.negate ? D3DSPSM_BIASNEG : D3DSPSM_BIAS; break;
    case OperandSuffix::SignedScale:
      modifier = operand.negate ? D3DSPSM_SIGNNEG : D3DSPSM_SIGN;
      break;
    case OperandSuffix::Times2: modifier = operand.negate ? D3DSPSM_X2NEG : D3DSPSM_X2; break;
    default: modifier = operand.negate ? D3DSPSM_NEG : D3DSPSM_NONE; break;
  }
  return true;
}

// Reads source.swizzle and source.modifier, so resolveSource must have filled both. The
// destination mask matters only to arithmetic before ps.1.4.
bool checkPixelSwizzle(const ParsedOperand& operand, uint32_t versionBit,
                       const ShaderInstructionInfo& info, uint32_t destinationMask,
                       const AssembledSource& source, std::string& error) {
  const uint32_t swizzle = source.swizzle;
  // A selector written out as .xyzw counts the same as none. _dw still fails, since its divisor w
  // has to be named through .xyw.
  if (!operand.hasSelector || swizzle == swizzleIdentity) {
    if (source.modifier == D3DSPSM_DW) {
      error = "_dw needs the .xyw selector";
      return false;
    }
    return true;
  }
  const std::string written = "." + operand.selector;
  if (isTextureInstruction(info)) {
    // The two three-letter selectors are compared in expanded form, so ".xyzz" is accepted like
    // ".xyz". Before ps.1.4 a texture source has no selector to choose from and falls through to
    // the error.
    if (versionBit == PixelShader14 && (swizzle == swizzleXyz || swizzle == swizzleXyw)) {
      if (source.modifier == D3DSPSM_DW && swizzle != swizzleXyw) {
        error = "_dw needs the .xyw selector";
        return false;
      }
      if (source.modifier == D3DSPSM_DZ && swizzle != swizzleXyz) {
        error = "_dz needs the .xyz selector";
        return false;
      }
      return true;
    }
    error = std::string("'") + info.name + "' source selector '" + written + "' is not allowed" +
            (versionBit == PixelShader14 ? " (.xyz or .xyw)" : "");
    return false;
  }
  if (versionBit == PixelShader14) {
    if (!isReplicate(swizzle)) {
      error = "ps.1.4 sources allow only the replicate selectors .r .g .b .a, not '" + written +
              "'";
      return false;
    }
    return true;
  }
  const bool alphaReplicate = swizzle == 0xFF;
  const bool blueReplicate = swizzle == 0xAA;
  // "mov r0.a, t0.b" passes with mask 0x8, while "mov r0, t0.b" has mask 0xF and is refused.
  if (blueReplicate && destinationMask != maskAlpha) {
    error = "the .b selector needs a destination written as .a";
    return false;
  }
  if (!alphaReplicate && !blueReplicate) {
    error = std::string("selector '") + written + "' is not allowed in " +
            shaderVersionName(versionBit) + " (.a, or .b when writing .a)";
    return false;
  }
  return true;
}

// How many different registers of one type a single instruction may read. Vertex shaders allow
// three temporaries but one register of any other type; in pixel shaders the texture limit goes
// from 2 in ps.1.1 to 3 in ps.1.2 and ps.1.3, then to 1 in ps.1.4.
uint32_t readPortLimit(uint32_t versionBit, uint32_t registerType) {
  if (versionBit == VertexShader11) {
    return registerType == D3DSPR_TEMP ? 3 : 1;
  }
  switch (registerType) {
    case D3DSPR_TEMP: return versionBit == PixelShader14 ? 3 : 2;
    case D3DSPR_TEXTURE:
      return versionBit == PixelShader14 ? 1 : versionBit == PixelShader11 ? 2 : 3;
    default: return 2;
  }
}

}  // namespace

// Resolves the register before anything else, since the later tests need its type and file entry.
// The operand's selector is read as a write mask here, not as a swizzle.
bool resolveDestination(const ParsedOperand& operand, uint32_t versionBit,
                        const ShaderInstructionInfo& info, AssembledDestination& destination,
                        std::string& error) {
  const ShaderRegisterFile* file = nullptr;
  if (!resolveRegister(operand, versionBit, destination.registerType,
                       destination.registerNumber, file, error)) {
    return false;
  }
  if (operand.negate || operand.complement || operand.suffix != OperandSuffix::None) {
    error = "a destination takes no source modifiers";
    return false;
  }
  if (operand.relative) {
    error = "relative addressing is allowed only on source constants";
    return false;
  }
  // A ps.1.4 texkill on a t# only tests the coordinates, so the register need not be writable even
  // though it sits in the destination slot.
  const bool texkillOfCoordinates = info.opcode == D3DSIO_TEXKILL && versionBit == PixelShader14 &&
                                    destination.registerType == D3DSPR_TEXTURE;
  if (!file->writable && !texkillOfCoordinates) {
    error = "register '" + shaderRegisterText(versionBit, destination.registerType,
                                               destination.registerNumber, false) +
            "' cannot be written";
    return false;
  }
  // D3DSPR_ADDR and D3DSPR_TEXTURE have the same value in Direct3D 8, so without the version test
  // this rule would also hit pixel shader writes to t#.
  if (destination.registerType == D3DSPR_ADDR && versionBit == VertexShader11 &&
      info.opcode != D3DSIO_MOV) {
    error = "only 'mov' can write a0";
    return false;
  }
  // Stands when no mask is written; parseWriteMask starts again from zero.
  destination.writeMask = maskAll;
  if (operand.hasSelector &&
      !parseWriteMask(operand.selector, isPixelShaderVersion(versionBit), destination.writeMask,
                      error)) {
    return false;
  }
  if (isTextureInstruction(info) && !checkTextureDestination(versionBit, info, destination, error)) {
    return false;
  }
  return checkDestinationMask(versionBit, info, destination, operand.hasSelector, error);
}

// destinationMask must come from the same instruction's resolved destination. Modifier and swizzle
// are worked out separately and then judged together for pixel shaders.
bool resolveSource(const ParsedOperand& operand, uint32_t versionBit,
                   const ShaderInstructionInfo& info, uint32_t destinationMask,
                   AssembledSource& source, std::string& error) {
  const ShaderRegisterFile* file = nullptr;
  if (!resolveRegister(operand, versionBit, source.registerType, source.registerNumber, file,
                       error)) {
    return false;
  }
  source.relative = operand.relative;
  if (operand.relative && (versionBit != VertexShader11 || source.registerType != D3DSPR_CONST)) {
    error = "relative addressing [a0.x + n] is allowed only on vs.1.1 constant registers";
    return false;
  }
  if (!file->readable) {
    // The version has to be tested along with the type, because the same type value means t# in a
    // pixel shader.
    error = source.registerType == D3DSPR_ADDR && versionBit == VertexShader11
                ? "a0 can be read only as an index: c[a0.x + n]"
                : "register '" + shaderRegisterText(versionBit, source.registerType,
                                                     source.registerNumber, false) +
                      "' cannot be read";
    return false;
  }
  const bool pixelShader = isPixelShaderVersion(versionBit);
  // Arithmetic in ps.1.4 therefore has to load coordinates into an r# first.
  if (versionBit == PixelShader14 && source.registerType == D3DSPR_TEXTURE &&
      info.opcode != D3DSIO_TEX && info.opcode != D3DSIO_TEXCOORD) {
    error = "in ps.1.4 only texld and texcrd read t# registers";
    return false;
  }
  if (pixelShader) {
    if (!pixelSourceModifier(operand, versionBit, info, source.registerType, source.modifier,
                             error)) {
      return false;
    }
  } else {
    if (operand.complement || operand.suffix != OperandSuffix::None) {
      error = "vs.1.1 sources take only the '-' modifier";
      return false;
    }
    source.modifier = operand.negate ? D3DSPSM_NEG : D3DSPSM_NONE;
  }
  source.swizzle = swizzleIdentity;
  // The letters r, g, b, a are understood in pixel shaders only.
  if (operand.hasSelector && !parseSwizzle(operand.selector, pixelShader, source.swizzle, error)) {
    return false;
  }
  if (pixelShader) {
    return checkPixelSwizzle(operand, versionBit, info, destinationMask, source, error);
  }
  // Vertex shaders take any swizzle that parses, so nothing more is checked.
  return true;
}

// Expects every source to be resolved and their count to match the instruction, because sources[0]
// and sources[1] are read by position below. The destination does not count towards the read
// ports.
bool checkInstructionOperands(const AssembledInstruction& instruction, uint32_t versionBit,
                              std::string& error) {
  const std::vector<AssembledSource>& sources = instruction.sources;
  // Read ports count different registers of one type; the same register read twice is one.
  for (size_t i = 0; i < sources.size(); ++i) {
    // Counts over all sources of this type, not just those after i. The limit is tested once per
    // type, at its first source: in vs.1.1 "add r0, c0, c1" counts 2 constants against a limit of
    // 1 and fails, while "mul r0, c0, c0" counts 1.
    uint32_t distinct = 0;
    bool firstOfItsKind = true;
    for (size_t j = 0; j < sources.size(); ++j) {
      if (sources[j].registerType != sources[i].registerType) continue;
      bool seenBefore = false;
      for (size_t k = 0; k < j; ++k) {
        // relative is part of the identity: c[a0.x + 1] and c1 have the same number but count as
        // two registers.
        seenBefore |= sources[k].registerType == sources[j].registerType &&
                      sources[k].registerNumber == sources[j].registerNumber &&
                      sources[k].relative == sources[j].relative;
      }
      if (!seenBefore) ++distinct;
      if (j < i) firstOfItsKind = false;
    }
    const uint32_t limit = readPortLimit(versionBit, sources[i].registerType);
    if (firstOfItsKind && distinct > limit) {
      const ShaderRegisterFile* file = findShaderRegisterFile(
          versionBit, sources[i].registerType, sources[i].registerNumber);
      error = std::string("too many different ") + (file ? file->name : "") +
              "# registers read by one instruction (at most " + std::to_string(limit) + ")";
      return false;
    }
  }
  const ShaderInstructionInfo& info = *instruction.info;
  if (info.opcode == D3DSIO_CND && versionBit != PixelShader14) {
    const AssembledSource& condition = sources[0];
    // The condition has to be exactly r0 with alpha copied to all channels (0xFF), so a plain "r0"
    // fails.
    if (condition.registerType != D3DSPR_TEMP || condition.registerNumber != 0 ||
        condition.swizzle != 0xFF) {
      error = "the first source of 'cnd' must be r0.a in this version";
      return false;
    }
  }
  // A texture instruction without sources ends here, which makes sources[0] valid below.
  if (!isTextureInstruction(info) || sources.empty()) return true;
  if (versionBit == PixelShader14) {
    const uint32_t type = sources[0].registerType;
    if (type != D3DSPR_TEXTURE && !(info.opcode == D3DSIO_TEX && type == D3DSPR_TEMP)) {
      error = info.opcode == D3DSIO_TEX ? "'texld' reads coordinates from t# or r#"
                                        : "'texcrd' reads coordinates from t#";
      return false;
    }
    return true;
  }
  const AssembledSource& coordinates = sources[0];
  // "t1, t0" passes because 0 is below 1, while "t1, t1" fails. The comparison relies on the
  // destination being a t#, which checkTextureDestination ensures before ps.1.4.
  if (coordinates.registerType != D3DSPR_TEXTURE ||
      coordinates.registerNumber >= instruction.destination.registerNumber) {
    error = std::string("'") + info.name +
            "' must read a texture register numbered below its destination";
    return false;
  }
  if (info.opcode == D3DSIO_TEXM3x3SPEC && sources[1].registerType != D3DSPR_CONST) {
    error = "the eye-ray source of 'texm3x3spec' must be a constant register";
    return false;
  }
  return true;
}

// Gives a register the name used in assembly text, for the messages here and for the disassembler.
std::string shaderRegisterText(uint32_t versionBit, uint32_t registerType,
                               uint32_t registerNumber, bool relative) {
  const ShaderRegisterFile* file = findShaderRegisterFile(versionBit, registerType,
                                                          registerNumber);
  // An unknown register still gets a printable text, which keeps messages possible but is not
  // valid assembly.
  if (file == nullptr) {
    return "register(" + std::to_string(registerTypeIndex(registerType)) + ", " + std::to_string(registerNumber) +
           ")";
  }
  if (relative) return std::string(file->name) + "[a0.x + " + std::to_string(registerNumber) + "]";
  if (!file->numbered) return file->name;
  // Undoes the offset added in resolveRegister, so the number is again the one written in the
  // source.
  return file->name + std::to_string(registerNumber - file->firstNumber);
}
