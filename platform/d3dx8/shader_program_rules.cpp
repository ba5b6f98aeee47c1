// Program-wide rules of vs.1.1 and ps.1.1-1.4, checked instruction by instruction.
#include "shader_program_rules.h"

#include "shader_opcodes.h"

namespace {

// Bit 3 of a write mask, the w or alpha channel.
constexpr uint32_t alphaMask = 0x8;
constexpr uint32_t swizzleXyw = 0xF4;  // x, y, w, w

bool isTexture(const AssembledInstruction& instruction) {
  return instruction.info->family == InstructionFamily::TextureAddress;
}

bool isArithmetic(const AssembledInstruction& instruction) {
  return instruction.info->family == InstructionFamily::Arithmetic;
}

std::string quoted(const char* name) { return std::string("'") + name + "'"; }

}  // namespace

// The checks compare the instruction with state left by earlier ones, so recordWrites must stay
// last: if it ran first, "add r0, r0, c0" would count as having written the r0 it reads.
// checkOrder comes first because it updates sawPhase_, which the later checks use. An error does
// not stop the remaining checks. The instruction's info must not be null.
void ShaderProgramRules::addInstruction(const AssembledInstruction& instruction, int line,
                                        std::vector<ShaderRuleError>& errors) {
  checkOrder(instruction, line, errors);
  checkCoissue(instruction, line, errors);
  checkTemporariesRead(instruction, line, errors);
  checkMatrixSequence(instruction, line, errors);
  checkPhaseRules(instruction, line, errors);
  checkInstructionCounts(instruction, line, errors);
  checkTextureRegistersRead(instruction, line, errors);
  recordWrites(instruction);
  lastLine_ = line;
}

// Call once, after the last instruction. Most of these errors point back to the line where the
// problem began, and a saved line of 0 means that nothing was seen, so real lines must be nonzero.
void ShaderProgramRules::finish(std::vector<ShaderRuleError>& errors) {
  if (matrixRowsLeft_ > 0) {
    errors.push_back({matrixStartLine_, "texm* matrix sequence is not finished"});
  }
  // A 'bem' after the marker was already reported by checkPhaseRules; this handles the program
  // that has no marker at all.
  if (bemLine_ != 0 && !sawPhase_) {
    errors.push_back({bemLine_, "'bem' must be in the first phase, before 'phase'"});
  }
  if (texldFromTemporaryLine_ != 0 && !sawPhase_) {
    errors.push_back({texldFromTemporaryLine_,
                      "texld coordinates r" + std::to_string(texldFromTemporaryNumber_) +
                          " must be written in the first phase, but there is no 'phase'"});
  }
  if (versionBit_ == VertexShader11 && !positionWritten_) {
    errors.push_back({lastLine_, "the vertex shader never writes oPos"});
  }
}

// Besides reporting order errors, this moves the state from phase one to phase two when the marker
// arrives.
void ShaderProgramRules::checkOrder(const AssembledInstruction& instruction, int line,
                                    std::vector<ShaderRuleError>& errors) {
  const InstructionFamily family = instruction.info->family;
  // Returning before sawInstruction_ is set lets several 'def' lines follow one another.
  if (family == InstructionFamily::Definition) {
    if (isPixelShaderVersion(versionBit_) && sawInstruction_) {
      errors.push_back({line, "'def' must come before the first instruction"});
    }
    return;
  }
  if (family == InstructionFamily::Phase) {
    if (sawPhase_) errors.push_back({line, "only one 'phase' is allowed"});
    if (phaseTwoOnlyLine_ != 0) errors.push_back({phaseTwoOnlyLine_, phaseTwoOnlyMessage_});
    phaseTwoOnlyLine_ = 0;
    sawPhase_ = true;
    // Phase two may begin with texture instructions again.
    sawArithmeticInPhase_ = false;
    // A copy, because temporariesWritten_ keeps growing in phase two while texld there needs to
    // know what phase one wrote.
    temporariesBeforePhase_ = temporariesWritten_;
    sawInstruction_ = true;
    return;
  }
  // A nop does not count as the first instruction, so a pixel shader 'def' may still follow it.
  if (instruction.info->opcode != D3DSIO_NOP) sawInstruction_ = true;
  if (isTexture(instruction) && sawArithmeticInPhase_) {
    errors.push_back({line, "texture instruction " + quoted(instruction.info->name) +
                                (versionBit_ == PixelShader14
                                     ? " after an arithmetic instruction of the same phase"
                                     : " after an arithmetic instruction")});
  }
  // A nop does not close the texture section either.
  if (isArithmetic(instruction) && instruction.info->opcode != D3DSIO_NOP) {
    sawArithmeticInPhase_ = true;
  }
}

// Compares a '+' instruction with the one directly before it, using the mask and pairing flag
// saved by the previous call. The conditions form one chain, so an instruction gets at most one
// co-issue error.
void ShaderProgramRules::checkCoissue(const AssembledInstruction& instruction, int line,
                                      std::vector<ShaderRuleError>& errors) {
  const bool pairable = isArithmetic(instruction) && instruction.hasDestination &&
                        instruction.info->opcode != D3DSIO_BEM;
  if (instruction.coissued) {
    if (!isPixelShaderVersion(versionBit_)) {
      errors.push_back({line, "co-issue '+' exists only in pixel shaders"});
    } else if (!pairable) {
      errors.push_back({line, quoted(instruction.info->name) + " cannot be co-issued"});
    } else if (!sawExecutable_) {
      errors.push_back({line, "the first instruction cannot be co-issued"});
    } else if (!previousCanPair_) {
      errors.push_back({line, "'+' must follow an arithmetic instruction that is not itself "
                              "co-issued"});
    } else {
      const uint32_t mask = instruction.destination.writeMask;
      // Either half may come first. Masks 0x7 (.rgb) and 0x8 (.a) pair in both orders, but 0xF
      // with 0x8 fails both tests because alpha would be written twice.
      const bool alphaThenColor = previousWriteMask_ == alphaMask && (mask & alphaMask) == 0;
      const bool colorThenAlpha = mask == alphaMask && (previousWriteMask_ & alphaMask) == 0;
      if (!alphaThenColor && !colorThenAlpha) {
        errors.push_back({line, "co-issued instructions must write color (.rgb) and alpha (.a) "
                                "separately"});
      }
    }
    // A pair has just two members, so a third instruction with '+' is rejected.
    previousCanPair_ = false;
    sawExecutable_ = true;
    return;
  }
  // 'def' leaves this flag alone, so a '+' on the first instruction after the definitions is still
  // reported as being on the first one.
  if (instruction.info->family != InstructionFamily::Definition) sawExecutable_ = true;
  // Anything that cannot pair, including 'def' and 'phase', clears the flag, so a '+' directly
  // after it is an error.
  previousCanPair_ = pairable && isPixelShaderVersion(versionBit_);
  previousWriteMask_ = instruction.destination.writeMask;
}

// Tracks whole registers, not components: after a write to r0.x, a read of r0.w passes. A failed
// read does not mark the register, so later reads are reported too, until something writes it.
void ShaderProgramRules::checkTemporariesRead(const AssembledInstruction& instruction, int line,
                                              std::vector<ShaderRuleError>& errors) {
  auto requireWritten = [&](uint32_t number) {
    if ((temporariesWritten_ & (1u << number)) == 0) {
      errors.push_back({line, "r" + std::to_string(number) + " is read before it is written"});
    }
  };
  bool readsAddress = false;
  for (const AssembledSource& source : instruction.sources) {
    // The bound keeps the shift in requireWritten within the 32 bits of the mask.
    if (source.registerType == D3DSPR_TEMP && source.registerNumber < 32) {
      requireWritten(source.registerNumber);
    }
    // Gathered over all sources so that a0 is reported once per instruction.
    readsAddress |= source.relative;
  }
  if (readsAddress && !addressWritten_) {
    errors.push_back({line, "a0 is read before it is written"});
  }
  // texkill and texdepth read the register they name as destination.
  const uint32_t opcode = instruction.info->opcode;
  if ((opcode == D3DSIO_TEXKILL || opcode == D3DSIO_TEXDEPTH) &&
      instruction.destination.registerType == D3DSPR_TEMP) {
    requireWritten(instruction.destination.registerNumber);
  }
}

// A small state machine in which matrixRowsLeft_ of 0 means outside a sequence. For a 3x3
// sequence, a pad writing t1 sets 2 rows left and expects t2, the second pad leaves 1 and expects
// t3, and the closing instruction on t3 brings it back to 0.
void ShaderProgramRules::checkMatrixSequence(const AssembledInstruction& instruction, int line,
                                             std::vector<ShaderRuleError>& errors) {
  const uint32_t opcode = instruction.info->opcode;
  const bool endsTwoRows = opcode == D3DSIO_TEXM3x2TEX || opcode == D3DSIO_TEXM3x2DEPTH;
  const bool endsThreeRows = opcode == D3DSIO_TEXM3x3TEX || opcode == D3DSIO_TEXM3x3SPEC ||
                             opcode == D3DSIO_TEXM3x3VSPEC || opcode == D3DSIO_TEXM3x3;
  const uint32_t destination = instruction.destination.registerNumber;
  if (matrixRowsLeft_ == 0) {
    if (opcode == D3DSIO_TEXM3x2PAD || opcode == D3DSIO_TEXM3x3PAD) {
      matrixIsThreeRows_ = opcode == D3DSIO_TEXM3x3PAD;
      matrixRowsLeft_ = matrixIsThreeRows_ ? 2 : 1;
      matrixNextDestination_ = destination + 1;
      matrixStartLine_ = line;
    } else if (endsTwoRows || endsThreeRows) {
      // A closing instruction without its pads starts nothing, so the state stays outside a
      // sequence.
      errors.push_back({line, quoted(instruction.info->name) + " must follow " +
                                  (endsTwoRows ? "texm3x2pad" : "two texm3x3pad")});
    }
    return;
  }
  // With two rows left only another texm3x3pad fits; with one left, only a closing instruction of
  // the matching size. Anything else in between breaks the sequence, even a nop or a 'def'.
  const bool rowFits = matrixIsThreeRows_
                           ? (matrixRowsLeft_ == 2 ? opcode == D3DSIO_TEXM3x3PAD : endsThreeRows)
                           : endsTwoRows;
  if (!rowFits) {
    errors.push_back({line, quoted(instruction.info->name) +
                                " breaks the texm* matrix sequence begun on line " +
                                std::to_string(matrixStartLine_)});
    // Abandoning the sequence keeps the following instructions from repeating the error. The
    // instruction that broke it is not examined as the start of a new one.
    matrixRowsLeft_ = 0;
    return;
  }
  // A wrong register still counts as a row. The expected number advances from the expected value,
  // not the written one: if t2 was due and t3 was written, t3 is expected next.
  if (destination != matrixNextDestination_) {
    errors.push_back({line, "texm* matrix rows must write consecutive registers: expected t" +
                                std::to_string(matrixNextDestination_)});
  }
  --matrixRowsLeft_;
  ++matrixNextDestination_;
}

void ShaderProgramRules::checkPhaseRules(const AssembledInstruction& instruction, int line,
                                         std::vector<ShaderRuleError>& errors) {
  if (versionBit_ != PixelShader14) return;
  const uint32_t opcode = instruction.info->opcode;
  // Keeps only the first such use, since it is unknown here whether a marker will follow.
  // checkOrder reports it if one does.
  auto phaseTwoOnly = [&](const std::string& message) {
    if (!sawPhase_ && phaseTwoOnlyLine_ == 0) {
      phaseTwoOnlyLine_ = line;
      phaseTwoOnlyMessage_ = message;
    }
  };
  for (const AssembledSource& source : instruction.sources) {
    if (source.registerType == D3DSPR_INPUT) {
      phaseTwoOnly("color registers v# can be read only after 'phase'");
    }
  }
  if (opcode == D3DSIO_TEX && !instruction.sources.empty()) {
    const AssembledSource& source = instruction.sources[0];
    if (source.registerType == D3DSPR_TEMP) {
      phaseTwoOnly("texld can read r# coordinates only after 'phase'");
      // Saved separately from the message above because this read is wrong in both cases: with a
      // later marker checkOrder can report it, and without one finish() does.
      if (!sawPhase_ && texldFromTemporaryLine_ == 0) {
        texldFromTemporaryLine_ = line;
        texldFromTemporaryNumber_ = source.registerNumber;
      }
      // Tests the copy taken at the marker, so a register first written in phase two does not
      // qualify, even if an earlier instruction wrote it.
      if (sawPhase_ && source.registerNumber < 32 &&
          (temporariesBeforePhase_ & (1u << source.registerNumber)) == 0) {
        errors.push_back({line, "texld coordinates r" + std::to_string(source.registerNumber) +
                                    " must be written in the first phase"});
      }
    }
    // The increment runs only for _dz sources. The count covers both phases, so the third use is
    // an error wherever it stands.
    if (source.modifier == D3DSPSM_DZ && ++divideByZCount_ > 2) {
      errors.push_back({line, "_dz may be used at most twice in a shader"});
    }
  }
  if (opcode == D3DSIO_TEX || opcode == D3DSIO_TEXCOORD) {
    const AssembledSource& source = instruction.sources[0];
    if (source.registerType == D3DSPR_TEXTURE && source.registerNumber < 6) {
      // Any swizzle other than .xyw counts as kind 1, including a read with no selector.
      const uint32_t kind = source.swizzle == swizzleXyw ? 2 : 1;
      uint32_t& seen = textureSelectorKinds_[source.registerNumber];
      if (seen != 0 && seen != kind) {
        errors.push_back({line, "every read of t" + std::to_string(source.registerNumber) +
                                    " must use the same .xyz or .xyw selector"});
      }
      // Stores the latest kind even after a mismatch, so each read is compared with the one before
      // it.
      seen = kind;
    }
  }
  if (opcode == D3DSIO_BEM) {
    if (bemLine_ != 0) errors.push_back({line, "'bem' may be used only once"});
    if (sawPhase_) errors.push_back({line, "'bem' must be in the first phase, before 'phase'"});
    // Keeps the first line, which finish() reports if no marker follows.
    if (bemLine_ == 0) bemLine_ = line;
  }
  if (opcode == D3DSIO_TEXDEPTH) {
    if (!sawPhase_) errors.push_back({line, "'texdepth' must come after 'phase'"});
    r5UsedByTexdepth_ = true;
    // Returning here keeps texdepth's own operand out of the r5 test below.
    return;
  }
  // Once set, this holds for the rest of the program, for destinations and sources alike.
  if (r5UsedByTexdepth_) {
    bool usesR5 = instruction.hasDestination && instruction.destination.registerType ==
                                                    D3DSPR_TEMP &&
                  instruction.destination.registerNumber == 5;
    for (const AssembledSource& source : instruction.sources) {
      usesR5 |= source.registerType == D3DSPR_TEMP && source.registerNumber == 5;
    }
    if (usesR5) errors.push_back({line, "r5 cannot be used after 'texdepth'"});
  }
}

// Counts against the limits of the version. 'phase' resets both counters, giving each phase its
// own budget. After the first excess countErrorGiven_ silences this check for the rest of the
// program, including a later phase.
void ShaderProgramRules::checkInstructionCounts(const AssembledInstruction& instruction, int line,
                                                std::vector<ShaderRuleError>& errors) {
  const InstructionFamily family = instruction.info->family;
  if (family == InstructionFamily::Phase) {
    textureCount_ = 0;
    arithmeticCount_ = 0;
    return;
  }
  if (family == InstructionFamily::Definition || countErrorGiven_) return;
  const bool inPhase = versionBit_ == PixelShader14;
  const char* where = inPhase ? (sawPhase_ ? " in the second phase" : " in a phase") : "";
  // Vertex shaders have one shared limit, so everything but definitions goes into
  // arithmeticCount_. The 128th instruction passes and the 129th is reported.
  if (versionBit_ == VertexShader11) {
    if (++arithmeticCount_ > 128) {
      errors.push_back({line, "more than 128 instructions in vs.1.1"});
      countErrorGiven_ = true;
    }
    return;
  }
  if (family == InstructionFamily::TextureAddress) {
    const int limit = inPhase ? 6 : 4;
    if (++textureCount_ > limit) {
      errors.push_back({line, "more than " + std::to_string(limit) + " texture instructions" +
                                  where + " in " + shaderVersionName(versionBit_)});
      countErrorGiven_ = true;
    }
    return;
  }
  // The second of a co-issued pair shares its partner's slot.
  if (!instruction.coissued && ++arithmeticCount_ > 8) {
    errors.push_back({line, std::string("more than 8 arithmetic instructions") + where + " in " +
                                shaderVersionName(versionBit_) +
                                " (a co-issued pair counts as one)"});
    countErrorGiven_ = true;
  }
}

// Applies to ps.1.1-1.3, where a t# holds a result only after a texture instruction wrote it. It
// relies on recordWrites running later, so an instruction cannot satisfy its own read.
void ShaderProgramRules::checkTextureRegistersRead(const AssembledInstruction& instruction,
                                                   int line,
                                                   std::vector<ShaderRuleError>& errors) {
  if (!isPixelShaderVersion(versionBit_) || versionBit_ == PixelShader14) return;
  const uint32_t opcode = instruction.info->opcode;
  const bool bump = opcode == D3DSIO_TEXBEM || opcode == D3DSIO_TEXBEML;
  for (const AssembledSource& source : instruction.sources) {
    if (source.registerType != D3DSPR_TEXTURE || source.registerNumber >= 32) continue;
    const uint32_t bit = 1u << source.registerNumber;
    const std::string name = "t" + std::to_string(source.registerNumber);
    if ((textureRegistersWritten_ & bit) == 0) {
      // The order of reads matters: an ordinary read before texbem passes, one after it is an
      // error, and further texbem or texbeml reads are allowed.
      errors.push_back({line, name + " is read before a texture instruction writes it"});
    } else if ((bumpSourcesRead_ & bit) != 0 && !bump) {
      errors.push_back({line, name + " was read by texbem or texbeml, so only they may read it"});
    }
    if (bump) bumpSourcesRead_ |= bit;
  }
}

// Updates the masks and flags that the checks of later instructions and finish() depend on. Bits
// are only ever added, and write masks are ignored, so writing oPos.x alone counts as writing
// oPos.
void ShaderProgramRules::recordWrites(const AssembledInstruction& instruction) {
  if (!instruction.hasDestination) return;
  const AssembledDestination& destination = instruction.destination;
  const uint32_t opcode = instruction.info->opcode;
  // These two read the register in the destination position, so recording it would let a later
  // read pass without a real write.
  if (opcode == D3DSIO_TEXKILL || opcode == D3DSIO_TEXDEPTH) return;
  if (versionBit_ == VertexShader11) {
    positionWritten_ |= destination.registerType == D3DSPR_RASTOUT &&
                        destination.registerNumber == D3DSRO_POSITION;
    addressWritten_ |= destination.registerType == D3DSPR_ADDR;
  }
  // Only texture instructions count here; an arithmetic write to t# does not make it readable for
  // checkTextureRegistersRead.
  if (isTexture(instruction) && destination.registerType == D3DSPR_TEXTURE &&
      destination.registerNumber < 32) {
    textureRegistersWritten_ |= 1u << destination.registerNumber;
  }
  if (destination.registerType == D3DSPR_TEMP && destination.registerNumber < 32) {
    temporariesWritten_ |= 1u << destination.registerNumber;
  }
}
