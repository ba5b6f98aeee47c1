// The assembler's driver: version line, statements, instruction modifiers, def, and the
// encoding of each checked instruction into tokens.
#include "shader_assembler.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "shader_lexer.h"
#include "shader_opcodes.h"
#include "shader_operand_rules.h"
#include "shader_operand_syntax.h"
#include "shader_program_rules.h"
#include "shader_register_files.h"

namespace {

// Beyond this many messages the rest of a broken file adds nothing.
constexpr size_t maxErrorCount = 100;

// Both operand encoders set this top bit, while encode() adds it neither to the opcode nor to the
// floats of a def. A negative float has the same bit set as its sign, so the bit alone does not
// tell the two apart.
constexpr uint32_t parameterBit = 0x80000000u;

// Looks at three characters only, so "vs.9.9" and the cut-off "ps.1" both pass. That lets
// readVersion tell a bad version from a missing one, and readInstruction refuse a second version
// statement.
bool looksLikeVersion(const std::string& word) {
  return word.size() >= 3 && (word[0] == 'v' || word[0] == 'p') && word[1] == 's' &&
         (word[2] == '.' || word[2] == '_');
}

// "vs.1.1", "ps_1_4" ... to a version token; 0 if the text is not a version at all.
uint32_t parseVersionToken(const std::string& word) {
  // Both separators must be the same: "vs.1_1" gives 0. The length test comes first because the
  // indexing below relies on it.
  if (word.size() != 6 || !looksLikeVersion(word) || word[4] != word[2]) return 0;
  const char major = word[3];
  const char minor = word[5];
  if (major < '0' || major > '9' || minor < '0' || minor > '9') return 0;
  // Any two digits make a nonzero token, even "vs.9.9"; whether the version is supported is left
  // to shaderVersionBit.
  return word[0] == 'v' ? D3DVS_VERSION(major - '0', minor - '0')
                        : D3DPS_VERSION(major - '0', minor - '0');
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal literals as shader authors write them: "1", ".5", "1.", "-0.0", "2.5e-3", "1.0f".
// No nan, inf or hexadecimal forms, which from_chars alone would take.
bool isDecimalLiteral(std::string_view text) {
  size_t i = 0;
  // Advances the shared position over a run of digits and returns how many it passed, so 0 means
  // that there were none.
  auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissaDigits = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissaDigits += digits();
  }
  // Digits before and after the point count together, so ".5" and "1." pass while ".", "-" and
  // empty text fail.
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i < text.size() && (text[i] == 'f' || text[i] == 'F')) ++i;
  // Leftover text fails the literal: "1.0fx" stops at position 4 of 5.
  return i == text.size();
}

enum class LiteralResult { Ok, NotANumber, OutOfRange };

LiteralResult parseDefinitionValue(const std::string& text, float& value) {
  // This check must come first: it refuses empty text, on which front() and back() below would be
  // undefined.
  if (!isDecimalLiteral(text)) return LiteralResult::NotANumber;
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.back() == 'f' || digits.back() == 'F') digits.remove_suffix(1);
  // strtod, not from_chars: not every C++ library we build with reads floating point with it.
  // The text is a checked decimal literal, and the program keeps the C locale's decimal point.
  const std::string number(digits);
  // strtod sets errno on a range error but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const double wide = std::strtod(number.c_str(), nullptr);
  // "1e39" fits a double but exceeds the largest float, about 3.4e38, so the second test refuses
  // it. A tiny value such as "1e-50" passes both tests and becomes 0 in the cast below.
  if (errno == ERANGE || !(std::fabs(wide) <= std::numeric_limits<float>::max())) {
    return LiteralResult::OutOfRange;
  }
  value = static_cast<float>(wide);
  return LiteralResult::Ok;
}

// The register type arrives already in its token position; the write mask and shift are moved into
// theirs here. The shift is a signed four-bit field: _d2 is -1 and is stored as 0xF. Without the
// 0xF mask its sign bits would spill over the register type.
uint32_t encodeDestination(const AssembledDestination& destination) {
  return parameterBit | destination.registerType |
         destination.registerNumber | (destination.writeMask << 16) |
         (destination.saturate ? uint32_t{D3DSPDM_SATURATE} : 0u) |
         ((static_cast<uint32_t>(destination.shift) & 0xFu) << D3DSP_DSTSHIFT_SHIFT);
}

// The swizzle comes in unshifted, but the modifier must already sit at its place in the token,
// since it is merged as it is.
uint32_t encodeSource(const AssembledSource& source) {
  return parameterBit | source.registerType | source.registerNumber |
         (source.swizzle << D3DSP_SWIZZLE_SHIFT) | source.modifier |
         (source.relative ? uint32_t{D3DVS_ADDRMODE_RELATIVE} : 0u);
}

// Assembles one source text and is then used up. run() reads the version, then passes each later
// line through parsing, the program rules and encoding. Errors gather in one string while encoding
// goes on, so one pass can report several broken lines; finish() hands out the tokens only if no
// error was recorded.
class ShaderAssembler {
 public:
  explicit ShaderAssembler(std::string_view sourceName) : sourceName_(sourceName) {}

  ShaderAssembly run(std::string_view source) {
    const ShaderSourceText text = splitShaderSource(source);
    // The empty test guards front(). When readVersion fails it has reported its own error, so only
    // the empty case adds one here.
    if (text.lines.empty() || !readVersion(text.lines.front())) {
      if (text.lines.empty()) addError(1, "missing shader version (vs.1.1 or ps.1.1 to ps.1.4)");
      return finish();
    }
    // The rules need the version bit, so they are built after readVersion. They live on this
    // call's stack, and rules_ must not be used once run() returns.
    ShaderProgramRules rules(versionBit_);
    rules_ = &rules;
    for (size_t i = 1; i < text.lines.size() && errorCount_ < maxErrorCount; ++i) {
      assembleLine(text.lines[i]);
    }
    // The closing checks judge the whole program, so they run only if every line reached the rules
    // without an error.
    if (rulesActive_) {
      std::vector<ShaderRuleError> ruleErrors;
      rules.finish(ruleErrors);
      for (const ShaderRuleError& error : ruleErrors) addError(error.line, error.message);
    }
    if (text.unterminatedCommentLine != 0) {
      addError(text.unterminatedCommentLine, "comment '/*' is not closed");
    }
    // Also pushed after errors, which does no harm because finish() then leaves the tokens out.
    tokens_.push_back(D3DVS_END());
    return finish();
  }

 private:
  bool readVersion(const ShaderSourceLine& line) {
    // Matching ignores case, so "VS.1.1" is accepted; the messages quote the line as written.
    const std::string word = toLowerAscii(line.text);
    const uint32_t token = parseVersionToken(word);
    versionBit_ = shaderVersionBit(token);
    if (versionBit_ == 0) {
      // "vs.2.0" has a token and "vs.1" at least looks like a version, so both are called
      // unsupported; a first line such as "mov r0, c0" is reported as lacking a version before it.
      addError(line.number, token != 0 || looksLikeVersion(word)
                                ? "unsupported shader version '" + line.text +
                                      "' (vs.1.1 or ps.1.1 to ps.1.4)"
                                : "missing shader version (vs.1.1 or ps.1.1 to ps.1.4) before '" +
                                      line.text + "'");
      return false;
    }
    tokens_.push_back(token);
    return true;
  }

  void assembleLine(const ShaderSourceLine& line) {
    ShaderStatement statement;
    std::string error;
    AssembledInstruction instruction;
    if (!splitShaderStatement(line.text, statement, error) ||
        !readInstruction(statement, instruction, error)) {
      addError(line.number, error);
      // The rules never saw this instruction, so their verdict on later lines could be false.
      // Later lines are still parsed for errors of their own.
      rulesActive_ = false;
      return;
    }
    if (rulesActive_) {
      std::vector<ShaderRuleError> ruleErrors;
      rules_->addInstruction(instruction, line.number, ruleErrors);
      for (const ShaderRuleError& ruleError : ruleErrors) addError(ruleError.line, ruleError.message);
      // Later rule checks would only repeat the consequences of this one.
      if (!ruleErrors.empty()) rulesActive_ = false;
    }
    encode(instruction);
  }

  bool readInstruction(const ShaderStatement& statement, AssembledInstruction& instruction,
                       std::string& error) {
    if (statement.mnemonic.empty()) {
      error = "missing instruction";
      return false;
    }
    if (looksLikeVersion(statement.mnemonic)) {
      error = "the shader version must be the first statement, and appear only once";
      return false;
    }
    // "mul_x2_sat" splits into the name "mul" and the modifiers "_x2_sat"; without an underscore
    // substr takes the whole mnemonic.
    const size_t underscore = statement.mnemonic.find('_');
    const std::string name = statement.mnemonic.substr(0, underscore);
    const ShaderInstructionInfo* info = findShaderInstructionByName(name, versionBit_);
    if (info == nullptr) {
      // The second lookup, over all versions, only picks the message: a known instruction in the
      // wrong version, or an unknown one.
      error = findShaderInstructionByName(name, AllShaderVersions) != nullptr
                  ? "instruction '" + name + "' does not exist in " + shaderVersionName(versionBit_)
                  : "unknown instruction '" + name + "'";
      return false;
    }
    instruction.info = info;
    instruction.coissued = statement.coissued;
    instruction.hasDestination = info->hasDestination;
    const std::string modifiers =
        underscore == std::string::npos ? std::string() : statement.mnemonic.substr(underscore);
    if (!readInstructionModifiers(*info, modifiers, instruction.destination, error)) return false;
    // A def takes its register and four values. Others take one operand per source plus one for a
    // destination, so two sources and a destination make 3.
    const size_t expected =
        info->family == InstructionFamily::Definition
            ? 5
            : (info->hasDestination ? 1 : 0) + static_cast<size_t>(info->sourceCount);
    // readDefinition indexes operands 0 to 4 unchecked and relies on this test.
    if (statement.operands.size() != expected) {
      error = "'" + name + "' takes " + std::to_string(expected) + " operand" +
              (expected == 1 ? "" : "s") + ", found " + std::to_string(statement.operands.size());
      return false;
    }
    if (info->family == InstructionFamily::Definition) {
      return readDefinition(statement, instruction, error);
    }
    return readOperands(statement, instruction, error);
  }

  bool readInstructionModifiers(const ShaderInstructionInfo& info, const std::string& text,
                                AssembledDestination& destination, std::string& error) {
    size_t position = 0;
    bool hasShift = false;
    while (position < text.size()) {
      // The search starts past the modifier's own underscore. For "_x2_sat" it finds 3, giving
      // "_x2", and the next round takes "_sat" to the end, where substr clamps the oversized
      // count.
      const size_t next = text.find('_', position + 1);
      const std::string modifier = text.substr(position, next - position);
      position = next == std::string::npos ? text.size() : next;
      if (!isPixelShaderVersion(versionBit_)) {
        error = "instruction modifier '" + modifier + "' exists only in pixel shaders";
        return false;
      }
      if (info.family != InstructionFamily::Arithmetic || info.opcode == D3DSIO_NOP) {
        error = "instruction modifier '" + modifier + "' is allowed only on arithmetic instructions";
        return false;
      }
      if (modifier == "_sat") {
        if (destination.saturate) {
          error = "'_sat' given twice";
          return false;
        }
        destination.saturate = true;
        continue;
      }
      int shift = 0;
      if (modifier == "_x2") shift = 1;
      else if (modifier == "_x4") shift = 2;
      else if (modifier == "_x8") shift = 3;
      else if (modifier == "_d2") shift = -1;
      else if (modifier == "_d4") shift = -2;
      else if (modifier == "_d8") shift = -3;
      // No valid shift is 0, so 0 means that no name matched; a lone "_" ends here too.
      if (shift == 0) {
        error = "unknown instruction modifier '" + modifier + "'";
        return false;
      }
      if (hasShift) {
        error = "only one of _x2 _x4 _x8 _d2 _d4 _d8 is allowed";
        return false;
      }
      // _x2, _x4 and _d2 work in every pixel shader version accepted here; the other three need
      // ps.1.4.
      const bool onlyIn14 = shift == 3 || shift == -2 || shift == -3;
      if (onlyIn14 && versionBit_ != PixelShader14) {
        error = "instruction modifier '" + modifier + "' needs ps.1.4";
        return false;
      }
      hasShift = true;
      destination.shift = shift;
    }
    return true;
  }

  bool readDefinition(const ShaderStatement& statement, AssembledInstruction& instruction,
                      std::string& error) {
    ParsedOperand operand;
    if (!parseShaderOperand(statement.operands[0], operand, error)) return false;
    AssembledDestination& destination = instruction.destination;
    // Goes back to the struct's defaults, so the encoded token depends only on the register type
    // and number set below.
    destination = AssembledDestination{};
    destination.registerType = D3DSPR_CONST;
    if (operand.registerName != "c" || !operand.hasNumber || operand.relative || operand.negate ||
        operand.complement || operand.suffix != OperandSuffix::None || operand.hasSelector) {
      error = "'def' defines a constant register: def c#, x, y, z, w";
      return false;
    }
    const uint32_t constantCount = shaderRegisterCount(versionBit_, D3DSPR_CONST, false);
    // The count is one past the last register: with 8 constants, c7 is accepted and c8 refused
    // with "c0 to c7".
    if (operand.number >= constantCount) {
      error = "register 'c" + std::to_string(operand.number) + "' does not exist in " +
              shaderVersionName(versionBit_) + " (c0 to c" +
              std::to_string(constantCount - 1) + ")";
      return false;
    }
    destination.registerNumber = operand.number;
    for (size_t i = 0; i < 4; ++i) {
      const std::string& text = statement.operands[i + 1];
      switch (parseDefinitionValue(text, instruction.definedValues[i])) {
        case LiteralResult::Ok: break;
        case LiteralResult::NotANumber:
          error = "'def' needs four numbers, not '" + text + "'";
          return false;
        case LiteralResult::OutOfRange:
          error = "'def' value '" + text + "' is beyond the float range";
          return false;
      }
    }
    return true;
  }

  bool readOperands(const ShaderStatement& statement, AssembledInstruction& instruction,
                    std::string& error) {
    const ShaderInstructionInfo& info = *instruction.info;
    size_t next = 0;
    ParsedOperand operand;
    // The destination is resolved before the sources because resolveSource takes its write mask.
    if (info.hasDestination) {
      if (!parseShaderOperand(statement.operands[next++], operand, error) ||
          !resolveDestination(operand, versionBit_, info, instruction.destination, error)) {
        return false;
      }
    }
    for (; next < statement.operands.size(); ++next) {
      AssembledSource source;
      if (!parseShaderOperand(statement.operands[next], operand, error) ||
          !resolveSource(operand, versionBit_, info, instruction.destination.writeMask, source,
                         error)) {
        return false;
      }
      instruction.sources.push_back(source);
    }
    // Runs last, when the destination and all sources are known and can be checked against each
    // other.
    return checkInstructionOperands(instruction, versionBit_, error);
  }

  // Pushes the opcode, then the destination if there is one, then the sources in written order. A
  // def becomes six tokens: opcode, register and four values.
  void encode(const AssembledInstruction& instruction) {
    tokens_.push_back(instruction.info->opcode | (instruction.coissued ? D3DSI_COISSUE : 0u));
    if (instruction.info->family == InstructionFamily::Definition) {
      tokens_.push_back(encodeDestination(instruction.destination));
      for (float value : instruction.definedValues) {
        uint32_t bits;
        // Copies the float's bit pattern instead of converting its value: 1.0f goes out as
        // 0x3F800000.
        std::memcpy(&bits, &value, sizeof bits);
        tokens_.push_back(bits);
      }
      return;
    }
    if (instruction.hasDestination) tokens_.push_back(encodeDestination(instruction.destination));
    for (const AssembledSource& source : instruction.sources) tokens_.push_back(encodeSource(source));
  }

  // Every message passes through here, and finish() takes any text in errors_ as failure. Past the
  // limit messages are dropped, but by then the assembly has already failed.
  void addError(int line, const std::string& message) {
    if (errorCount_ >= maxErrorCount) return;
    ++errorCount_;
    errors_ += sourceName_ + "(" + std::to_string(line) + "): " + message + "\n";
  }

  // Fills either the tokens or the errors, never both, and moves them out of the members, so it
  // must be the last call.
  ShaderAssembly finish() {
    ShaderAssembly assembly;
    if (errors_.empty()) {
      assembly.tokens = std::move(tokens_);
    } else {
      assembly.errors = std::move(errors_);
    }
    return assembly;
  }

  std::string sourceName_;
  // Zero until readVersion accepts a version; the instruction lookups and register limits depend
  // on it.
  uint32_t versionBit_ = 0;
  std::vector<uint32_t> tokens_;
  std::string errors_;
  size_t errorCount_ = 0;
  ShaderProgramRules* rules_ = nullptr;
  // Once false it stays false: the first error in a line or from the rules ends rule checking for
  // the rest of the source.
  bool rulesActive_ = true;
};

}  // namespace

// Each call gets a fresh assembler, so no state passes from one source to the next.
ShaderAssembly assembleShader(std::string_view source, std::string_view sourceName) {
  return ShaderAssembler(sourceName).run(source);
}
