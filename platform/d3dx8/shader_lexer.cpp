// Comment removal, line splitting and statement splitting for shader assembly text.
#include "shader_lexer.h"

namespace {

// Turns shader assembly text into trimmed, numbered lines without comments, and then a line into
// its co-issue mark, mnemonic and operand texts. The two steps are separate calls, so the caller
// can look at unterminatedCommentLine before splitting statements. The whitespace test leaves out
// the newline, which the line splitter handles itself.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string toLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

ShaderSourceText splitShaderSource(std::string_view source) {
  ShaderSourceText result;
  std::string current;
  int lineNumber = 1;
  int commentStartLine = 0;  // nonzero while inside /* */
  auto finishLine = [&] {
    std::string_view text = trim(current);
    // Uses the current lineNumber, so it has to run before the number is raised.
    if (!text.empty()) result.lines.push_back({lineNumber, std::string(text)});
    current.clear();
  };
  size_t i = 0;
  while (i < source.size()) {
    const char c = source[i];
    // Tested before the comment state, so lines inside a block comment are still counted, and a
    // statement broken by one becomes two lines.
    if (c == '\n') {
      finishLine();
      ++lineNumber;
      ++i;
    } else if (commentStartLine != 0) {
      if (c == '*' && i + 1 < source.size() && source[i + 1] == '/') {
        commentStartLine = 0;
        current += ' ';  // a block comment separates the words around it
        i += 2;
      } else {
        ++i;
      }
    } else if (c == ';' || (c == '/' && i + 1 < source.size() && source[i + 1] == '/')) {
      while (i < source.size() && source[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
      commentStartLine = lineNumber;
      i += 2;
    } else {
      current += c;
      ++i;
    }
  }
  finishLine();
  result.unterminatedCommentLine = commentStartLine;
  return result;
}

bool splitShaderStatement(const std::string& line, ShaderStatement& statement,
                          std::string& error) {
  std::string_view rest = trim(line);
  statement = ShaderStatement{};
  if (!rest.empty() && rest.front() == '+') {
    statement.coissued = true;
    rest = trim(rest.substr(1));
  }
  size_t mnemonicEnd = 0;
  // A comma also ends the mnemonic, so "mov,r0" leaves ",r0" and is refused for its empty first
  // operand.
  while (mnemonicEnd < rest.size() && !isSpace(rest[mnemonicEnd]) && rest[mnemonicEnd] != ',') {
    ++mnemonicEnd;
  }
  statement.mnemonic = toLowerAscii(rest.substr(0, mnemonicEnd));
  rest = trim(rest.substr(mnemonicEnd));
  if (rest.empty()) return true;
  while (true) {
    const size_t comma = rest.find(',');
    std::string_view operand = trim(rest.substr(0, comma));
    // Also catches a trailing comma: "mov r0," leaves nothing after the comma.
    if (operand.empty()) {
      error = "empty operand";
      return false;
    }
    statement.operands.emplace_back(operand);
    if (comma == std::string_view::npos) return true;
    rest = rest.substr(comma + 1);
  }
}
