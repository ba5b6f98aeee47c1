// Bad programs and the message each must give, with the file name and line of the fault.
#include <gtest/gtest.h>

#include <ostream>

#include "case_text.h"

#include <string>
#include <vector>

#include "shader_assembler.h"

namespace {

struct ErrorCase {
  // The whole program with its newlines. Both members are bare pointers to string literals, which
  // live as long as the test program, so the copies googletest makes of a row stay valid.
  const char* source;
  const char* message;  // expected within the error text, after "bad.txt("
};

// Googletest finds this overload by the argument's type, so it has to stay in the namespace of
// ErrorCase. Without it a failing case would be shown as the raw bytes of two pointers. The
// newlines are replaced because the printed parameter shares a line with the test name.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << onOneLine(c.source); }

class AssemblyErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Runs once for each row of errorCases. The file name given to the assembler has to stay
// "bad.txt", since the search text below is built with that same name.
TEST_P(AssemblyErrorTest, FailsWithTheMessage) {
  const ErrorCase& c = GetParam();
  const ShaderAssembly assembly = assembleShader(c.source, "bad.txt");
  // One bad line is enough to refuse the whole program: no tokens may come back, even when the
  // lines before the fault were good.
  EXPECT_TRUE(assembly.tokens.empty()) << c.source;
  // Joining the name and the bracket to the row's text pins the line number as well as the words:
  // "2): unknown instruction 'foo'" is searched for as "bad.txt(2): unknown instruction 'foo'".
  // Because this is a search and not a comparison, a row may give just the start of a message, and
  // further messages about the same program do not fail the test.
  EXPECT_NE(assembly.errors.find(std::string("bad.txt(") + c.message), std::string::npos)
      << "source:\n" << c.source << "\nerrors:\n" << assembly.errors;
}

const ErrorCase errorCases[] = {
    // Version.
    {"mov r0, v0", "1): missing shader version"},
    {"", "1): missing shader version"},
    {"; only a comment\n", "1): missing shader version"},
    {"ps.2.0\nmov r0, v0", "1): unsupported shader version 'ps.2.0'"},
    {"vs.1.1\nvs.1.1", "2): the shader version must be the first statement"},
    // Instructions and operand counts.
    {"ps.1.1\nfoo r0, v0", "2): unknown instruction 'foo'"},
    {"ps.1.1\ntexld r0, t0", "2): instruction 'texld' does not exist in ps.1.1"},
    {"ps.1.1\ncmp r0, v0, c0, c1", "2): instruction 'cmp' does not exist in ps.1.1"},
    {"ps.1.1\ndp4 r0, v0, c0", "2): instruction 'dp4' does not exist in ps.1.1"},
    {"ps.1.4\ntex t0", "2): instruction 'tex' does not exist in ps.1.4"},
    {"vs.1.1\ntex t0", "2): instruction 'tex' does not exist in vs.1.1"},
    {"ps.1.1\nm4x4 r0, v0, c0", "2): instruction 'm4x4' does not exist in ps.1.1"},
    {"vs.1.1\nmov r0, v0, v1", "2): 'mov' takes 2 operands, found 3"},
    {"vs.1.1\nmad r0, v0, c0", "2): 'mad' takes 4 operands, found 3"},
    {"vs.1.1\nmov r0,, v0", "2): empty operand"},
    {"vs.1.1\n+", "2): missing instruction"},
    // Registers per version.
    {"ps.1.1\ntex t4", "2): register 't4' does not exist in ps.1.1 (t0 to t3)"},
    {"ps.1.1\nmov r2, v0", "2): register 'r2' does not exist in ps.1.1 (r0 to r1)"},
    {"ps.1.1\nmov r0, c8", "2): register 'c8' does not exist in ps.1.1 (c0 to c7)"},
    {"ps.1.4\ntexld r6, t0", "2): register 'r6' does not exist in ps.1.4 (r0 to r5)"},
    {"vs.1.1\nmov r12, v0", "2): register 'r12' does not exist in vs.1.1 (r0 to r11)"},
    {"vs.1.1\nmov r0, v16", "2): register 'v16' does not exist in vs.1.1 (v0 to v15)"},
    {"vs.1.1\nmov oT8, v0", "2): register 'oT8' does not exist in vs.1.1 (oT0 to oT7)"},
    {"vs.1.1\nmov oPos, c256", "2): register 'c256' does not exist in vs.1.1"},
    {"vs.1.1\nmov oPos, c99999999999", "2): register 'c100000' does not exist in vs.1.1"},
    {"ps.1.1\nmov r0, a0", "2): unknown register 'a0' in ps.1.1"},
    {"vs.1.1\nmov oPos1, v0", "2): register 'oPos1' does not exist in vs.1.1"},
    {"vs.1.1\nmov r, v0", "2): register 'r' needs a number"},
    {"ps.1.1\nmov v0, c0", "2): register 'v0' cannot be written"},
    {"vs.1.1\nmov c0, v0", "2): register 'c0' cannot be written"},
    {"vs.1.1\nmov r0, oPos", "2): register 'oPos' cannot be read"},
    {"vs.1.1\nmov r0, a0.x", "2): a0 can be read only as an index"},
    {"vs.1.1\nadd a0.x, v0, c0", "2): only 'mov' can write a0"},
    {"vs.1.1\nmov a0, v0", "2): a0 must be written as a0.x"},
    {"vs.1.1\nmov oPos, c[a0.x + 1]\nmov a0.x, v0.x", "2): a0 is read before it is written"},
    {"vs.1.1\nmov a0.y, v0", "2): a0 must be written as a0.x"},
    {"vs.1.1\nmov a0.xy, v0", "2): a0 must be written as a0.x"},
    // A vertex program must write the position; the message names the last line.
    {"vs.1.1\nmov oD0, v0\nmov oT0, v1\n", "3): the vertex shader never writes oPos"},
    {"ps.1.4\nmov r0, t0", "2): in ps.1.4 only texld and texcrd read t# registers"},
    // Instruction modifiers.
    {"ps.1.1\nadd_x3 r0, v0, v1", "2): unknown instruction modifier '_x3'"},
    {"ps.1.1\nmul_x8 r0, v0, v1", "2): instruction modifier '_x8' needs ps.1.4"},
    {"ps.1.3\nmul_d4 r0, v0, v1", "2): instruction modifier '_d4' needs ps.1.4"},
    {"ps.1.1\nmul_x2_d2 r0, v0, v1", "2): only one of _x2 _x4 _x8 _d2 _d4 _d8 is allowed"},
    {"vs.1.1\nadd_sat r0, v0, c0", "2): instruction modifier '_sat' exists only in pixel shaders"},
    {"ps.1.1\ntex_sat t0", "2): instruction modifier '_sat' is allowed only on arithmetic"},
    // Source modifiers.
    {"ps.1.1\nmov r0, v0_foo", "2): unknown source modifier '_foo'"},
    {"ps.1.1\nmov r0, v0_x2", "2): source modifier _x2 needs ps.1.4"},
    {"ps.1.4\nmov r0, -c0", "2): ps.1.4 allows no modifiers on constant registers"},
    {"vs.1.1\nmov r0, v0_bx2", "2): vs.1.1 sources take only the '-' modifier"},
    {"vs.1.1\nmov r0, 1 - v0", "2): vs.1.1 sources take only the '-' modifier"},
    {"ps.1.1\nmov r0, 1 - v0_bias", "2): '1 - register' cannot be combined"},
    {"ps.1.1\nmov r0, v0_bias_bx2", "2): more than one modifier '_bx2'"},
    {"ps.1.1\nmov -r0, v0", "2): a destination takes no source modifiers"},
    {"ps.1.1\ntex t0\ntexbem t1, -t0", "3): 'texbem' sources take no modifiers"},
    {"ps.1.1\ntex t0\ntexreg2ar t1, t0_bx2", "3): 'texreg2ar' sources take no modifiers"},
    {"ps.1.4\ntexld r0, t0_dz", "2): _dz is allowed only on texld with an r# source"},
    {"ps.1.4\ntexld r0, t0_dw", "2): _dw needs the .xyw selector"},
    {"ps.1.4\ntexld r0, t0_bias", "2): 'texld' sources take only _dz or _dw"},
    {"ps.1.1\nmov r0, v0_dz", "2): _dz and _dw are allowed only on texld and texcrd"},
    // Write masks and swizzles.
    {"ps.1.1\nmov r0.rg, v0", "2): write mask must be .rgba, .rgb or .a in ps.1.1"},
    {"vs.1.1\nmov r0.yx, v0", "2): invalid write mask '.yx'"},
    {"vs.1.1\nmov r0.xx, v0", "2): invalid write mask '.xx'"},
    {"vs.1.1\nmov r0.rgb, v0", "2): invalid write mask '.rgb'"},
    {"ps.1.1\nmov r0.xg, v0", "2): invalid write mask '.xg'"},
    {"ps.1.1\ndp3 r0.a, v0, v1", "2): 'dp3' can write only .rgb or .rgba"},
    {"ps.1.1\ntex t0.rgb", "2): 'tex' takes no write mask"},
    {"ps.1.4\nbem r0.rgb, c0, c1", "2): 'bem' must write .rg"},
    {"ps.1.1\nmov r0, v0.yzxw", "2): selector '.yzxw' is not allowed in ps.1.1"},
    {"ps.1.1\nmov r0.rgb, v0.b", "2): the .b selector needs a destination written as .a"},
    {"ps.1.4\nmov r0, v0.xy", "2): ps.1.4 sources allow only the replicate selectors"},
    {"ps.1.4\ntexld r0, t0.xzy", "2): 'texld' source selector '.xzy' is not allowed"},
    {"vs.1.1\nmov r0, v0.xyzwx", "2): invalid swizzle '.xyzwx'"},
    {"vs.1.1\nmov r0, v0.rgba", "2): invalid swizzle '.rgba'"},
    {"ps.1.4\ntexld r0, t0.xyz\ntexld r1, t0.xyw", "3): every read of t0 must use the same"},
    // Operand syntax.
    {"vs.1.1\nmov r0, v0 garbage", "2): unexpected 'garbage' in operand 'v0 garbage'"},
    {"vs.1.1\nmov r0, v0$", "2): unexpected '$' in operand 'v0$'"},
    {"vs.1.1\nmov r0, 2", "2): expected a register in operand '2'"},
    {"vs.1.1\nmov r0, 1 + v0", "2): expected '1 - register' in operand '1 + v0'"},
    {"vs.1.1\nmov oPos, c[a0.x + ]", "2): expected a number after '+'"},
    {"vs.1.1\nmov oPos, c[a0.y]", "2): expected a0.x or a number in the register index"},
    {"vs.1.1\nmov oPos, c[a0.x", "2): expected ']' to close the register index"},
    {"vs.1.1\nmov r0, v0.", "2): expected components after '.'"},
    {"vs.1.1\n/* open\nmov oPos, v0", "2): comment '/*' is not closed"},
    // Relative addressing.
    {"ps.1.1\nmov r0, c[a0.x]", "2): relative addressing [a0.x + n] is allowed only on vs.1.1"},
    {"vs.1.1\nmov oPos, v[a0.x]", "2): relative addressing [a0.x + n] is allowed only on vs.1.1"},
    {"vs.1.1\nmov c[a0.x], v0", "2): relative addressing is allowed only on source constants"},
    // Read ports.
    {"vs.1.1\nadd oPos, c0, c1", "2): too many different c# registers read by one instruction"},
    {"vs.1.1\nadd oPos, v0, v1", "2): too many different v# registers read by one instruction"},
    {"ps.1.1\nmov r0, v0\nmad r0, r0, r1, r0", "3): r1 is read before it is written"},
    {"ps.1.1\nmad r0, c0, c1, c2", "2): too many different c# registers"},
    {"ps.1.1\ntex t0\ntex t1\ntex t2\nmad r0, t0, t1, t2", "5): too many different t# registers"},
    // Definitions.
    {"ps.1.1\ndef c0, 1, 2, 3", "2): 'def' takes 5 operands, found 4"},
    {"ps.1.1\ndef r0, 1, 2, 3, 4", "2): 'def' defines a constant register"},
    {"ps.1.1\ndef c0.x, 1, 2, 3, 4", "2): 'def' defines a constant register"},
    {"ps.1.1\ndef c8, 1, 2, 3, 4", "2): register 'c8' does not exist in ps.1.1"},
    {"ps.1.1\ndef c0, 1, x, 0, 0", "2): 'def' needs four numbers, not 'x'"},
    {"ps.1.1\ndef c0, nan, 0, 0, 0", "2): 'def' needs four numbers, not 'nan'"},
    {"ps.1.1\ndef c0, 0, inf, 0, 0", "2): 'def' needs four numbers, not 'inf'"},
    {"ps.1.1\ndef c0, 0, 0, -infinity, 0", "2): 'def' needs four numbers, not '-infinity'"},
    {"ps.1.1\ndef c0, 0x10, 0, 0, 0", "2): 'def' needs four numbers, not '0x10'"},
    {"ps.1.1\ndef c0, 1e, 0, 0, 0", "2): 'def' needs four numbers, not '1e'"},
    {"ps.1.1\ndef c0, ., 0, 0, 0", "2): 'def' needs four numbers, not '.'"},
    {"ps.1.1\ndef c0, 1.0ff, 0, 0, 0", "2): 'def' needs four numbers, not '1.0ff'"},
    {"ps.1.1\ndef c0, 1e39, 0, 0, 0", "2): 'def' value '1e39' is beyond the float range"},
    {"ps.1.1\ndef c0, 0, -4e38, 0, 0", "2): 'def' value '-4e38' is beyond the float range"},
    {"ps.1.1\nmov r0, v0\ndef c0, 0, 0, 0, 0", "3): 'def' must come before the first instruction"},
    // Order of texture and arithmetic instructions.
    {"ps.1.1\nmov r0, v0\ntex t0", "3): texture instruction 'tex' after an arithmetic instruction"},
    {"ps.1.3\nmov r0, v0\ntexkill t0", "3): texture instruction 'texkill' after an arithmetic"},
    {"ps.1.4\nmov r0, v0\ntexld r1, t0", "3): texture instruction 'texld' after an arithmetic "
                                         "instruction of the same phase"},
    // ps.1.4 phases.
    {"ps.1.4\nmov r0, v0\nphase\nmov r0, r0", "2): color registers v# can be read only after"},
    {"ps.1.4\ntexld r0, t0\nphase\nphase", "4): only one 'phase' is allowed"},
    {"ps.1.4\ntexld r0, t0\nphase\nbem r1.rg, r0, r0", "4): 'bem' must be in the first phase"},
    {"ps.1.4\ntexld r0, t0\nbem r1.rg, r0, r0", "3): 'bem' must be in the first phase"},
    {"ps.1.4\ntexld r0, t0\nphase\ntexld r1, r0\ntexld r2, r1", "5): texld coordinates r1 must "
                                                                "be written in the first phase"},
    {"ps.1.4\ntexld r0, t0\ntexld r1, r0\nphase", "3): texld can read r# coordinates only after"},
    // Without a marker the whole program is the second phase: r# holds nothing from a first.
    {"ps.1.4\ntexld r0, t0\ntexld r1, r0", "3): texld coordinates r0 must be written in the "
                                           "first phase, but there is no 'phase'"},
    {"ps.1.4\ntexld r0, t0\ntexld r1, r0_dz.xyz\nmov r0, r1", "3): texld coordinates r0 must"},
    {"ps.1.4\ntexdepth r5", "2): 'texdepth' must come after 'phase'"},
    {"ps.1.4\ntexcrd r0.rg, t0\nphase\ntexdepth r0", "4): 'texdepth' can use only r5"},
    {"ps.1.4\ntexcrd r5.rg, t0\nphase\ntexdepth r5\nmov r0, r5", "5): r5 cannot be used after"},
    {"ps.1.4\ntexcrd r0, t0.x", "2): 'texcrd' source selector '.x' is not allowed"},
    {"ps.1.4\ntexcrd r0.a, t0", "2): 'texcrd' takes no write mask other than .rgb or .rg"},
    {"ps.1.4\ntexld r0, c0", "2): 'texld' reads coordinates from t# or r#"},
    // Co-issue.
    {"ps.1.1\n+mov r0.a, v0", "2): the first instruction cannot be co-issued"},
    {"ps.1.4\ndef c0, 0, 0, 0, 0\n+mov r0.a, c0", "3): the first instruction cannot be co-issued"},
    {"ps.1.1\nmov r0.rgb, v0\ntex t0\n+mov r0.a, v1", "3): texture instruction 'tex' after"},
    {"ps.1.1\nmov r0, v0\n+mov r1.a, v1", "3): co-issued instructions must write color (.rgb) "
                                          "and alpha (.a) separately"},
    {"ps.1.1\nmov r0.rgb, v0\n+mov r1.a, v1\n+mov r1.rgb, v1", "4): '+' must follow"},
    {"ps.1.1\ntex t0\n+tex t1", "3): 'tex' cannot be co-issued"},
    {"vs.1.1\nmov r0, v0\n+mov r1, v1", "3): co-issue '+' exists only in pixel shaders"},
    // Temporaries must be written before they are read.
    {"vs.1.1\nmov oPos, r0", "2): r0 is read before it is written"},
    {"ps.1.4\ntexkill r0", "2): r0 is read before it is written"},
    // Texture instruction operands and the texm* sequences.
    {"ps.1.1\ntex t1\ntexbem t0, t1", "3): 'texbem' must read a texture register numbered below"},
    {"ps.1.1\nmov r0, v0\ncnd r0, r0, c0, c1", "3): the first source of 'cnd' must be r0.a"},
    {"ps.1.1\ntex r0", "2): 'tex' must write a texture register t#"},
    {"ps.1.4\ntexld t0, t1", "2): register 't0' cannot be written"},
    {"ps.1.1\ntex t0\ntexm3x2tex t1, t0", "3): 'texm3x2tex' must follow texm3x2pad"},
    {"ps.1.1\ntex t0\ntexm3x3tex t1, t0", "3): 'texm3x3tex' must follow two texm3x3pad"},
    {"ps.1.1\ntex t0\ntexm3x2pad t1, t0\nmov r0, v0",
     "4): 'mov' breaks the texm* matrix sequence begun on line 3"},
    {"ps.1.1\ntex t0\ntexm3x3pad t1, t0\ntexm3x3pad t3, t0\ntexm3x3tex t3, t0",
     "4): texm* matrix rows must write consecutive registers: expected t2"},
    {"ps.1.1\ntex t0\ntexm3x3pad t1, t0", "3): texm* matrix sequence is not finished"},
    {"ps.1.1\ntex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\ntexm3x3spec t3, t0, t1",
     "5): the eye-ray source of 'texm3x3spec' must be a constant register"},
    // Texture registers: written by a texture instruction before any read; what texbem or
    // texbeml read, only they read again.
    {"ps.1.1\nmov r0, t0", "2): t0 is read before a texture instruction writes it"},
    {"ps.1.2\ntex t0\nadd r0, t0, t1", "3): t1 is read before a texture instruction writes it"},
    {"ps.1.1\ntexbem t1, t0", "2): t0 is read before a texture instruction writes it"},
    {"ps.1.3\ntexcoord t0\ntexm3x2pad t2, t1\ntexm3x2tex t3, t0", "3): t1 is read before"},
    {"ps.1.1\ntexkill t0\nmov r0, t0", "3): t0 is read before a texture instruction writes it"},
    {"ps.1.1\ntex t0\ntexbem t1, t0\nmov r0, t0",
     "4): t0 was read by texbem or texbeml, so only they may read it"},
    {"ps.1.1\ntex t0\ntexbeml t1, t0\ntexreg2ar t2, t0", "4): t0 was read by texbem or texbeml"},
    {"ps.1.2\ntex t0\ntexbem t1, t0\ntexbem t2, t1\nmov r0, t1",
     "5): t1 was read by texbem or texbeml"},
};

// No name generator is given, so the cases are numbered by their place in the table, from 0. A row
// inserted in the middle shifts the numbers of the rows after it, which matters to anyone who
// filters by such a name.
INSTANTIATE_TEST_SUITE_P(BadLines, AssemblyErrorTest, ::testing::ValuesIn(errorCases));

// Programs at an instruction-count limit and one instruction past it.
struct Lines {
  // One or more instructions separated by newlines, without a newline at the end, because
  // limitProgram adds that one. An extra newline here would move the later lines down and break
  // the expected line numbers.
  const char* text;
  // Counts repeats of the whole text, not instructions: a text of four tex lines used once already
  // makes four instructions.
  int times;
};

// A program described by its repeated parts, so that 128 equal instructions need no literal of 128
// lines. The parts are written out in the order of the body.
struct LimitCase {
  const char* version;
  std::vector<Lines> body;
  // When set, this is the complete message after the opening bracket, without its final newline.
  // It cannot be shortened as in ErrorCase, because the test compares the whole error text.
  const char* message;  // nullptr: accepted
};

std::string limitProgram(const LimitCase& c) {
  std::string text = std::string(c.version) + "\n";
  for (const Lines& lines : c.body) {
    for (int i = 0; i < lines.times; ++i) text += std::string(lines.text) + "\n";
  }
  return text;
}

// Prints the expected outcome instead of the program, which can run to over a hundred lines. A
// null message needs its own word, since streaming a null char pointer is undefined.
void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.version << ": " << (c.message ? c.message : "accepted");
}

class InstructionCountTest : public ::testing::TestWithParam<LimitCase> {};

// Handles both sides of a limit: rows without a message must assemble with no errors, and the
// others must give exactly one message.
TEST_P(InstructionCountTest, AllowsTheLimitAndRefusesOneMore) {
  const LimitCase& c = GetParam();
  const ShaderAssembly assembly = assembleShader(limitProgram(c), "count.txt");
  // The accepted rows have to leave here, because the comparison below appends the message to a
  // std::string, which must not be done with a null pointer.
  if (c.message == nullptr) {
    EXPECT_EQ(assembly.errors, "") << limitProgram(c);
    return;
  }
  EXPECT_EQ(assembly.errors, std::string("count.txt(") + c.message + "\n") << limitProgram(c);
}

// Uses up the four texture instructions ps.1.1 allows. It also writes t0 and t1, which the
// arithmetic lines after it read; without that they would fail for reading an unwritten register.
const char* const fourTextures = "tex t0\ntex t1\ntex t2\ntex t3";
const char* const sixTexlds =
    "texld r0, t0\ntexld r1, t1\ntexld r2, t2\ntexld r3, t3\ntexld r4, t4\ntexld r5, t5";
// Two lines that count as one arithmetic instruction: the first writes color, the second alpha.
// Both read r0, so the rows that use it put a mov to r0 first, and that mov takes one of the eight
// places: 1 + 7 pairs is exactly the limit.
const char* const pair = "mul r0.rgb, r0, v0\n+add r0.a, r0, v1";

const LimitCase limitCases[] = {
    {"vs.1.1", {{"mov oPos, v0", 128}}, nullptr},
    {"vs.1.1", {{"def c0, 1, 1, 1, 1", 3}, {"mov oPos, v0", 128}}, nullptr},
    {"vs.1.1", {{"mov oPos, v0", 129}}, "130): more than 128 instructions in vs.1.1"},
    {"ps.1.1", {{fourTextures, 1}, {"mov r0, t0", 1}, {"add r0, r0, t1", 7}}, nullptr},
    {"ps.1.1", {{fourTextures, 1}, {"texkill t0", 1}},
     "6): more than 4 texture instructions in ps.1.1"},
    {"ps.1.3", {{"mov r0, v0", 9}},
     "10): more than 8 arithmetic instructions in ps.1.3 (a co-issued pair counts as one)"},
    {"ps.1.2", {{"mov r0, v0", 1}, {pair, 7}}, nullptr},
    {"ps.1.2", {{"mov r0, v0", 1}, {pair, 7}, {"mov r0.a, v0", 1}},
     "17): more than 8 arithmetic instructions in ps.1.2 (a co-issued pair counts as one)"},
    {"ps.1.4",
     {{sixTexlds, 1}, {"add r0, r0, r1", 8}, {"phase", 1}, {sixTexlds, 1}, {"mul r0, r0, v0", 8}},
     nullptr},
    {"ps.1.4", {{sixTexlds, 1}, {"texld r0, t1", 1}},
     "8): more than 6 texture instructions in a phase in ps.1.4"},
    {"ps.1.4", {{"texld r0, t0", 1}, {"mov r0, r0", 9}},
     "11): more than 8 arithmetic instructions in a phase in ps.1.4 (a co-issued pair counts as "
     "one)"},
    {"ps.1.4", {{"texld r0, t0", 1}, {"phase", 1}, {sixTexlds, 1}, {"texkill t0", 1}},
     "10): more than 6 texture instructions in the second phase in ps.1.4"},
    {"ps.1.4", {{"texld r0, t0", 1}, {"phase", 1}, {"mov r0, v0", 1}, {pair, 7}, {pair, 1}},
     "19): more than 8 arithmetic instructions in the second phase in ps.1.4 (a co-issued pair "
     "counts as one)"},
};

INSTANTIATE_TEST_SUITE_P(Limits, InstructionCountTest, ::testing::ValuesIn(limitCases));

// Shows that assembly goes on after a bad line, and that messages come in the order of the lines.
TEST(AssemblyErrors, ReportEveryBadLineOfTheFileWithItsNumber) {
  const ShaderAssembly assembly =
      assembleShader("vs.1.1\nmov oPos, v0\nfoo r0\n\nmov r0, v99\n", "shaders/x.txt");
  EXPECT_EQ(assembly.errors,
            "shaders/x.txt(3): unknown instruction 'foo'\n"
            "shaders/x.txt(5): register 'v99' does not exist in vs.1.1 (v0 to v15)\n");
}

// Keeps the error text bounded for input that is wrong throughout: 1000 unknown instructions must
// give 100 messages.
TEST(AssemblyErrors, StopCollectingAfterAHundredMessages) {
  std::string source = "vs.1.1\n";
  for (int i = 0; i < 1000; ++i) source += "bad\n";
  const ShaderAssembly assembly = assembleShader(source, "many.txt");
  size_t lines = 0;
  // Each message ends in one newline, so counting newlines counts messages; the comparison adds 1
  // or 0. A closing note such as "too many errors" on a line of its own would make 101 and fail
  // the test.
  for (char c : assembly.errors) lines += c == '\n';
  EXPECT_EQ(lines, 100u);
}

}  // namespace
