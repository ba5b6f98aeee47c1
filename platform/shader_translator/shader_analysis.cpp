// The analysis pass over a decoded shader: register use, co-issue groups, ps.1.4 phases, the
// texture stages and coordinate sets each texture instruction touches, and the usage rules of
// the shader reference (texture instructions first, matrix sequences complete, registers written
// before they are read).
#include "shader_analysis.h"

namespace {

// The family comes from the instruction table entry that the decoder attached, so info must be
// non-null here. The opcode alone would not do, since one opcode can stand for different
// instructions in different versions.
bool isTextureInstruction(const DecodedInstruction& instruction) {
  return instruction.info->family == InstructionFamily::TextureAddress;
}

bool isArithmetic(const DecodedInstruction& instruction) {
  return instruction.info->family == InstructionFamily::Arithmetic;
}

// Walks the instructions once, front to back, and stops at the first broken rule. The "written so
// far" masks in analysis_ double as results and as working state: a read is legal only if an
// earlier step set the register's bit, so instructions must be visited in program order. The
// private flags start clear at construction and are not reset by run(), so one object serves one
// run.
class Analyser {
 public:
  // The four arguments are kept as references, so they must outlive the object, and the findings
  // land directly in the caller's analysis and error.
  Analyser(const DecodedShader& shader, const ShaderLimits& limits, ShaderAnalysis& analysis,
           std::string& error)
      : shader_(shader), limits_(limits), analysis_(analysis), error_(error) {}

  // Phases are assigned before the walk because the pixel shader checks look up phaseOf for the
  // instruction they are on. Two rules can be judged only after the last instruction: no pad row
  // may be left open, and a vertex shader must have written oPos.
  bool run() {
    const std::vector<DecodedInstruction>& instructions = shader_.instructions;
    analysis_.phaseOf.assign(instructions.size(), 0);
    if (!findPhases()) return false;
    for (size_t i = 0; i < instructions.size(); ++i)
      if (!visit(static_cast<int>(i))) return false;
    // An open pad means at least one instruction was visited, so size minus one is a valid index
    // for the message.
    if (pendingPads_ > 0)
      return failAt(static_cast<int>(instructions.size()) - 1,
                    "pad instruction without its completing instruction");
    // Bit 0 is oPos, because D3DSRO_POSITION is register 0 of the rasteriser output file. Writing
    // only oFog or oPts leaves this bit clear.
    if (!shader_.isPixelShader() && (outputsWritten_ & 1u) == 0)
      return fail("the vertex shader never writes oPos");
    return true;
  }

 private:
  bool fail(const std::string& message) {
    error_ = message;
    return false;
  }
  // Messages count instructions from 1, so index 2 is reported as "instruction 3" followed by its
  // mnemonic. The index is used to look up the name and must be in range.
  bool failAt(int index, const std::string& message) {
    return fail("instruction " + std::to_string(index + 1) + " (" +
                shader_.instructions[index].info->name + "): " + message);
  }

  bool version14() const { return shader_.versionBit == PixelShader14; }

  // Records the single phase marker and then numbers the phases. A negative phaseMarker means none
  // was found, which is why the test for a second marker is >= 0.
  bool findPhases() {
    const std::vector<DecodedInstruction>& instructions = shader_.instructions;
    for (size_t i = 0; i < instructions.size(); ++i) {
      if (instructions[i].info->family != InstructionFamily::Phase) continue;
      if (analysis_.phaseMarker >= 0) return failAt(static_cast<int>(i), "a second phase marker");
      analysis_.phaseMarker = static_cast<int>(i);
    }
    // Other versions keep phase 0 throughout. In ps.1.4 a marker at index 5 puts instructions 0 to
    // 4 in phase 1, and the marker itself and everything after it in phase 2.
    if (!version14()) return true;
    // Without a marker the whole shader runs as phase 2.
    for (size_t i = 0; i < instructions.size(); ++i)
      analysis_.phaseOf[i] = static_cast<int>(i) < analysis_.phaseMarker ? 1 : 2;
    return true;
  }

  // Order and grouping are checked before the family is looked at, so definitions and phase
  // markers also get a group of their own and can separate two arithmetic instructions. Neither
  // reaches the register checks, as they read and write no tracked register.
  bool visit(int index) {
    const DecodedInstruction& instruction = shader_.instructions[index];
    if (!checkOrder(index)) return false;
    if (!checkGroup(index)) return false;
    if (instruction.info->family == InstructionFamily::Definition) {
      ConstantDefinition definition;
      definition.registerNumber = instruction.destination.registerNumber;
      for (int i = 0; i < 4; ++i) definition.value[i] = instruction.definition[i];
      analysis_.definitions.push_back(definition);
      return true;
    }
    if (instruction.info->family == InstructionFamily::Phase) return true;
    if (shader_.isPixelShader()) return visitPixel(index);
    return visitVertex(index);
  }

  // ps.1.1-1.3: texture instructions come first; ps.1.4: first within each phase.
  bool checkOrder(int index) {
    const DecodedInstruction& instruction = shader_.instructions[index];
    // The marker reopens the texture block: ps.1.4 may issue texture instructions again at the
    // start of phase 2.
    if (instruction.info->family == InstructionFamily::Phase) {
      arithmeticSeen_ = false;
      return true;
    }
    // A nop does no arithmetic, so it may stand before texture instructions without closing their
    // block. Definitions belong to another family and do not close it either.
    if (isArithmetic(instruction) && instruction.info->opcode != D3DSIO_NOP) arithmeticSeen_ = true;
    if (isTextureInstruction(instruction) && arithmeticSeen_)
      return failAt(index, "texture instructions must come before arithmetic instructions");
    return true;
  }

  // Builds the groups as first index and count. If instruction 4 is co-issued with 3, the entry
  // {3, 1} becomes {3, 2}; otherwise each instruction opens a new entry.
  bool checkGroup(int index) {
    const DecodedInstruction& instruction = shader_.instructions[index];
    if (!instruction.coissued) {
      analysis_.groups.push_back({index, 1});
      return true;
    }
    // A group holds at most two instructions, so a second co-issued instruction in a row has no
    // single partner left to join.
    if (analysis_.groups.empty() || analysis_.groups.back().count != 1)
      return failAt(index, "co-issued without a single instruction before it");
    const DecodedInstruction& partner = shader_.instructions[analysis_.groups.back().first];
    if (!isArithmetic(instruction) || !isArithmetic(partner) ||
        instruction.info->opcode == D3DSIO_BEM || partner.info->opcode == D3DSIO_BEM)
      return failAt(index, "only arithmetic instructions can be co-issued");
    analysis_.groups.back().count = 2;
    return true;
  }

  // ---- vertex shaders ----

  bool visitVertex(int index) {
    const DecodedInstruction& instruction = shader_.instructions[index];
    const uint32_t opcode = instruction.info->opcode;
    const int rows = matrixRowCount(opcode);
    if (rows > 0) {
      const DecodedSource& matrix = instruction.sources[1];
      const uint32_t count = sourceRegisterCount(shader_.versionBit, matrix.registerType, limits_);
      // With 96 constants, m4x4 from c92 ends at c95 and passes (92 + 4 = 96), while c93 would
      // need c96 and fails. A relative matrix is left out because its first register depends on a0
      // at run time.
      if (!matrix.relative && matrix.registerNumber + rows > count)
        return failAt(index, "the matrix runs past the last register");
    }
    for (int i = 0; i < instruction.sourceCount; ++i) {
      const DecodedSource& source = instruction.sources[i];
      if (source.relative && !addressWritten_)
        return failAt(index, "a0 is used before it is written");
      if (source.relative) analysis_.usesAddressRegister = true;
      // A matrix source reads one register per row.
      const uint32_t last = source.registerNumber + (i == 1 && rows > 0 ? rows - 1 : 0);
      // For m4x4 with its matrix at c4 this covers 4 to 7; for an ordinary source it runs once.
      // The shifts are made only for input and temporary registers, since constant numbers can
      // exceed the 32 bits of a mask.
      for (uint32_t n = source.registerNumber; n <= last; ++n) {
        if (source.registerType == D3DSPR_INPUT) analysis_.inputsRead |= 1u << n;
        if (source.registerType == D3DSPR_TEMP && (analysis_.temporariesWritten & (1u << n)) == 0)
          return failAt(index, "reads r" + std::to_string(n) + " before any instruction writes it");
      }
    }
    if (!instruction.hasDestination) return true;
    const DecodedDestination& destination = instruction.destination;
    switch (destination.registerType) {
      case D3DSPR_TEMP: analysis_.temporariesWritten |= 1u << destination.registerNumber; break;
      case D3DSPR_ADDR:
        if (opcode != D3DSIO_MOV) return failAt(index, "only mov can write a0");
        // Mask 1 is the x component alone, the only one that relative addressing uses.
        if (destination.writeMask != 1) return failAt(index, "a0 must be written as a0.x");
        addressWritten_ = true;
        analysis_.usesAddressRegister = true;
        break;
      case D3DSPR_RASTOUT: outputsWritten_ |= 1u << destination.registerNumber; break;
      default: break;
    }
    return true;
  }

  // ---- pixel shaders ----

  bool visitPixel(int index) {
    const DecodedInstruction& instruction = shader_.instructions[index];
    if (!checkTextureSequence(index)) return false;
    if (isTextureInstruction(instruction)) {
      if (!(version14() ? visitTexture14(index) : visitTexture11(index))) return false;
    } else {
      for (int i = 0; i < instruction.sourceCount; ++i)
        if (!readPixelSource(index, instruction.sources[i])) return false;
      // bem carries its stage in the destination number, so writing r1 uses the bump matrix of
      // stage 1.
      if (instruction.info->opcode == D3DSIO_BEM)
        analysis_.bumpStages |= 1u << instruction.destination.registerNumber;
    }
    // texkill keeps its operand in the destination field but only tests it, so it must not make
    // that register count as written.
    if (instruction.hasDestination && instruction.info->opcode != D3DSIO_TEXKILL)
      writePixelDestination(instruction.destination);
    return true;
  }

  // Checks one source against what is readable at this point and records its use. It serves
  // arithmetic sources and the texture register sources of ps.1.1-1.3; the ps.1.4 texture
  // instructions go through readTextureOperand instead, since they may read coordinate registers
  // directly.
  bool readPixelSource(int index, const DecodedSource& source) {
    const uint32_t bit = 1u << source.registerNumber;
    switch (source.registerType) {
      case D3DSPR_TEMP:
        if ((analysis_.temporariesWritten & bit) == 0)
          return failAt(index, "reads r" + std::to_string(source.registerNumber) +
                                   " before any instruction writes it");
        break;
      case D3DSPR_INPUT:
        if (version14() && analysis_.phaseOf[index] == 1)
          return failAt(index, "colour registers are only available in phase 2");
        analysis_.inputsRead |= bit;
        break;
      case D3DSPR_CONST: analysis_.constantsRead |= bit; break;
      case D3DSPR_TEXTURE:
        if (version14())
          return failAt(index, "texture coordinate registers are read only by texld and texcrd");
        if ((analysis_.textureRegistersWritten & bit) == 0)
          return failAt(index, "reads t" + std::to_string(source.registerNumber) +
                                   " before a texture instruction defines it");
        break;
      default: break;
    }
    return true;
  }

  void writePixelDestination(const DecodedDestination& destination) {
    const uint32_t bit = 1u << destination.registerNumber;
    if (destination.registerType == D3DSPR_TEMP) analysis_.temporariesWritten |= bit;
    if (destination.registerType == D3DSPR_TEXTURE) analysis_.textureRegistersWritten |= bit;
  }

  // texm3x2pad / texm3x3pad rows must be followed by their completing instruction on the next
  // stages, which is what lets the emitter keep the pad results in plain locals.
  bool checkTextureSequence(int index) {
    const DecodedInstruction& instruction = shader_.instructions[index];
    const uint32_t opcode = instruction.info->opcode;
    const int padsNeeded = completingPadCount(opcode);
    const uint32_t stage = instruction.destination.registerNumber;
    // Looks backwards from the completing instruction. For texm3x3tex on t3, the instruction
    // before it must be a pad on t2 (2 + 1 = 3) and the one before that a pad on t1 (1 + 2 = 3).
    if (padsNeeded > 0) {
      const uint32_t padOpcode = padsNeeded == 1 ? D3DSIO_TEXM3x2PAD : D3DSIO_TEXM3x3PAD;
      for (int k = 1; k <= padsNeeded; ++k) {
        const int previous = index - k;
        if (previous < 0 || shader_.instructions[previous].info->opcode != padOpcode ||
            shader_.instructions[previous].destination.registerNumber + k != stage)
          return failAt(index, "needs its texm3x pad instructions on the stages just before it");
      }
      pendingPads_ = 0;
      return true;
    }
    if (opcode == D3DSIO_TEXM3x2PAD || opcode == D3DSIO_TEXM3x3PAD) {
      ++pendingPads_;
      return true;
    }
    if (pendingPads_ > 0) return failAt(index, "follows a pad instruction without its completing instruction");
    return true;
  }

  // How many pad rows must precede an instruction: one for the two-row forms and two for the
  // three-row forms, as the completing instruction supplies the last row itself. Zero means it
  // completes nothing.
  static int completingPadCount(uint32_t opcode) {
    switch (opcode) {
      case D3DSIO_TEXM3x2TEX:
      case D3DSIO_TEXM3x2DEPTH: return 1;
      case D3DSIO_TEXM3x3TEX:
      case D3DSIO_TEXM3x3SPEC:
      case D3DSIO_TEXM3x3VSPEC:
      case D3DSIO_TEXM3x3: return 2;
      default: return 0;
    }
  }

  // In ps.1.1-1.3 the destination number is at once the texture register, the stage and the
  // coordinate set, so a single bit serves all the masks below.
  bool visitTexture11(int index) {
    const DecodedInstruction& instruction = shader_.instructions[index];
    const uint32_t opcode = instruction.info->opcode;
    const uint32_t stage = instruction.destination.registerNumber;
    const uint32_t bit = 1u << stage;
    if (instruction.destination.registerType != D3DSPR_TEXTURE)
      return failAt(index, "the destination must be a texture register");
    for (int i = 0; i < instruction.sourceCount; ++i) {
      const DecodedSource& source = instruction.sources[i];
      // The second source of texm3x3spec is the eye vector, a constant, so it skips the texture
      // register rule that applies to the first.
      if (opcode == D3DSIO_TEXM3x3SPEC && i == 1) {
        if (source.registerType != D3DSPR_CONST)
          return failAt(index, "the eye vector must come from a constant register");
        analysis_.constantsRead |= 1u << source.registerNumber;
        continue;
      }
      // The source must have a lower number than the destination as well as being already written,
      // which readPixelSource checks next.
      if (source.registerType != D3DSPR_TEXTURE || source.registerNumber >= stage)
        return failAt(index, "the source must be a lower texture register");
      if (!readPixelSource(index, source)) return false;
    }
    // The texreg2 instructions take their coordinates from the colour in the source register, so
    // the stage's own coordinate set stays unused.
    if (opcode != D3DSIO_TEXREG2AR && opcode != D3DSIO_TEXREG2GB && opcode != D3DSIO_TEXREG2RGB)
      analysis_.coordinateSetsRead |= bit;
    // This form builds its eye vector from the coordinate sets of all three rows: on stage 3, bits
    // 3, 2 and 1. The pad check has already ensured that the stage is at least 2, so the shifts
    // lose nothing.
    if (opcode == D3DSIO_TEXM3x3VSPEC) analysis_.coordinateSetsRead |= bit >> 1 | bit >> 2;
    if (texture11Samples(opcode)) analysis_.sampledStages |= bit;
    if (opcode == D3DSIO_TEXBEM || opcode == D3DSIO_TEXBEML) analysis_.bumpStages |= bit;
    if (opcode == D3DSIO_TEXBEML) analysis_.luminanceStages |= bit;
    if (opcode == D3DSIO_TEXM3x2DEPTH) analysis_.writesDepth = true;
    return true;
  }

  // Here stage and coordinates are independent: texld r2, t0 samples stage 2 with coordinate set
  // 0. Hence the sampled stage is taken from the destination and the coordinate set from the
  // source.
  bool visitTexture14(int index) {
    const DecodedInstruction& instruction = shader_.instructions[index];
    const uint32_t opcode = instruction.info->opcode;
    const int phase = analysis_.phaseOf[index];
    if (opcode == D3DSIO_TEXKILL || opcode == D3DSIO_TEXDEPTH) {
      if (phase != 2) return failAt(index, "only allowed in phase 2");
      const DecodedDestination& operand = instruction.destination;
      if (opcode == D3DSIO_TEXDEPTH) {
        if (operand.registerType != D3DSPR_TEMP || operand.registerNumber != 5)
          return failAt(index, "the depth comes from r5");
        analysis_.writesDepth = true;
      }
      // The operand of texkill and texdepth sits in the destination field but is an input, so it
      // gets the same read check as a coordinate source.
      return readTextureOperand(index, operand.registerType, operand.registerNumber);
    }
    // texld and texcrd: the destination number names the stage, the source the coordinates.
    const DecodedSource& source = instruction.sources[0];
    if (source.registerType == D3DSPR_TEMP && phase != 2)
      return failAt(index, "temporary registers are coordinates only in phase 2");
    if (source.registerType != D3DSPR_TEMP && source.registerType != D3DSPR_TEXTURE)
      return failAt(index, "coordinates come from a texture or temporary register");
    if (opcode == D3DSIO_TEXCOORD && source.registerType != D3DSPR_TEXTURE)
      return failAt(index, "texcrd copies a texture coordinate register");
    if (!readTextureOperand(index, source.registerType, source.registerNumber)) return false;
    if (opcode == D3DSIO_TEX) analysis_.sampledStages |= 1u << instruction.destination.registerNumber;
    return true;
  }

  // A texture register counts as an incoming coordinate set and needs no earlier write, while a
  // temporary must have been written by an earlier instruction.
  bool readTextureOperand(int index, uint32_t type, uint32_t number) {
    const uint32_t bit = 1u << number;
    if (type == D3DSPR_TEXTURE) {
      analysis_.coordinateSetsRead |= bit;
      return true;
    }
    if ((analysis_.temporariesWritten & bit) == 0)
      return failAt(index, "reads r" + std::to_string(number) + " before any instruction writes it");
    return true;
  }

  const DecodedShader& shader_;
  const ShaderLimits& limits_;
  ShaderAnalysis& analysis_;
  std::string& error_;
  // Set by the first arithmetic instruction other than nop, cleared by a phase marker.
  bool arithmeticSeen_ = false;
  bool addressWritten_ = false;
  uint32_t outputsWritten_ = 0;  // bit per oPos/oFog/oPts
  // Pad rows seen since the last completing instruction; anything above zero means the next
  // instruction must be another pad or the completing one.
  int pendingPads_ = 0;
};

}  // namespace

// True for the instructions that fetch from the texture bound to their stage. Those that only pass
// on or compute values, such as texcoord, the pads and texm3x3, give false, as does texm3x2depth,
// which yields a depth.
bool texture11Samples(uint32_t opcode) {
  switch (opcode) {
    case D3DSIO_TEX:
    case D3DSIO_TEXBEM:
    case D3DSIO_TEXBEML:
    case D3DSIO_TEXREG2AR:
    case D3DSIO_TEXREG2GB:
    case D3DSIO_TEXREG2RGB:
    case D3DSIO_TEXM3x2TEX:
    case D3DSIO_TEXM3x3TEX:
    case D3DSIO_TEXM3x3SPEC:
    case D3DSIO_TEXM3x3VSPEC:
    case D3DSIO_TEXDP3TEX: return true;
    default: return false;
  }
}

// The second digit of the mnemonic is the row count: m4x3 reads three consecutive registers and
// m3x4 reads four. Zero marks an instruction without a matrix, which callers use as the test.
int matrixRowCount(uint32_t opcode) {
  switch (opcode) {
    case D3DSIO_M4x4: return 4;
    case D3DSIO_M4x3: return 3;
    case D3DSIO_M3x4: return 4;
    case D3DSIO_M3x3: return 3;
    case D3DSIO_M3x2: return 2;
    default: return 0;
  }
}

// Walks backwards from the writes to oPos, collecting the registers whose values can flow into it.
// After m4x4 oPos, r0, c0 has made r0 live, an earlier mov r0, v0 adds v0, while an input that
// feeds only a colour is left out. Liveness is never cleared at a write, so partial writes to one
// register all count, and the result may name more inputs than strictly needed. One pass is enough
// because vs.1.1 has no jumps.
uint32_t inputsReachingPosition(const DecodedShader& shader) {
  uint32_t liveTemporaries = 0, liveInputs = 0;
  bool addressLive = false;
  for (auto at = shader.instructions.rbegin(); at != shader.instructions.rend(); ++at) {
    const DecodedInstruction& instruction = *at;
    if (!instruction.hasDestination) continue;
    const DecodedDestination& d = instruction.destination;
    const bool feeds = (d.registerType == D3DSPR_RASTOUT && d.registerNumber == D3DSRO_POSITION) ||
                       (d.registerType == D3DSPR_TEMP && (liveTemporaries >> d.registerNumber & 1)) ||
                       (d.registerType == D3DSPR_ADDR && addressLive);
    if (!feeds) continue;
    const int rows = matrixRowCount(instruction.info->opcode);
    for (int index = 0; index < instruction.sourceCount; ++index) {
      const DecodedSource& source = instruction.sources[index];
      // A relative source makes the address register matter, so the inputs from which a0 was
      // computed are followed as well.
      addressLive = addressLive || source.relative;
      const int count = index == 1 && rows > 0 ? rows : 1;
      for (int row = 0; row < count; ++row) {
        const uint32_t number = source.registerNumber + static_cast<uint32_t>(row);
        // Constant numbers can lie beyond 31, and shifting a 32-bit value that far is undefined.
        if (number >= 32) continue;
        if (source.registerType == D3DSPR_TEMP) liveTemporaries |= 1u << number;
        if (source.registerType == D3DSPR_INPUT) liveInputs |= 1u << number;
      }
    }
  }
  return liveInputs;
}

// Clears earlier results first, since the analyser only adds bits and entries. On failure the
// analysis holds what was gathered up to the refused instruction; on success error is left
// untouched.
bool analyseShader(const DecodedShader& shader, const ShaderLimits& limits,
                   ShaderAnalysis& analysis, std::string& error) {
  analysis = ShaderAnalysis{};
  return Analyser(shader, limits, analysis, error).run();
}
