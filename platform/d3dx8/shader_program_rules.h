// The rules that span instructions: order of texture and arithmetic instructions, ps.1.4
// phases, co-issue pairs, temporaries read before written, the texm* row sequences, def
// placement. Fed one decoded instruction at a time, in program order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShaderInstructionInfo;

struct AssembledDestination {
  uint32_t registerType = 0;
  uint32_t registerNumber = 0;
  uint32_t writeMask = 0xF;  // bit 0 = x/red
  bool saturate = false;
  int shift = 0;  // 1..3 = _x2.._x8, -1..-3 = _d2.._d8
};

struct AssembledSource {
  uint32_t registerType = 0;
  uint32_t registerNumber = 0;
  uint32_t swizzle = 0xE4;  // two bits per channel, x in the low bits
  uint32_t modifier = 0;    // D3DSPSM_*
  bool relative = false;
};

struct AssembledInstruction {
  const ShaderInstructionInfo* info = nullptr;
  bool coissued = false;
  bool hasDestination = false;
  AssembledDestination destination;
  std::vector<AssembledSource> sources;
  float definedValues[4] = {};  // def only
};

struct ShaderRuleError {
  int line;
  std::string message;
};

class ShaderProgramRules {
 public:
  explicit ShaderProgramRules(uint32_t versionBit) : versionBit_(versionBit) {}

  // Checks one instruction against what came before it and records it; problems go to errors.
  void addInstruction(const AssembledInstruction& instruction, int line,
                      std::vector<ShaderRuleError>& errors);
  // Checks what only the whole program shows (an unfinished texm* sequence, bem without phase,
  // a vertex program without oPos).
  void finish(std::vector<ShaderRuleError>& errors);

 private:
  void checkOrder(const AssembledInstruction& instruction, int line,
                  std::vector<ShaderRuleError>& errors);
  void checkCoissue(const AssembledInstruction& instruction, int line,
                    std::vector<ShaderRuleError>& errors);
  void checkTemporariesRead(const AssembledInstruction& instruction, int line,
                            std::vector<ShaderRuleError>& errors);
  void checkMatrixSequence(const AssembledInstruction& instruction, int line,
                           std::vector<ShaderRuleError>& errors);
  void checkPhaseRules(const AssembledInstruction& instruction, int line,
                       std::vector<ShaderRuleError>& errors);
  void checkInstructionCounts(const AssembledInstruction& instruction, int line,
                              std::vector<ShaderRuleError>& errors);
  void checkTextureRegistersRead(const AssembledInstruction& instruction, int line,
                                 std::vector<ShaderRuleError>& errors);
  void recordWrites(const AssembledInstruction& instruction);

  uint32_t versionBit_;
  bool sawInstruction_ = false;
  bool sawArithmeticInPhase_ = false;
  bool sawPhase_ = false;
  // ps.1.4: the first use, before any phase marker, of something only phase 2 allows.
  int phaseTwoOnlyLine_ = 0;
  std::string phaseTwoOnlyMessage_;
  int bemLine_ = 0;
  int divideByZCount_ = 0;
  bool r5UsedByTexdepth_ = false;
  // The previous instruction, for co-issue pairing.
  bool previousCanPair_ = false;
  uint32_t previousWriteMask_ = 0;
  // texm3x2*/texm3x3*: rows still expected and the destination the next row must have.
  int matrixRowsLeft_ = 0;
  bool matrixIsThreeRows_ = false;
  uint32_t matrixNextDestination_ = 0;
  int matrixStartLine_ = 0;
  uint32_t temporariesWritten_ = 0;        // bit per r#
  uint32_t temporariesBeforePhase_ = 0;    // ps.1.4: r# written in phase 1
  uint32_t textureSelectorKinds_[6] = {};  // ps.1.4: 0 unseen, 1 .xyz, 2 .xyw per t#
  // ps.1.4: the first texld reading r# before any phase marker; without a marker it reads
  // nothing a previous phase wrote.
  int texldFromTemporaryLine_ = 0;
  uint32_t texldFromTemporaryNumber_ = 0;
  // Instructions of the program (vs.1.1) or of the current phase (ps.1.4); ps.1.1-1.3 have one.
  int textureCount_ = 0;
  int arithmeticCount_ = 0;
  bool countErrorGiven_ = false;
  uint32_t textureRegistersWritten_ = 0;  // ps.1.1-1.3: t# a texture instruction wrote
  uint32_t bumpSourcesRead_ = 0;          // ps.1.1-1.3: t# read by texbem or texbeml
  bool positionWritten_ = false;
  bool addressWritten_ = false;
  bool sawExecutable_ = false;  // any instruction but def, for the first one's co-issue
  int lastLine_ = 1;
};
