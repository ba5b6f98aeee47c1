// Source lines and the exact tokens they must give, worked out by hand from the documented
// encoding: instruction token = opcode | co-issue bit 30; parameter tokens have bit 31 set,
// register type in bits 28-30, number in the low bits, destination write mask in bits 16-19,
// saturate bit 20, result shift in bits 24-27, source swizzle in bits 16-23 (2 bits per channel,
// identity 0xE4), source modifier in bits 24-27, relative addressing bit 13.
#include <gtest/gtest.h>

#include <ostream>

#include "case_text.h"

#include <cstdint>
#include <string>
#include <vector>

#include "shader_assembler.h"

namespace {

// Assembles short shader sources and compares the whole token stream with one written out by hand.
// Each row gives a version, a body and the body's tokens; the test adds the framing that is the
// same for all rows, so a table holds only what its line encodes. Vertex rows are also wrapped in
// two fixed instructions, once in the source and once in the expected tokens, and the two must be
// changed together. The four tables run through the same test, one suite each.
struct EncodingCase {
  // Must have the form "vs.1.1", since the kind is read from character 0 and the digits from
  // characters 3 and 5.
  const char* version;
  const char* body;
  std::vector<uint32_t> tokens;  // between the version token and the end token
};

// Puts the version token in front and the end token 0x0000FFFF behind, so a missing or extra token
// anywhere in the program fails the comparison.
std::vector<uint32_t> expectedStream(uint32_t versionToken, const std::vector<uint32_t>& body) {
  std::vector<uint32_t> stream{versionToken};
  stream.insert(stream.end(), body.begin(), body.end());
  stream.push_back(0x0000FFFF);
  return stream;
}

// The high half tells vertex from pixel programs; the major number goes in bits 8 and up, the
// minor in the low byte. "ps.1.4" gives 0xFFFF0104 and "vs.1.1" gives 0xFFFE0101. Only single
// digits work.
uint32_t versionToken(const std::string& version) {
  const uint32_t high = version[0] == 'v' ? 0xFFFE0000 : 0xFFFF0000;
  return high | static_cast<uint32_t>(version[3] - '0') << 8 | static_cast<uint32_t>(version[5] - '0');
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EncodingCase. Without it a failure would show the raw bytes of the row.
void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.version << ": " << onOneLine(c.body); }

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// A vertex program must write a0 before relative reads and must write oPos: each case comes
// between "mov a0.x, v0.x" and "mov oPos, v0".
const std::vector<uint32_t> movAddressTokens = {0x00000001, 0xB0010000, 0x90000000};
// Opcode 1, then oPos as register type 4, number 0, with all four mask bits, then v0 with the
// identity swizzle.
const std::vector<uint32_t> movPositionTokens = {0x00000001, 0xC00F0000, 0x90E40000};

TEST_P(EncodingTest, GivesTheDocumentedTokens) {
  const EncodingCase& c = GetParam();
  const bool vertex = c.version[0] == 'v';
  std::vector<uint32_t> body = c.tokens;
  // Pixel rows get no wrapping and must be complete programs by themselves, including any tex that
  // a later instruction reads.
  if (vertex) {
    body.insert(body.begin(), movAddressTokens.begin(), movAddressTokens.end());
    body.insert(body.end(), movPositionTokens.begin(), movPositionTokens.end());
  }
  const ShaderAssembly assembly = assembleShader(
      std::string(c.version) + "\n" + (vertex ? "mov a0.x, v0.x\n" : "") + c.body +
          (vertex ? "\nmov oPos, v0\n" : "\n"),
      "case.txt");
  // Checked first and fatally, so a rejected row shows the assembler's own message instead of a
  // long token difference.
  ASSERT_EQ(assembly.errors, "") << c.body;
  EXPECT_EQ(assembly.tokens, expectedStream(versionToken(c.version), body)) << c.body;
}

// In the mad row, oD0.xyz is type 5 with mask 7, giving 0xD0070000. The source c2.x repeats x in
// all channels, swizzle 0x00. For -v1.yzxw the channels 1, 2, 0, 3 pack from the low bits up as 1
// + 8 + 0 + 192 = 0xC9, and negation is modifier 1, giving 0x91C90001. A short swizzle repeats its
// last channel: .xy is x, y, y, y, or 0x54. Relative reads set bit 13, so c[a0.x + 6] ends in
// 0x2006. The outputs oPos, oFog and oPts share type 4 as numbers 0, 1 and 2.
const EncodingCase vertexCases[] = {
    {"vs.1.1", "mov oPos, v0", {0x00000001, 0xC00F0000, 0x90E40000}},
    {"vs.1.1", "add r0, v0, c1", {0x00000002, 0x800F0000, 0x90E40000, 0xA0E40001}},
    {"vs.1.1", "sub r0, v0, c1", {0x00000003, 0x800F0000, 0x90E40000, 0xA0E40001}},
    {"vs.1.1", "sub r0, v0, -c1", {0x00000003, 0x800F0000, 0x90E40000, 0xA1E40001}},
    {"vs.1.1", "mad oD0.xyz, v1, c2.x, -v1.yzxw",
     {0x00000004, 0xD0070000, 0x90E40001, 0xA0000002, 0x91C90001}},
    {"vs.1.1", "m4x4 oPos, v0, c0", {0x00000014, 0xC00F0000, 0x90E40000, 0xA0E40000}},
    {"vs.1.1", "m3x3 r1.xyz, v1, c4", {0x00000017, 0x80070001, 0x90E40001, 0xA0E40004}},
    {"vs.1.1", "mov a0.x, v5.x", {0x00000001, 0xB0010000, 0x90000005}},
    {"vs.1.1", "mov oT0.xy, c[a0.x + 6]", {0x00000001, 0xE0030000, 0xA0E42006}},
    {"vs.1.1", "mov oT7, c[ 7 + a0.x ]", {0x00000001, 0xE00F0007, 0xA0E42007}},
    {"vs.1.1", "mov oT1, c[a0.x]", {0x00000001, 0xE00F0001, 0xA0E42000}},
    {"vs.1.1", "dp4 oFog.x, v0, c3", {0x00000009, 0xC0010001, 0x90E40000, 0xA0E40003}},
    {"vs.1.1", "mov oPts, v0.x", {0x00000001, 0xC00F0002, 0x90000000}},
    {"vs.1.1", "rcp oD1.w, v0.w", {0x00000006, 0xD0080001, 0x90FF0000}},
    {"vs.1.1", "expp oT2.y, v0.z", {0x0000004E, 0xE0020002, 0x90AA0000}},
    {"vs.1.1", "mov oT3, v0.xy", {0x00000001, 0xE00F0003, 0x90540000}},
    {"vs.1.1", "mov r11, v15\nmov oPos, r11",
     {0x00000001, 0x800F000B, 0x90E4000F, 0x00000001, 0xC00F0000, 0x80E4000B}},
    {"vs.1.1", "mov oPos, c255", {0x00000001, 0xC00F0000, 0xA0E400FF}},
    {"vs.1.1", "lit r0, v0\ndst r1, r0, v1\nfrc r2, r1",
     {0x00000010, 0x800F0000, 0x90E40000, 0x00000011, 0x800F0001, 0x80E40000, 0x90E40001,
      0x00000013, 0x800F0002, 0x80E40001}},
    {"vs.1.1", "nop", {0x00000000}},
    {"vs.1.1", "def c10, 1, 0.5, -2, 0",
     {0x00000051, 0xA00F000A, 0x3F800000, 0x3F000000, 0xC0000000, 0x00000000}},
    // Comments of every documented form, and case, change nothing.
    {"vs.1.1", "MOV oPos, V0 ; semicolon", {0x00000001, 0xC00F0000, 0x90E40000}},
    {"vs.1.1", "mov /* block */ oPos, v0 // slashes", {0x00000001, 0xC00F0000, 0x90E40000}},
    {"vs.1.1", "/* a comment\n   over lines */ mov oPos, v0", {0x00000001, 0xC00F0000, 0x90E40000}},
};

// The result shift is a signed 4-bit number: _x2 is 1, _x4 is 2 and _d2 is -1, stored as 0xF. So
// add_d2_sat r1.a gives 0x8F180001: shift F, saturate bit plus alpha mask 8, register 1. Source
// modifiers run from 1 to 6 here: negate, _bias, negated _bias, _bx2, negated _bx2 and 1 - x.
// Colour and position letters are the same channels, so .b and .z both give 0xAA. A leading + sets
// bit 30 of the opcode token. def stores raw float bits, so -0.0 keeps its sign as 0x80000000.
const EncodingCase pixel11Cases[] = {
    {"ps.1.1", "tex t0", {0x00000042, 0xB00F0000}},
    {"ps.1.1", "texcoord t1", {0x00000040, 0xB00F0001}},
    {"ps.1.1", "texkill t3", {0x00000041, 0xB00F0003}},
    {"ps.1.1", "mov r0, v0", {0x00000001, 0x800F0000, 0x90E40000}},
    {"ps.1.1", "sub r0, v0, c1", {0x00000003, 0x800F0000, 0x90E40000, 0xA0E40001}},
    {"ps.1.1", "add_x2 r0, v0, c0", {0x00000002, 0x810F0000, 0x90E40000, 0xA0E40000}},
    {"ps.1.1", "add_x4 r0, v0, c0", {0x00000002, 0x820F0000, 0x90E40000, 0xA0E40000}},
    {"ps.1.1", "mul_sat r0.rgb, v0, v1", {0x00000005, 0x80170000, 0x90E40000, 0x90E40001}},
    {"ps.1.1", "add_d2_sat r1.a, v0, c7", {0x00000002, 0x8F180001, 0x90E40000, 0xA0E40007}},
    {"ps.1.1", "tex t0\ndp3_sat r0, t0_bx2, v0_bx2",
     {0x00000042, 0xB00F0000, 0x00000008, 0x801F0000, 0xB4E40000, 0x94E40000}},
    // Source modifiers on constants are kept as written.
    {"ps.1.1", "mov r0, -c0_bias", {0x00000001, 0x800F0000, 0xA3E40000}},
    {"ps.1.1", "mov r0, c1_bx2", {0x00000001, 0x800F0000, 0xA4E40001}},
    {"ps.1.1", "mov r0, -c2", {0x00000001, 0x800F0000, 0xA1E40002}},
    {"ps.1.1", "mov r0, 1 - v0", {0x00000001, 0x800F0000, 0x96E40000}},
    {"ps.1.1", "mov r0, -v0_bx2", {0x00000001, 0x800F0000, 0x95E40000}},
    {"ps.1.1", "mov r0, v0_bias", {0x00000001, 0x800F0000, 0x92E40000}},
    {"ps.1.1", "mov r0, v0.a", {0x00000001, 0x800F0000, 0x90FF0000}},
    {"ps.1.1", "mov r0.a, v0.b", {0x00000001, 0x80080000, 0x90AA0000}},
    {"ps.1.1", "mov r0.w, v0.z", {0x00000001, 0x80080000, 0x90AA0000}},
    {"ps.1.1", "mov r0, v0.rgba", {0x00000001, 0x800F0000, 0x90E40000}},
    {"ps.1.1", "lrp r0, v0, c0, c1",
     {0x00000012, 0x800F0000, 0x90E40000, 0xA0E40000, 0xA0E40001}},
    {"ps.1.1", "mov r0, v0\ncnd r1, r0.a, c0, c1",
     {0x00000001, 0x800F0000, 0x90E40000, 0x00000050, 0x800F0001, 0x80FF0000, 0xA0E40000,
      0xA0E40001}},
    {"ps.1.1", "mul r0.rgb, v0, c0\n+add r0.a, v0, c1",
     {0x00000005, 0x80070000, 0x90E40000, 0xA0E40000, 0x40000002, 0x80080000, 0x90E40000,
      0xA0E40001}},
    {"ps.1.1", "mov r1.a, v1\n+ dp3 r1.rgb, v0, c0",
     {0x00000001, 0x80080001, 0x90E40001, 0x40000008, 0x80070001, 0x90E40000, 0xA0E40000}},
    {"ps.1.1", "tex t0\ntexbem t1, t0", {0x00000042, 0xB00F0000, 0x00000043, 0xB00F0001, 0xB0E40000}},
    {"ps.1.1", "tex t0\ntexbeml t1, t0", {0x00000042, 0xB00F0000, 0x00000044, 0xB00F0001, 0xB0E40000}},
    {"ps.1.1", "tex t0\ntexreg2ar t1, t0\ntexreg2gb t2, t0",
     {0x00000042, 0xB00F0000, 0x00000045, 0xB00F0001, 0xB0E40000, 0x00000046, 0xB00F0002,
      0xB0E40000}},
    {"ps.1.1", "tex t0\ntexm3x2pad t1, t0\ntexm3x2tex t2, t0",
     {0x00000042, 0xB00F0000, 0x00000047, 0xB00F0001, 0xB0E40000, 0x00000048, 0xB00F0002,
      0xB0E40000}},
    {"ps.1.1", "tex t0\ntexm3x3pad t1, t0_bx2\ntexm3x3pad t2, t0_bx2\ntexm3x3spec t3, t0_bx2, c0",
     {0x00000042, 0xB00F0000, 0x00000049, 0xB00F0001, 0xB4E40000, 0x00000049, 0xB00F0002,
      0xB4E40000, 0x0000004C, 0xB00F0003, 0xB4E40000, 0xA0E40000}},
    {"ps.1.1", "tex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\ntexm3x3vspec t3, t0",
     {0x00000042, 0xB00F0000, 0x00000049, 0xB00F0001, 0xB0E40000, 0x00000049, 0xB00F0002,
      0xB0E40000, 0x0000004D, 0xB00F0003, 0xB0E40000}},
    {"ps.1.1", "tex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\ntexm3x3tex t3, t0",
     {0x00000042, 0xB00F0000, 0x00000049, 0xB00F0001, 0xB0E40000, 0x00000049, 0xB00F0002,
      0xB0E40000, 0x0000004A, 0xB00F0003, 0xB0E40000}},
    {"ps.1.1", "def c7, 0, 0.25, 0, 1\nmov r0, c7",
     {0x00000051, 0xA00F0007, 0x00000000, 0x3E800000, 0x00000000, 0x3F800000, 0x00000001,
      0x800F0000, 0xA0E40007}},
    {"ps.1.1", "nop", {0x00000000}},
    // def literals in the forms shader authors write.
    {"ps.1.1", "def c0, 1, .5, 1., -0.0",
     {0x00000051, 0xA00F0000, 0x3F800000, 0x3F000000, 0x3F800000, 0x80000000}},
    {"ps.1.1", "def c1, 1.0f, +2, 2.5e-1, 1E1F",
     {0x00000051, 0xA00F0001, 0x3F800000, 0x40000000, 0x3E800000, 0x41200000}},
};

// These instructions are not in the ps.1.1 table. The matrix rows need their pads in the stages
// just before the final instruction: texm3x3 on t3 follows pads on t1 and t2, and texm3x2depth on
// t2 follows one on t1.
const EncodingCase pixel12To13Cases[] = {
    {"ps.1.2", "cmp r0, v0, c0, c1", {0x00000058, 0x800F0000, 0x90E40000, 0xA0E40000, 0xA0E40001}},
    // Three texture registers in one instruction fit the ps.1.2 read ports (ps.1.1 has two).
    {"ps.1.2", "tex t0\ntex t1\ntex t2\nmad r0, t0, t1, t2",
     {0x00000042, 0xB00F0000, 0x00000042, 0xB00F0001, 0x00000042, 0xB00F0002, 0x00000004,
      0x800F0000, 0xB0E40000, 0xB0E40001, 0xB0E40002}},
    {"ps.1.2", "dp4 r0, v0, c0", {0x00000009, 0x800F0000, 0x90E40000, 0xA0E40000}},
    {"ps.1.2", "tex t0\ntexdp3tex t1, t0_bx2",
     {0x00000042, 0xB00F0000, 0x00000053, 0xB00F0001, 0xB4E40000}},
    {"ps.1.2", "tex t0\ntexreg2rgb t1, t0_bx2",
     {0x00000042, 0xB00F0000, 0x00000052, 0xB00F0001, 0xB4E40000}},
    {"ps.1.2", "tex t0\ntexdp3 t1, t0", {0x00000042, 0xB00F0000, 0x00000055, 0xB00F0001, 0xB0E40000}},
    {"ps.1.3", "tex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\ntexm3x3 t3, t0",
     {0x00000042, 0xB00F0000, 0x00000049, 0xB00F0001, 0xB0E40000, 0x00000049, 0xB00F0002,
      0xB0E40000, 0x00000056, 0xB00F0003, 0xB0E40000}},
    {"ps.1.3", "tex t0\ntexm3x2pad t1, t0\ntexm3x2depth t2, t0",
     {0x00000042, 0xB00F0000, 0x00000047, 0xB00F0001, 0xB0E40000, 0x00000054, 0xB00F0002,
      0xB0E40000}},
};

// In ps.1.4, texld shares opcode 0x42 with tex but carries a source token as well, and its
// destination is an r register. The wider shifts are again signed: _x8 is 3, _d4 is 0xE and _d8 is
// 0xD. New modifiers are _x2 as 7, its negation as 8, _dz as 9 and _dw as 0xA. Thus t2_dw.xyw is
// 0xBAF40002, with w repeated in the fourth channel. The mask .rba is 1 + 4 + 8 = 0xD. phase is
// the single token 0x0000FFFD without parameters.
const EncodingCase pixel14Cases[] = {
    {"ps.1.4", "texld r0, t0", {0x00000042, 0x800F0000, 0xB0E40000}},
    {"ps.1.4", "texld r5, t5.xyz", {0x00000042, 0x800F0005, 0xB0A40005}},
    {"ps.1.4", "texld r1, t2_dw.xyw", {0x00000042, 0x800F0001, 0xBAF40002}},
    {"ps.1.4", "texcrd r2.rgb, t1.xyz", {0x00000040, 0x80070002, 0xB0A40001}},
    {"ps.1.4", "texcrd r3.rg, t1_dw.xyw", {0x00000040, 0x80030003, 0xBAF40001}},
    {"ps.1.4", "texld r0, t0\nphase\ntexld r1, r0_dz",
     {0x00000042, 0x800F0000, 0xB0E40000, 0x0000FFFD, 0x00000042, 0x800F0001, 0x89E40000}},
    {"ps.1.4", "texld r2, t0\nphase\ntexld r3, r2.xyz",
     {0x00000042, 0x800F0002, 0xB0E40000, 0x0000FFFD, 0x00000042, 0x800F0003, 0x80A40002}},
    {"ps.1.4", "mov_x8 r0, v0", {0x00000001, 0x830F0000, 0x90E40000}},
    {"ps.1.4", "mul_d8 r0, v0, v1", {0x00000005, 0x8D0F0000, 0x90E40000, 0x90E40001}},
    {"ps.1.4", "add_d4_sat r0.rba, v0, v1", {0x00000002, 0x8E1D0000, 0x90E40000, 0x90E40001}},
    {"ps.1.4", "mov r0, v0_x2", {0x00000001, 0x800F0000, 0x97E40000}},
    {"ps.1.4", "mov r0, -v0_x2", {0x00000001, 0x800F0000, 0x98E40000}},
    {"ps.1.4", "mov r0, v0.g", {0x00000001, 0x800F0000, 0x90550000}},
    {"ps.1.4", "mov r0, v0.r", {0x00000001, 0x800F0000, 0x90000000}},
    {"ps.1.4", "cnd r0, v0, c0, c1", {0x00000050, 0x800F0000, 0x90E40000, 0xA0E40000, 0xA0E40001}},
    {"ps.1.4", "texld r0, t0\nbem r1.rg, c0, r0\nphase\nmov r0, r1",
     {0x00000042, 0x800F0000, 0xB0E40000, 0x00000059, 0x80030001, 0xA0E40000, 0x80E40000,
      0x0000FFFD, 0x00000001, 0x800F0000, 0x80E40001}},
    {"ps.1.4", "texld r0, t0\ntexkill r0\ntexkill t1",
     {0x00000042, 0x800F0000, 0xB0E40000, 0x00000041, 0x800F0000, 0x00000041, 0xB00F0001}},
    {"ps.1.4", "texcrd r5.rg, t0\nphase\ntexdepth r5",
     {0x00000040, 0x80030005, 0xB0E40000, 0x0000FFFD, 0x00000057, 0x800F0005}},
    {"ps.1.4", "mul r0.rgb, v0, c0\n+mov r0.a, v1",
     {0x00000005, 0x80070000, 0x90E40000, 0xA0E40000, 0x40000001, 0x80080000, 0x90E40001}},
};

// With no name generator the rows are numbered from 0 within each suite, so inserting a row
// renumbers those after it. The suite prefix tells which table a failing number belongs to.
INSTANTIATE_TEST_SUITE_P(VertexShader11, EncodingTest, ::testing::ValuesIn(vertexCases));
INSTANTIATE_TEST_SUITE_P(PixelShader11, EncodingTest, ::testing::ValuesIn(pixel11Cases));
INSTANTIATE_TEST_SUITE_P(PixelShader12To13, EncodingTest, ::testing::ValuesIn(pixel12To13Cases));
INSTANTIATE_TEST_SUITE_P(PixelShader14, EncodingTest, ::testing::ValuesIn(pixel14Cases));

}  // namespace
