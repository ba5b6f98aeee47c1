// A small cursor parser for one operand; it reads each character at most once and never past
// the end, whatever the text.
#include "shader_operand_syntax.h"

#include "shader_lexer.h"

namespace {

// Register numbers and offsets above this are errors anyway; the cap keeps them from overflowing.
constexpr uint32_t largestNumber = 99999;

// Steps through one operand without copying it, so the viewed text must outlive the cursor. The
// accept-style methods advance only on a match and otherwise leave the position alone, which lets
// a caller try one form after another without backing up.
class OperandCursor {
 public:
  explicit OperandCursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return position_ >= text_.size(); }
  // The '\0' given at the end is not a letter, digit, space or tab, so the scanning loops stop
  // there without a bounds check of their own.
  char peek() const { return atEnd() ? '\0' : text_[position_]; }
  std::string_view remaining() const { return text_.substr(position_); }
  void skipSpaces() {
    while (peek() == ' ' || peek() == '\t') ++position_;
  }
  bool accept(char c) {
    if (atEnd() || text_[position_] != c) return false;
    ++position_;
    return true;
  }
  std::string letters() {
    const size_t start = position_;
    while (isLetter(peek())) ++position_;
    return toLowerAscii(text_.substr(start, position_ - start));
  }
  std::string word() {
    const size_t start = position_;
    while (isLetter(peek()) || isDigit(peek())) ++position_;
    return toLowerAscii(text_.substr(start, position_ - start));
  }
  // False if there is no digit; a number beyond largestNumber reads as largestNumber + 1.
  bool number(uint32_t& value) {
    if (!isDigit(peek())) return false;
    value = 0;
    while (isDigit(peek())) {
      // Growth stops once the cap is passed, but the remaining digits are still consumed.
      // "1234567" grows to 123456, skips the 7 and comes out as 100000, so no tail of digits is
      // left to be parsed as something else.
      if (value <= largestNumber) value = value * 10 + static_cast<uint32_t>(peek() - '0');
      ++position_;
    }
    if (value > largestNumber) value = largestNumber + 1;
    return true;
  }
  // True (and consumed) if the text continues with "a0.x", any case.
  bool addressRegister() {
    const std::string_view rest = remaining();
    if (rest.size() < 4 || toLowerAscii(rest.substr(0, 4)) != "a0.x") return false;
    // A letter or digit right after the x means a longer word, so "a0.xy" and "a0.x4" are refused
    // and nothing is consumed.
    if (rest.size() > 4 && (isLetter(rest[4]) || isDigit(rest[4]))) return false;
    position_ += 4;
    return true;
  }

  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

// Parses what follows an already consumed '[' up to and including ']'. The offset may stand on
// either side of a0.x: "a0.x + 4" and "4 + a0.x" both give relative with number 4, while "a0.x"
// alone gives offset 0.
bool parseIndex(OperandCursor& cursor, ParsedOperand& operand, std::string& error) {
  cursor.skipSpaces();
  uint32_t offset = 0;
  // The failed attempt consumes nothing, so the plain number can still be tried from the same
  // position.
  if (cursor.addressRegister()) {
    operand.relative = true;
    cursor.skipSpaces();
    if (cursor.accept('+')) {
      cursor.skipSpaces();
      if (!cursor.number(offset)) {
        error = "expected a number after '+' in the register index";
        return false;
      }
    }
  } else if (cursor.number(offset)) {
    cursor.skipSpaces();
    if (cursor.accept('+')) {
      cursor.skipSpaces();
      if (!cursor.addressRegister()) {
        error = "expected a0.x after '+' in the register index";
        return false;
      }
      operand.relative = true;
    }
  } else {
    error = "expected a0.x or a number in the register index";
    return false;
  }
  cursor.skipSpaces();
  if (!cursor.accept(']')) {
    error = "expected ']' to close the register index";
    return false;
  }
  // A bracketed index ends in the same fields as a direct number, so "c[6]" and "c6" parse alike.
  operand.hasNumber = true;
  operand.number = offset;
  return true;
}

// Expects a lower case name, as word() returns it. An unknown name leaves suffix untouched.
bool parseSuffixModifier(const std::string& name, OperandSuffix& suffix) {
  if (name == "bias") suffix = OperandSuffix::Bias;
  else if (name == "bx2") suffix = OperandSuffix::SignedScale;
  else if (name == "x2") suffix = OperandSuffix::Times2;
  else if (name == "dz" || name == "db") suffix = OperandSuffix::DivideByZ;
  else if (name == "dw" || name == "da") suffix = OperandSuffix::DivideByW;
  else return false;
  return true;
}

}  // namespace

bool parseShaderOperand(std::string_view text, ParsedOperand& operand, std::string& error) {
  // Clears what an earlier parse left in a reused operand. After a failure the operand can be
  // partly filled, so it is meaningful only when true is returned.
  operand = ParsedOperand{};
  OperandCursor cursor(text);
  cursor.skipSpaces();
  if (cursor.accept('-')) {
    operand.negate = true;
    cursor.skipSpaces();
  }
  // Register names start with a letter, so a leading 1 can only begin "1 -". A minus before it is
  // kept as well: "-1 - r0" sets both negate and complement.
  if (cursor.peek() == '1') {
    cursor.accept('1');
    cursor.skipSpaces();
    if (!cursor.accept('-')) {
      error = "expected '1 - register' in operand '" + std::string(text) + "'";
      return false;
    }
    operand.complement = true;
    cursor.skipSpaces();
  }
  // Letters end at the first digit, which splits "r0" into "r" and 0, while "oPos" becomes "opos"
  // without a number.
  operand.registerName = cursor.letters();
  if (operand.registerName.empty()) {
    error = "expected a register in operand '" + std::string(text) + "'";
    return false;
  }
  operand.hasNumber = cursor.number(operand.number);
  cursor.skipSpaces();
  // Brackets are taken only when no number was read. In "c4[2]" the '[' falls through to the loop
  // below and is reported as unexpected.
  if (!operand.hasNumber && cursor.accept('[')) {
    if (!parseIndex(cursor, operand, error)) return false;
  }
  // Suffix and selector are accepted once each and in either order, so "r0_bx2.a" and "r0.a_bx2"
  // give the same result. Each pass either consumes text or returns, so the loop ends.
  while (!cursor.atEnd()) {
    cursor.skipSpaces();
    if (cursor.accept('_')) {
      // Names such as bx2 contain digits, so letters() would cut them short. The name is read
      // before the duplicate test so that the message can quote it.
      const std::string name = cursor.word();
      if (operand.suffix != OperandSuffix::None) {
        error = "more than one modifier '_" + name + "' in operand '" + std::string(text) + "'";
        return false;
      }
      if (!parseSuffixModifier(name, operand.suffix)) {
        error = "unknown source modifier '_" + name + "'";
        return false;
      }
    } else if (cursor.accept('.')) {
      if (operand.hasSelector) {
        error = "more than one '.' selector in operand '" + std::string(text) + "'";
        return false;
      }
      operand.hasSelector = true;
      // Any run of letters passes here; whether they name real components is not decided at this
      // level.
      operand.selector = cursor.letters();
      if (operand.selector.empty()) {
        error = "expected components after '.' in operand '" + std::string(text) + "'";
        return false;
      }
    } else if (!cursor.atEnd()) {
      error = "unexpected '" + std::string(cursor.remaining()) + "' in operand '" +
              std::string(text) + "'";
      return false;
    }
  }
  return true;
}
