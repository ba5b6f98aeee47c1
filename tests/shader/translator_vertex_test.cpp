// Vertex shaders run for real: each case translates a vs.1.1 stream with the program's vertex
// declaration, draws one point and reads an output back unclamped, comparing it with the value
// the instruction reference defines.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "shader_assembler.h"
#include "translator_gl.h"
#include "translator_tokens.h"

namespace {

using namespace tokens;

// The lit-vertex declaration: v0..v5 from stream 0.
const std::vector<uint32_t> litVertexDeclaration = {
    D3DVSD_STREAM(0),
    D3DVSD_REG(0, D3DVSDT_FLOAT3),
    D3DVSD_REG(1, D3DVSDT_FLOAT3),
    D3DVSD_REG(2, D3DVSDT_FLOAT2),
    D3DVSD_REG(3, D3DVSDT_FLOAT3),
    D3DVSD_REG(4, D3DVSDT_FLOAT3),
    D3DVSD_REG(5, D3DVSDT_FLOAT2),
    D3DVSD_END()};

// One row of the table. The body has no version, position write or end token, as the test adds
// these around it; a row therefore starts at the instruction it is about.
struct VertexCase {
  const char* name;
  std::vector<uint32_t> body;  // after "mov oPos, v0"
  std::function<void(VertexRun&)> setup;
  Vec4 expected;
  // Raised for expp, logp, exp and log, whose results are approximations; the other rows use the
  // default.
  float tolerance = 1e-5f;
};

void PrintTo(const VertexCase& c, std::ostream* out) { *out << c.name; }

// Replaces the whole constant list, so element i is register c_i and nothing from an earlier call
// remains.
void rows(VertexRun& run, std::initializer_list<Vec4> values) {
  run.constants.assign(values.begin(), values.end());
}

// c_i = (i, i, i, i): a read shows which register it reached.
void numberedConstants(VertexRun& run) {
  // Starts from an empty list, so that the index in the list and the register number stay equal.
  run.constants.clear();
  for (int i = 0; i < run.constantCount; ++i) {
    const float n = static_cast<float>(i);
    run.constants.push_back({n, n, n, n});
  }
}

// Loads a0.x from v5.x and copies c[a0.x + 1] to oT0. With numbered constants the output is
// floor(v5.x) + 1. The offset of 1 lets an index of -1 still reach a real register, c0. The table
// below copies this vector, so it has to be defined first.
const std::vector<uint32_t> relativeRead = {D3DSIO_MOV, dst(A, 0, 0x1), src(V, 5, D3DSPSM_NONE, xxxx),
                                            D3DSIO_MOV, dst(OT, 0), relative(1)};

// Rows that leave output alone read oT0; output 0 is oD0 and 2 + n is oTn. Components an
// instruction does not write are expected to be 0, or 1 for w, which is how the matrix rows show
// their write masks.
const VertexCase cases[] = {
    {"m4x4 takes four dp4 rows", {D3DSIO_M4x4, dst(OT, 0), src(V, 1), src(C, 0)},
     [](VertexRun& r) {
       // The last row adds up all four components: 1 + 2 + 3 + 1 = 7.
       r.inputs[1] = {1, 2, 3, 1};
       rows(r, {{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {1, 1, 1, 1}});
     },
     {1, 4, 9, 7}},
    {"m3x3 takes three dp3 rows", {D3DSIO_M3x3, dst(OT, 0, 0x7), src(V, 1), src(C, 0)},
     [](VertexRun& r) {
       // The 5 here and the 9s in the rows must not count. A dp4 would add 45 to each result.
       r.inputs[1] = {1, 2, 3, 5};
       rows(r, {{1, 1, 1, 9}, {0, 1, 0, 9}, {0, 0, -1, 9}});
     },
     {6, 2, -3, 1}},
    {"m3x3 reads its rows from temporaries too",
     {D3DSIO_MOV, dst(R, 0), src(C, 0), D3DSIO_MOV, dst(R, 1), src(C, 1), D3DSIO_MOV, dst(R, 2), src(C, 2),
      D3DSIO_M3x3, dst(OT, 0, 0x7), src(V, 1), src(R, 0)},
     [](VertexRun& r) {
       // Same numbers as the constant version, so the same answer. The rows are taken from
       // consecutive registers, r0 to r2, of the type that src1 names.
       r.inputs[1] = {1, 2, 3, 5};
       rows(r, {{1, 1, 1, 9}, {0, 1, 0, 9}, {0, 0, -1, 9}});
     },
     {6, 2, -3, 1}},
    {"m3x2 writes only x and y", {D3DSIO_M3x2, dst(OT, 0), src(V, 1), src(C, 0)},
     [](VertexRun& r) {
       // The mask allows all four components, yet the two rows fill x and y, and z and w keep 0
       // and 1.
       r.inputs[1] = {1, 2, 3, 5};
       rows(r, {{1, 0, 0, 9}, {0, 0, 1, 9}});
     },
     {1, 3, 0, 1}},
    {"m4x3 takes three dp4 rows", {D3DSIO_M4x3, dst(OT, 0, 0x7), src(V, 1), src(C, 0)},
     [](VertexRun& r) {
       // w takes part this time: the first row picks it out as 4 and the third gives 3 + 4 = 7.
       r.inputs[1] = {1, 2, 3, 4};
       rows(r, {{0, 0, 0, 1}, {1, 1, 0, 0}, {0, 0, 1, 1}});
     },
     {4, 3, 7, 1}},
    {"dp3 ignores w and replicates", {D3DSIO_DP3, dst(OT, 0), src(V, 1), src(C, 0)},
     [](VertexRun& r) {
       r.inputs[1] = {1, 2, 3, 4};
       rows(r, {{1, 1, 1, 10}});
     },
     {6, 6, 6, 6}},
    {"dp4 uses all four components", {D3DSIO_DP4, dst(OT, 0), src(V, 1), src(C, 0)},
     [](VertexRun& r) {
       r.inputs[1] = {1, 2, 3, 4};
       rows(r, {{1, 1, 1, 1}});
     },
     {10, 10, 10, 10}},
    {"mad with a negated source", {D3DSIO_MAD, dst(OT, 0), src(V, 1), src(C, 0), src(C, 1, D3DSPSM_NEG)},
     [](VertexRun& r) {
       // The negation applies to the addend: 1 * 2 - 1 = 1 up to 4 * 2 - 4 = 4.
       r.inputs[1] = {1, 2, 3, 4};
       rows(r, {{2, 2, 2, 2}, {1, 2, 3, 4}});
     },
     {1, 2, 3, 4}},
    {"mul and a swizzled write mask",
     {D3DSIO_MUL, dst(OT, 0, 0xA), src(C, 0, D3DSPSM_NONE, swizzle(3, 2, 1, 0)), src(C, 1)},
     [](VertexRun& r) { rows(r, {{1, 2, 3, 4}, {10, 10, 10, 10}}); }, {0, 30, 0, 10}},
    {"rcp uses the replicated component", {D3DSIO_RCP, dst(OT, 0), src(C, 0, D3DSPSM_NONE, swizzle(1, 1, 1, 1))},
     [](VertexRun& r) { rows(r, {{0, 4, 0, 0}}); }, {0.25f, 0.25f, 0.25f, 0.25f}},
    {"rsq takes the absolute value", {D3DSIO_RSQ, dst(OT, 0), src(C, 0, D3DSPSM_NEG, xxxx)},
     [](VertexRun& r) { rows(r, {{4, 0, 0, 0}}); }, {0.5f, 0.5f, 0.5f, 0.5f}},
    {"min and max", {D3DSIO_MIN, dst(OT, 0, 0x3), src(V, 1), src(C, 0),
                     D3DSIO_MAX, dst(OT, 0, 0xC), src(V, 1), src(C, 0)},
     [](VertexRun& r) {
       // The two instructions write separate halves of oT0: min gives 1 and 2 in x and y, max
       // gives 2 and 5 in z and w.
       r.inputs[1] = {1, 5, 1, 5};
       rows(r, {{2, 2, 2, 2}});
     },
     {1, 2, 2, 5}},
    {"slt sets 1 where src0 < src1", {D3DSIO_SLT, dst(OT, 0), src(V, 1), src(C, 0)},
     [](VertexRun& r) {
       // y equals the constant 2 and must give 0, as the comparison is strict. The sge case uses
       // the same input and expects the opposite in each component.
       r.inputs[1] = {1, 2, 3, 4};
       rows(r, {{2, 2, 2, 2}});
     },
     {1, 0, 0, 0}},
    {"sge sets 1 where src0 >= src1", {D3DSIO_SGE, dst(OT, 0), src(V, 1), src(C, 0)},
     [](VertexRun& r) {
       r.inputs[1] = {1, 2, 3, 4};
       rows(r, {{2, 2, 2, 2}});
     },
     {0, 1, 1, 1}},
    {"expp gives 2^floor, the fraction, 2^w and 1", {D3DSIO_EXPP, dst(OT, 0), src(C, 0)},
     [](VertexRun& r) { rows(r, {{0, 0, 0, 2.5f}}); }, {4, 0.5f, 5.656854f, 1}, 1e-3f},
    {"logp gives exponent, mantissa, log2 and 1", {D3DSIO_LOGP, dst(OT, 0), src(C, 0, D3DSPSM_NONE, xxxx)},
     [](VertexRun& r) { rows(r, {{10, 0, 0, 0}}); }, {3, 1.25f, 3.321928f, 1}, 1e-3f},
    {"logp of 0", {D3DSIO_LOGP, dst(OT, 0), src(C, 0, D3DSPSM_NONE, xxxx)},
     [](VertexRun& r) { rows(r, {{0, 0, 0, 0}}); }, {-FLT_MAX, 1, -FLT_MAX, 1}},
    {"exp and log at full precision",
     {D3DSIO_EXP, dst(OT, 0, 0x3), src(C, 0), D3DSIO_LOG, dst(OT, 0, 0xC), src(C, 0, D3DSPSM_NONE, xxxx)},
     [](VertexRun& r) { rows(r, {{8, 0, 0, 3}}); }, {8, 8, 3, 3}, 1e-4f},
    {"lit with a lit side", {D3DSIO_LIT, dst(OT, 0), src(C, 0)},
     [](VertexRun& r) { rows(r, {{0.5f, 0.25f, 0, 2}}); }, {1, 0.5f, 0.0625f, 1}},
    {"lit facing away", {D3DSIO_LIT, dst(OT, 0), src(C, 0)},
     [](VertexRun& r) { rows(r, {{-0.5f, 0.25f, 0, 2}}); }, {1, 0, 0, 1}},
    {"dst", {D3DSIO_DST, dst(OT, 0), src(C, 0), src(C, 1)},
     [](VertexRun& r) { rows(r, {{9, 2, 3, 9}, {9, 5, 9, 4}}); }, {1, 10, 3, 4}},
    {"frc", {D3DSIO_FRC, dst(OT, 0, 0x3), src(C, 0)},
     [](VertexRun& r) { rows(r, {{1.25f, -0.25f, 0, 0}}); }, {0.25f, 0.75f, 0, 1}},
    {"a0.x takes floor(6.9) = 6", relativeRead,
     [](VertexRun& r) {
       numberedConstants(r);
       // Rounding to the nearest would make a0.x 7 and read c8.
       r.inputs[5] = {6.9f, 0, 0, 1};
     },
     {7, 7, 7, 7}},
    {"a0.x takes floor(-0.5) = -1", relativeRead,
     [](VertexRun& r) {
       numberedConstants(r);
       // c[-1 + 1] is c0. Truncation towards zero would give 0 and read c1.
       r.inputs[5] = {-0.5f, 0, 0, 1};
     },
     {0, 0, 0, 0}},
    {"a light register value 2i + 6.1 names light i", relativeRead,
     [](VertexRun& r) {
       numberedConstants(r);
       // With i = 3 this is 12.1, floor 12, so the read reaches c13. The 0.1 keeps small float
       // errors from dropping the value below 12.
       r.inputs[5] = {2 * 3 + 6.1f, 0, 0, 1};
     },
     {13, 13, 13, 13}},
    {"a relative read past the last constant is zero", relativeRead,
     [](VertexRun& r) {
       numberedConstants(r);
       // Each register becomes 1, so a zero can only come from the range check and not from a
       // register that happens to hold it.
       for (Vec4& value : r.constants) value = {1, 1, 1, 1};
       r.inputs[5] = {200, 0, 0, 1};
     },
     {0, 0, 0, 0}},
    {"a relative read before the first constant is zero", relativeRead,
     [](VertexRun& r) {
       numberedConstants(r);
       for (Vec4& value : r.constants) value = {1, 1, 1, 1};
       // Addresses c[-9], in front of the first register.
       r.inputs[5] = {-10, 0, 0, 1};
     },
     {0, 0, 0, 0}},
    {"colour outputs are clamped to [0, 1]", {D3DSIO_MOV, dst(OD, 0), src(C, 0)},
     [](VertexRun& r) {
       rows(r, {{1.5f, -0.5f, 0.5f, 2}});
       r.output = 0;
     },
     {1, 0, 0.5f, 1}},
    {"texture coordinate outputs are not clamped", {D3DSIO_MOV, dst(OT, 3), src(C, 0)},
     [](VertexRun& r) {
       rows(r, {{1.5f, -0.5f, 0.5f, 2}});
       r.output = 2 + 3;
     },
     {1.5f, -0.5f, 0.5f, 2}},
    {"an unwritten output is (0, 0, 0, 1)", {D3DSIO_MOV, dst(OT, 0), src(C, 0)},
     [](VertexRun& r) {
       rows(r, {{5, 5, 5, 5}});
       // Reads oT1 while the program writes oT0, so the 5s would show if the outputs were mixed
       // up.
       r.output = 2 + 1;
     },
     {0, 0, 0, 1}},
    {"an input the declaration does not load reads (0, 0, 0, 1)", {D3DSIO_MOV, dst(OT, 0), src(V, 7)},
     [](VertexRun& r) { r.inputs[7] = {5, 5, 5, 5}; }, {0, 0, 0, 1}},
};

class VertexShaderRun : public ::testing::TestWithParam<VertexCase> {};

TEST_P(VertexShaderRun, GivesTheDocumentedValue) {
  if (!translatorGlAvailable()) GTEST_SKIP() << "no GL 3.3 context";
  const VertexCase& c = GetParam();
  VertexRun run;
  run.declaration = litVertexDeclaration;
  // The program copies v0 to oPos. This puts the point at the centre of the view and inside the
  // depth range, so that it is drawn and an output can be read back. It is set ahead of setup,
  // which may replace it.
  run.inputs[0] = {0, 0, 0.5f, 1};
  c.setup(run);
  // Each stream begins with the position write, and the row's body follows before the end token.
  std::vector<uint32_t> program = {vs11, D3DSIO_MOV, dst(OPOS, 0), src(V, 0)};
  program.insert(program.end(), c.body.begin(), c.body.end());
  program.push_back(end);
  Vec4 result = {};
  std::string error;
  ASSERT_TRUE(runVertexShader(program, run, result, error)) << error;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(result[i], c.expected[i], c.tolerance) << "component " << i;
}

INSTANTIATE_TEST_SUITE_P(Translator, VertexShaderRun, ::testing::ValuesIn(cases),
                         [](const auto& info) { return parameterName(info.param.name); });

// Kept out of the table because EXPECT_NEAR cannot match infinities: their difference is NaN.
// Sharing the name with the fixture is harmless, since the table's tests are registered under the
// Translator prefix.
TEST(VertexShaderRun, RcpOfZeroIsInfinite) {
  if (!translatorGlAvailable()) GTEST_SKIP() << "no GL 3.3 context";
  VertexRun run;
  run.declaration = litVertexDeclaration;
  run.inputs[0] = {0, 0, 0.5f, 1};
  rows(run, {{0, 0, 0, 0}});
  const std::vector<uint32_t> program = {vs11, D3DSIO_MOV, dst(OPOS, 0), src(V, 0),
                                         D3DSIO_RCP, dst(OT, 0), src(C, 0, D3DSPSM_NONE, xxxx), end};
  Vec4 result = {};
  std::string error;
  ASSERT_TRUE(runVertexShader(program, run, result, error)) << error;
  // The sign is checked as well, as 1 / 0 has to be positive infinity.
  EXPECT_TRUE(std::isinf(result[0]) && result[0] > 0);
}

// 128 instructions, the vs.1.1 limit: oPos, a start value and 126 more.
TEST(VertexShaderRun, AProgramOfTheLongestLengthRuns) {
  if (!translatorGlAvailable()) GTEST_SKIP() << "no GL 3.3 context";
  std::string text = "vs.1.1\nmov oPos, v0\nmov r0, c0\n";
  // Two instructions stand before the loop and one follows it: 2 + 125 + 1 = 128.
  for (int i = 0; i < 125; ++i) text += "add r0, r0, c1\n";
  text += "mov oT0, r0\n";
  const ShaderAssembly assembly = assembleShader(text, "longest.txt");
  ASSERT_EQ(assembly.errors, "");
  VertexRun run;
  run.declaration = litVertexDeclaration;
  run.inputs[0] = {0, 0, 0.5f, 1};
  // The steps are 1/128 and 1/64, which floats add without rounding, so the sum is exact and one
  // missing or extra add would shift x by 0.0078125, far more than the tolerance.
  rows(run, {{0, 0, 0, 1}, {0.0078125f, -0.0078125f, 0.015625f, 0}});
  Vec4 result = {};
  std::string error;
  ASSERT_TRUE(runVertexShader(assembly.tokens, run, result, error)) << error;
  const Vec4 expected = {0.9765625f, -0.9765625f, 1.953125f, 1};  // c0 + 125 * c1
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(result[i], expected[i], 1e-6) << "component " << i;
}

}  // namespace
