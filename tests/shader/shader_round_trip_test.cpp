// Disassembly: programs of every version survive assemble -> disassemble -> assemble unchanged,
// and broken token streams are refused with the position of the fault.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "shader_assembler.h"
#include "shader_disassembler.h"

namespace {

// The program table feeds two tests. The round trip sends each text through assembleShader,
// disassembleShader and assembleShader again, and compares token vectors, since the two texts may
// differ in spacing and component letters. The mutation test damages the same programs, both as
// text and as tokens. A second table holds hand-written broken streams that go straight to
// disassembleShader, each with the exact error it must give. A program added to the first table
// therefore joins both tests and must assemble without errors.
const char* const programs[] = {
    R"(vs.1.1
def c90, 0.5, 1, -2.25, 1e-3
m4x4 oPos, v0, c0
mov a0.x, v5.x
mov r0, c[a0.x + 6]
add r1, -r0, v0
sub r2.xz, r1.wzyx, c4.y
mad oD0, r2, c[a0.x + 7], -v1.zw
dp3 r3.w, r1, r1
rsq r3.w, r3.w
mul oT0.xyz, r1, r3.w
expp oT1, v2.x
logp r4, v2.y
lit oD1, r4
dst oT2, r4, r4
min r5, r4, c5
max r6, r5, c6
slt r7, r6, c7
sge r8, r7, c8
exp oT3.x, r8.x
log oT3.y, r8.y
frc oT4, r8
m3x3 oT5.xyz, v3, c10
m3x4 oT6, v3, c10
m4x3 oT7.xyz, v4, c10
m3x2 r9.xy, v4, c10
rcp oFog, r9.x
mov oPts, c255.w
nop
)",
    R"(ps.1.1
def c0, 0.5, 0.5, 0.5, 1
tex t0
texm3x3pad t1, t0_bx2
texm3x3pad t2, t0_bx2
texm3x3spec t3 , t0_bx2, c0
dp3_sat r0, t0_bx2, v0_bx2
mul_x2 r1.rgb, r0, -c1_bias
+add_d2 r1.a, 1 - v1.b, t3.a
cnd r0, r0.a, r1, c2
lrp_sat r0, v1, r0, t0_bias
)",
    R"(ps.1.1
tex t0
texbem t1, t0
texbeml t2, t0
texkill t3
mul_x4 r0, t1, t2
mov_d2 r1, -t2_bx2
)",
    R"(ps.1.3
tex t0
texreg2rgb t1, t0_bx2
texm3x2pad t2, t0
texm3x2depth t3, t1
cmp r0, t1, t2, c0
dp4 r1, r0, v1
)",
    R"(ps.1.4
def c7, 1, 0, 0, 1
texld r0, t0
texcrd r1.rgb, t1.xyw
texld r2, t2_dw.xyw
bem r3.rg, r0, r1
mul_x8 r4, r0, c7
phase
texld r3, r3
texld r5, r4_dz
texkill t4
mul r0.rgb, r3, v0
+mov_sat r0.a, v1.g
add_d8 r0.rba, r0, -v1_x2
cnd r1, r0, r3.b, 1 - v0
)",
};

class RoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTripTest, DisassemblyAssemblesToTheSameTokens) {
  const ShaderAssembly first = assembleShader(GetParam(), "program.txt");
  // Stops here if the table entry itself is wrong, so a typing mistake in a program is not
  // reported as a disassembler fault.
  ASSERT_EQ(first.errors, "");
  const ShaderDisassembly text = disassembleShader(first.tokens);
  ASSERT_EQ(text.error, "");
  const ShaderAssembly second = assembleShader(text.text, "disassembly.txt");
  ASSERT_EQ(second.errors, "") << text.text;
  // Tokens are the yardstick because the text is normalised on the way: .rgb and .xyz name the
  // same write mask. The disassembly is printed on failure to show which statement changed.
  EXPECT_EQ(second.tokens, first.tokens) << text.text;
}

INSTANTIATE_TEST_SUITE_P(Programs, RoundTripTest, ::testing::ValuesIn(programs));

// Pins the exact spelling, which the round trip cannot see. The input uses colour letters and the
// output must use position letters, so r0.rgb becomes r0.xyz, c1.b becomes c1.z and r0.a becomes
// r0.w.
TEST(Disassembler, WritesOneStatementPerLineInTheAssemblerForm) {
  const ShaderAssembly assembly = assembleShader(
      "ps.1.4\ndef c1, 0.5, 0, 1, -1\ntexld r0, t0_dw.xyw\nphase\n"
      "mul_x2_sat r0.rgb, r0_bias, c1.b\n+ mov r0.a, 1 - v0\n",
      "x.txt");
  ASSERT_EQ(assembly.errors, "");
  EXPECT_EQ(disassembleShader(assembly.tokens).text,
            "ps.1.4\n"
            "def c1, 0.5, 0, 1, -1\n"
            "texld r0, t0_dw.xyw\n"
            "phase\n"
            "mul_x2_sat r0.xyz, r0_bias, c1.z\n"
            "+ mov r0.w, 1 - v0\n");
}

// One damaged stream and its full error text. The text is compared whole, so a change of wording
// in the disassembler has to be repeated in the table.
struct BrokenStream {
  std::vector<uint32_t> tokens;
  const char* error;
};

void PrintTo(const BrokenStream& c, std::ostream* out) { *out << c.error; }

class BrokenStreamTest : public ::testing::TestWithParam<BrokenStream> {};

// The text must be empty as well: a stream that fails late may not leave the statements decoded
// before the fault.
TEST_P(BrokenStreamTest, IsRefusedWithThePosition) {
  const ShaderDisassembly result = disassembleShader(GetParam().tokens);
  EXPECT_EQ(result.text, "");
  EXPECT_EQ(result.error, GetParam().error);
}

// Positions are zero-based and count the version token. With version, mov and destination present,
// the missing source is reported at token 3, one past the last index. Once that source is there,
// the instruction is complete and the complaint at token 4 is the missing end token, while add in
// the same place still expects its second source. In 0x800F1800 the low bits 0x1800 give register
// number 6144.
const BrokenStream brokenStreams[] = {
    {{}, "token 0: no version token"},
    {{0xFFFF0200, 0x0000FFFF}, "token 0: unsupported version token 0xFFFF0200"},
    {{0xFFFF0101, 0x00000001, 0x800F0000}, "token 3: expected a parameter token"},
    {{0xFFFF0101}, "token 1: missing end token"},
    {{0xFFFF0101, 0x00000001, 0x800F0000, 0x90E40000}, "token 4: missing end token"},
    // Bits 11-12 are part of the register number here, not of its type.
    {{0xFFFF0101, 0x00000001, 0x800F1800, 0x90E40000, 0x0000FFFF},
     "token 2: register type 0 number 6144 does not exist in ps.1.1"},
    // texld's shape is a ps.1.4 one: in ps.1.1 its source token is read as the next instruction.
    {{0xFFFF0101, 0x00000042, 0x800F0000, 0xB0E40000, 0x0000FFFF},
     "token 3: unknown instruction token 0xB0E40000 in ps.1.1"},
    {{0xFFFE0101, 0x00000058, 0x0000FFFF}, "token 1: unknown instruction token 0x00000058 in vs.1.1"},
    {{0xFFFE0101, 0x40000001, 0x800F0000, 0x90E40000, 0x0000FFFF},
     "token 1: unknown instruction token 0x40000001 in vs.1.1"},
    {{0xFFFF0101, 0x00000001, 0x800F0002, 0x90E40000, 0x0000FFFF},
     "token 2: register type 0 number 2 does not exist in ps.1.1"},
    {{0xFFFF0101, 0x00000001, 0x850F0000, 0x90E40000, 0x0000FFFF},
     "token 2: unknown destination modifier in 0x850F0000"},
    {{0xFFFF0101, 0x00000001, 0x800F0000, 0x9BE40000, 0x0000FFFF},
     "token 3: unknown source modifier in 0x9BE40000"},
    {{0xFFFF0101, 0x00000001, 0x800F0000, 0xA0E42000, 0x0000FFFF},
     "token 3: relative addressing on a register that cannot take it"},
    {{0xFFFF0101, 0x00000051, 0xA00F0000, 0, 0, 0x0000FFFF}, "token 3: def needs four values"},
    {{0xFFFF0101, 0x00000002, 0x800F0000, 0x90E40000}, "token 4: expected a parameter token"},
    {{0xFFFF0101, 0x0005FFFE, 0, 0, 0x0000FFFF}, "token 1: comment runs past the end"},
};

INSTANTIATE_TEST_SUITE_P(Streams, BrokenStreamTest, ::testing::ValuesIn(brokenStreams));

// The upper half of 0x0002FFFE is the comment's length, so the two tokens after it must be stepped
// over unread and decoding resumes at the mov.
TEST(Disassembler, SkipsComments) {
  const std::vector<uint32_t> tokens{0xFFFE0101, 0x0002FFFE, 0x12345678, 0x9ABCDEF0,
                                     0x00000001, 0xC00F0000, 0x90E40000, 0x0000FFFF};
  EXPECT_EQ(disassembleShader(tokens).text, "vs.1.1\nmov oPos, v0\n");
}

// Damaged texts and token streams must give messages, never a crash or an overrun (the
// sanitizer build checks the latter).
TEST(Robustness, MutatedProgramsNeverBreakTheAssemblerOrDisassembler) {
  // The fixed seed lets a failing round come up again when the test is rerun.
  std::mt19937 random(1234);
  const std::string alphabet = "rtvcoa0123456789.,_-+[]; /*\n\txyzwrgbPSsv";
  for (const char* program : programs) {
    const std::vector<uint32_t> tokens = assembleShader(program, "p.txt").tokens;
    // The damage below takes a remainder by the token count, which must not be zero.
    ASSERT_FALSE(tokens.empty());
    for (int round = 0; round < 300; ++round) {
      std::string text = program;
      for (int edit = 0; edit < 4; ++edit) {
        // The extra one lets an insertion land at the very end. Erasing and overwriting have no
        // character there, hence their own range checks.
        const size_t at = random() % (text.size() + 1);
        switch (random() % 3) {
          case 0: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
          case 1: if (at < text.size()) text.erase(at, 1); break;
          // Any byte value can appear here, including zero and those that are negative in a signed
          // char.
          default: if (at < text.size()) text[at] = static_cast<char>(random() % 256); break;
        }
      }
      const ShaderAssembly assembly = assembleShader(text, "p.txt");
      // Exactly one of the two must be empty: a refusal needs a message, and an accepted program
      // must come without one.
      EXPECT_NE(assembly.tokens.empty(), assembly.errors.empty());
      // A fresh copy each round keeps the damage from piling up.
      std::vector<uint32_t> damaged = tokens;
      damaged[random() % damaged.size()] ^= 1u << (random() % 32);
      // The new length runs from zero to the full size, so the stream is never extended. At full
      // length only the flipped bit is wrong; at zero even the version token is gone.
      damaged.resize(random() % (damaged.size() + 1));
      const ShaderDisassembly disassembly = disassembleShader(damaged);
      EXPECT_NE(disassembly.text.empty(), disassembly.error.empty());
    }
  }
}

}  // namespace
