// The decoder and analysis steps alone: hand-built token streams give the documented fields, and
// malformed or misused streams give a clear error instead of a translation.
#include <gtest/gtest.h>

#include "shader_analysis.h"
#include "translator_gl.h"
#include "translator_tokens.h"

namespace {

using namespace tokens;

// Token vectors built by hand go through decodeShader, and the resulting DecodedShader goes on to
// analyseShader where a test needs both. The first three tests use valid streams and compare
// single fields of the two results. The rest is driven by a table: badStreams holds a stream and a
// piece of the expected error per row, and MalformedShader runs the same two steps on each row.
// Nothing is drawn or linked here, so these tests need no GL context.
TEST(ShaderDecoder, ReadsDestinationAndSourceFields) {
  // add_x2_sat r0.rgb, -c1_bx2.w, v0 ; co-issued mov r1.a, 1-t2
  const std::vector<uint32_t> stream = {
      ps11, D3DSIO_TEX, dst(T, 2),  //
      D3DSIO_ADD, dst(R, 0, 0x7, true, 1), src(C, 1, D3DSPSM_SIGNNEG, wwww), src(V, 0),
      coissue(D3DSIO_MOV), dst(R, 1, 0x8), src(T, 2, D3DSPSM_COMP), end};
  DecodedShader shader;
  std::string error;
  // An ASSERT, not an EXPECT, because the lines below index into the instruction list and would
  // read past its end after a failed decode.
  ASSERT_TRUE(decodeShader(stream, ShaderLimits{}, shader, error)) << error;
  // The three are tex, add and mov. The version and end tokens do not count as instructions, so
  // add sits at index 1.
  ASSERT_EQ(shader.instructions.size(), 3u);
  EXPECT_EQ(shader.versionBit, PixelShader11);
  const DecodedInstruction& add = shader.instructions[1];
  EXPECT_EQ(add.info->opcode, D3DSIO_ADD);
  EXPECT_FALSE(add.coissued);
  EXPECT_EQ(add.destination.registerType, D3DSPR_TEMP);
  // Mask bits 0 to 2 stand for r, g and b, so 0x7 leaves alpha to the co-issued mov, whose mask is
  // 0x8.
  EXPECT_EQ(add.destination.writeMask, 0x7u);
  EXPECT_TRUE(add.destination.saturate);
  // The shift is kept as a power of two: 1 means the result is multiplied by 2, as in _x2.
  EXPECT_EQ(add.destination.shift, 1);
  EXPECT_EQ(add.sources[0].registerType, D3DSPR_CONST);
  EXPECT_EQ(add.sources[0].registerNumber, 1u);
  EXPECT_EQ(add.sources[0].modifier, D3DSPSM_SIGNNEG);
  // The .w replicate swizzle selects component 3 for all four channels. Components are numbered x
  // = 0 to w = 3.
  for (uint8_t component : add.sources[0].swizzle) EXPECT_EQ(component, 3);
  EXPECT_EQ(add.sources[1].registerType, D3DSPR_INPUT);
  const DecodedInstruction& mov = shader.instructions[2];
  EXPECT_TRUE(mov.coissued);
  EXPECT_EQ(mov.destination.writeMask, 0x8u);
  EXPECT_EQ(mov.sources[0].modifier, D3DSPSM_COMP);
}

// Decodes a vertex shader and then analyses it, so the constant from def is checked twice: as
// decoded instruction 0 and as an entry in the analysis's definitions.
TEST(ShaderDecoder, ReadsRelativeAddressingShiftsDefinitionsAndSkipsComments) {
  // The comment token announces two payload words, which the decoder must step over without
  // interpreting them. The last three instructions also satisfy the analysis: a0.x is written
  // before the relative read uses it, and oPos is written before the end.
  const std::vector<uint32_t> stream = joined({
      {vs11, D3DSHADER_COMMENT(2), 0x12345678u, 0xFFFFFFFFu},
      def(3, 0.5f, -1, 2, 0),
      {D3DSIO_MOV, dst(A, 0, 0x1), src(V, 0, D3DSPSM_NONE, xxxx)},
      {D3DSIO_MOV, dst(OT, 2, 0x3), relative(5, swizzle(3, 2, 1, 0))},
      {D3DSIO_MOV, dst(OPOS, 0), src(V, 0)},
      {end}});
  DecodedShader shader;
  std::string error;
  ASSERT_TRUE(decodeShader(stream, ShaderLimits{}, shader, error)) << error;
  // One def and three movs. The comment leaves no entry, while def does, which is why the relative
  // mov is at index 2.
  ASSERT_EQ(shader.instructions.size(), 4u);
  EXPECT_EQ(shader.instructions[0].definition[0], 0.5f);
  EXPECT_EQ(shader.instructions[0].definition[1], -1.0f);
  const DecodedSource& relativeSource = shader.instructions[2].sources[0];
  EXPECT_TRUE(relativeSource.relative);
  EXPECT_EQ(relativeSource.registerNumber, 5u);
  // The swizzle was built as (3, 2, 1, 0), so the first channel reads w. An identity swizzle would
  // give 0 here.
  EXPECT_EQ(relativeSource.swizzle[0], 3);
  EXPECT_EQ(shader.instructions[2].destination.registerType, D3DSPR_TEXCRDOUT);

  ShaderAnalysis analysis;
  ASSERT_TRUE(analyseShader(shader, ShaderLimits{}, analysis, error)) << error;
  ASSERT_EQ(analysis.definitions.size(), 1u);
  EXPECT_EQ(analysis.definitions[0].registerNumber, 3u);
  EXPECT_EQ(analysis.definitions[0].value[2], 2.0f);
  EXPECT_TRUE(analysis.usesAddressRegister);
}

// The stream has six instructions, numbered from 0: texld, the co-issued pair of movs at 1 and 2,
// phase at 3, then texld and mul. The expected values below all follow from that numbering.
TEST(ShaderAnalysis, FindsGroupsPhasesAndStages) {
  const std::vector<uint32_t> stream = {
      ps14, D3DSIO_TEX, dst(R, 1), src(T, 3),  //
      D3DSIO_MOV, dst(R, 2, 0x7), src(R, 1),   //
      coissue(D3DSIO_MOV), dst(R, 2, 0x8), src(C, 4),
      D3DSIO_PHASE,
      D3DSIO_TEX, dst(R, 4), src(R, 2),  //
      D3DSIO_MUL, dst(R, 0), src(R, 4), src(V, 1), end};
  DecodedShader shader;
  ShaderAnalysis analysis;
  std::string error;
  ASSERT_TRUE(decodeShader(stream, ShaderLimits{}, shader, error)) << error;
  ASSERT_TRUE(analyseShader(shader, ShaderLimits{}, analysis, error)) << error;
  // Six instructions give five groups because a co-issued instruction joins the group of the one
  // before it. Group 1 therefore starts at instruction 1 and holds two.
  ASSERT_EQ(analysis.groups.size(), 5u);
  EXPECT_EQ(analysis.groups[1].first, 1);
  EXPECT_EQ(analysis.groups[1].count, 2);
  EXPECT_EQ(analysis.phaseMarker, 3);
  EXPECT_EQ(analysis.phaseOf[0], 1);
  EXPECT_EQ(analysis.phaseOf[4], 2);
  // In ps.1.4 the destination register picks the texture stage: texld r1, t3 samples stage 1, not
  // 3, and texld r4, r2 samples stage 4. The mask is 2 + 16 = 18.
  EXPECT_EQ(analysis.sampledStages, (1u << 1) | (1u << 4));
  // Only the first texld reads a t register. The second takes its coordinates from r2, so it adds
  // no coordinate set.
  EXPECT_EQ(analysis.coordinateSetsRead, 1u << 3);
  EXPECT_EQ(analysis.inputsRead, 1u << 1);
  EXPECT_EQ(analysis.constantsRead, 1u << 4);
}

// One row of the table. The expected text is only a fragment, so a message may gain detail around
// it without breaking the test.
struct BadStream {
  // Also becomes the test's name through parameterName, so two rows must still differ after
  // punctuation and spaces have turned into underscores.
  const char* name;
  std::vector<uint32_t> tokens;
  const char* message;  // part of the expected error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadStream. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadStream& c, std::ostream* out) { *out << c.name; }

// Some expectations rest on numbers. Opcode 0x30 is reported in decimal as 48. The m4x4 row reads
// four registers from c93, so c93 to c96, one more than the 96 constants allow. The second phase
// marker is reported as instruction 2, so messages count from one while the indices in the
// analysis count from zero. A new row should be valid in every other respect, or a different rule
// may report first.
const BadStream badStreams[] = {
    {"empty stream", {}, "no version token"},
    {"unknown version", {0xFFFF0105u, end}, "unsupported shader version"},
    {"vertex shader 2.0", {0xFFFE0200u, end}, "unsupported shader version"},
    {"no end token", {ps11, D3DSIO_MOV, dst(R, 0), src(C, 0)}, "without an end token"},
    {"instruction cut short", {ps11, D3DSIO_ADD, dst(R, 0), src(C, 0)}, "runs past the end"},
    {"end token where a source belongs", {ps11, D3DSIO_ADD, dst(R, 0), src(C, 0), end}, "not a parameter token"},
    {"unknown opcode", {ps11, 0x30u, end}, "unknown or unsupported opcode 48"},
    {"vertex opcode in a pixel shader", {ps11, D3DSIO_RCP, dst(R, 0), src(C, 0), end}, "unsupported opcode"},
    {"dp4 in ps.1.1", {ps11, D3DSIO_DP4, dst(R, 0), src(C, 0), src(C, 1), end}, "unsupported opcode"},
    {"ps.1.4 opcode in ps.1.1", {ps11, D3DSIO_BEM, dst(R, 0, 0x3), src(C, 0), src(C, 1), end}, "unsupported opcode"},
    {"reserved instruction bits", {ps11, D3DSIO_MOV | 0x00010000u, dst(R, 0), src(C, 0), end}, "reserved bits"},
    {"reserved source bit 11", {ps11, D3DSIO_MOV, dst(R, 0), src(C, 0) | 0x0800u, end}, "reserved source bits"},
    {"reserved source bit 12", {ps11, D3DSIO_MOV, dst(R, 0), src(C, 0) | 0x1000u, end}, "reserved source bits"},
    {"reserved source bit 14", {ps11, D3DSIO_MOV, dst(R, 0), src(C, 0) | 0x4000u, end}, "reserved source bits"},
    {"reserved source bit 15", {ps11, D3DSIO_MOV, dst(R, 0), src(C, 0) | 0x8000u, end}, "reserved source bits"},
    {"r2 in ps.1.1", {ps11, D3DSIO_MOV, dst(R, 2), src(C, 0), end}, "out of range"},
    {"c8 in a pixel shader", {ps11, D3DSIO_MOV, dst(R, 0), src(C, 8), end}, "out of range"},
    {"c96 with 96 vertex constants", {vs11, D3DSIO_MOV, dst(OPOS, 0), src(C, 96), end}, "out of range"},
    {"colour register as destination", {ps11, D3DSIO_MOV, dst(V, 0), src(C, 0), end}, "cannot be a destination"},
    {"t register as ps.1.4 destination", {ps14, D3DSIO_MOV, dst(T, 0), src(C, 0), end}, "cannot be a destination"},
    {"empty write mask", {ps11, D3DSIO_MOV, dst(R, 0, 0), src(C, 0), end}, "writes no component"},
    {"relative addressing in a pixel shader",
     {ps11, D3DSIO_MOV, dst(R, 0), src(C, 0) | D3DVS_ADDRMODE_RELATIVE, end}, "relative addressing"},
    {"co-issue in a vertex shader", {vs11, coissue(D3DSIO_MOV), dst(OPOS, 0), src(V, 0), end}, "co-issue"},
    {"instruction modifier in a vertex shader",
     {vs11, D3DSIO_MOV, dst(OPOS, 0, 0xF, true), src(V, 0), end}, "no instruction modifiers"},
    {"_x2 source in ps.1.1", {ps11, D3DSIO_MOV, dst(R, 0), src(C, 0, D3DSPSM_X2), end}, "source modifier"},
    {"_bias in a vertex shader", {vs11, D3DSIO_MOV, dst(OPOS, 0), src(V, 0, D3DSPSM_BIAS), end}, "source modifier"},
    {"comment longer than the stream", {ps11, D3DSHADER_COMMENT(5), 0, end}, "comment runs past the end"},
    {"def cut short", {ps11, D3DSIO_DEF, dst(C, 0), bits(1), bits(2)}, "def runs past the end"},
    // Analysis rules.
    {"temporary read before written", {ps11, D3DSIO_MOV, dst(R, 0), src(R, 1), end}, "before any instruction writes it"},
    {"texture register read before defined", {ps11, D3DSIO_MOV, dst(R, 0), src(T, 0), end}, "before a texture instruction"},
    {"texture instruction after arithmetic",
     {ps11, D3DSIO_MOV, dst(R, 0), src(C, 0), D3DSIO_TEX, dst(T, 0), end}, "must come before"},
    {"texm3x2tex without its pad", {ps11, D3DSIO_TEX, dst(T, 0), D3DSIO_TEXM3x2TEX, dst(T, 1), src(T, 0), end},
     "pad instructions"},
    {"texm3x3pad without its completion",
     {ps11, D3DSIO_TEX, dst(T, 0), D3DSIO_TEXM3x3PAD, dst(T, 1), src(T, 0), D3DSIO_MOV, dst(R, 0), src(T, 0), end},
     "without its completing instruction"},
    {"texture source not below the destination",
     {ps11, D3DSIO_TEX, dst(T, 1), D3DSIO_TEXREG2AR, dst(T, 1), src(T, 1), end}, "lower texture register"},
    {"co-issue on the first instruction", {ps11, coissue(D3DSIO_MOV), dst(R, 0), src(C, 0), end}, "co-issued without"},
    {"three co-issued instructions",
     {ps11, D3DSIO_MOV, dst(R, 0, 0x7), src(C, 0), coissue(D3DSIO_MOV), dst(R, 0, 0x8), src(C, 0),
      coissue(D3DSIO_MOV), dst(R, 1), src(C, 0), end},
     "co-issued without"},
    {"a0 used before written", {vs11, D3DSIO_MOV, dst(OPOS, 0), relative(0), end}, "a0 is used before"},
    {"a0 written by an arithmetic instruction",
     {vs11, D3DSIO_ADD, dst(A, 0, 0x1), src(V, 0), src(V, 0), end}, "only mov can write a0"},
    {"a0 written whole", {vs11, D3DSIO_MOV, dst(A, 0), src(V, 0), end}, "a0 must be written as a0.x"},
    {"vertex shader without oPos", {vs11, D3DSIO_MOV, dst(OT, 0), src(V, 0), end}, "never writes oPos"},
    {"matrix past the last constant",
     {vs11, D3DSIO_M4x4, dst(OPOS, 0), src(V, 0), src(C, 93), end}, "runs past the last register"},
    {"ps.1.4 temporary coordinates in phase 1",
     {ps14, D3DSIO_TEXCOORD, dst(R, 1), src(T, 0), D3DSIO_TEX, dst(R, 2), src(R, 1), D3DSIO_PHASE, end},
     "only in phase 2"},
    {"ps.1.4 colour register in phase 1",
     {ps14, D3DSIO_MOV, dst(R, 0), src(V, 0), D3DSIO_PHASE, D3DSIO_MOV, dst(R, 0), src(C, 0), end},
     "only available in phase 2"},
    {"ps.1.4 arithmetic on a t register", {ps14, D3DSIO_MOV, dst(R, 0), src(T, 0), end}, "read only by texld"},
    {"two phase markers", {ps14, D3DSIO_PHASE, D3DSIO_PHASE, end}, "instruction 2 (phase): a second phase marker"},
    {"texdepth on another register",
     {ps14, D3DSIO_TEXCOORD, dst(R, 4), src(T, 0), D3DSIO_PHASE, D3DSIO_TEXDEPTH, dst(R, 4), end},
     "from r5"},
};

// Carries no state of its own. It exists to give the test body its row through GetParam.
class MalformedShader : public ::testing::TestWithParam<BadStream> {};

TEST_P(MalformedShader, FailsWithAClearMessage) {
  const BadStream& c = GetParam();
  DecodedShader shader;
  ShaderAnalysis analysis;
  std::string error;
  // The && keeps analysis away from a stream that failed to decode, and leaves the decoder's
  // message in error. The test does not tell which of the two steps refused the stream.
  const bool ok = decodeShader(c.tokens, ShaderLimits{}, shader, error) &&
                  analyseShader(shader, ShaderLimits{}, analysis, error);
  EXPECT_FALSE(ok);
  // Guards against a stream that is refused for the wrong reason. The full error is printed
  // because the fragment alone would not show what happened.
  EXPECT_NE(error.find(c.message), std::string::npos) << "error was: " << error;
}

// Makes one test per row. The lambda is needed because GoogleTest accepts only letters, digits and
// underscores in parameter names and requires them to be unique.
INSTANTIATE_TEST_SUITE_P(Translator, MalformedShader, ::testing::ValuesIn(badStreams),
                         [](const auto& info) { return parameterName(info.param.name); });

}  // namespace
