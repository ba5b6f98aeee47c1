// Vertex declarations: the stream, offset and type of each input register, the constants a
// declaration loads, and the declarations the translator refuses.
#include <gtest/gtest.h>

#include "translator_gl.h"
#include "translator_tokens.h"

namespace {

using tokens::bits;

// Declarations are built as token vectors with the D3DVSD macros and given to
// parseVertexDeclaration, which fills the attributes and constants of a VertexShaderTranslation or
// returns false with an error. The argument 96 is the number of constant registers, so c95 is the
// last one a declaration may load. One test goes through translateVertexShader instead, to see how
// the declaration's constants combine with those the shader defines. The refused declarations sit
// in a table and are matched by a part of their message.
TEST(VertexDeclaration, LaysOutTheLitVertex) {
  const std::vector<uint32_t> declaration = {
      D3DVSD_STREAM(0),          D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(1, D3DVSDT_FLOAT3),
      D3DVSD_REG(2, D3DVSDT_FLOAT2), D3DVSD_REG(3, D3DVSDT_FLOAT3), D3DVSD_REG(4, D3DVSDT_FLOAT3),
      D3DVSD_REG(5, D3DVSDT_FLOAT2), D3DVSD_END()};
  VertexShaderTranslation out;
  std::string error;
  ASSERT_TRUE(parseVertexDeclaration(declaration, 96, out, error)) << error;
  // Each offset is the sum of the sizes before it, with 12 bytes for FLOAT3 and 8 for FLOAT2: the
  // FLOAT2 at 24 puts the next register at 32.
  const uint32_t offsets[] = {0, 12, 24, 32, 44, 56};
  ASSERT_EQ(out.attributes.size(), 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(out.attributes[i].inputRegister, i);
    EXPECT_EQ(out.attributes[i].stream, 0u);
    EXPECT_EQ(out.attributes[i].offset, offsets[i]);
  }
  EXPECT_EQ(out.attributes[2].type, static_cast<uint32_t>(D3DVSDT_FLOAT2));
}

TEST(VertexDeclaration, HandlesSkipsStreamsNopsAndConstants) {
  const std::vector<uint32_t> declaration = {
      D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_SKIP(2), D3DVSD_REG(5, D3DVSDT_D3DCOLOR),
      D3DVSD_NOP(), D3DVSD_STREAM(1), D3DVSD_REG(7, D3DVSDT_SHORT2),
      D3DVSD_CONST(10, 2), bits(1), bits(2), bits(3), bits(4), bits(5), bits(6), bits(7), bits(8),
      D3DVSD_END()};
  VertexShaderTranslation out;
  std::string error;
  ASSERT_TRUE(parseVertexDeclaration(declaration, 96, out, error)) << error;
  ASSERT_EQ(out.attributes.size(), 3u);
  EXPECT_EQ(out.attributes[1].inputRegister, 5u);
  EXPECT_EQ(out.attributes[1].offset, 20u);  // 12 bytes, then 2 DWORDs skipped
  EXPECT_EQ(out.attributes[1].type, static_cast<uint32_t>(D3DVSDT_D3DCOLOR));
  EXPECT_EQ(out.attributes[2].stream, 1u);
  // Offsets are counted per stream, so selecting stream 1 starts again at zero.
  EXPECT_EQ(out.attributes[2].offset, 0u);
  ASSERT_EQ(out.constants.size(), 2u);
  // The constant token announces two registers from c10, followed by four values for each. The
  // second entry is thus c11, and its last component is the eighth value.
  EXPECT_EQ(out.constants[1].registerNumber, 11u);
  EXPECT_EQ(out.constants[1].value[3], 8.0f);
}

// Both sources set c4, and both entries are kept, the declaration's first. Loading them in list
// order therefore leaves c4 with the shader's value 2, and swapping them would leave 1.
TEST(VertexDeclaration, ConstantsFromDefFollowTheDeclarationsConstants) {
  const std::vector<uint32_t> declaration = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3),
                                             D3DVSD_CONST(4, 1), bits(1), bits(1), bits(1), bits(1),
                                             D3DVSD_END()};
  const std::vector<uint32_t> shader = tokens::joined(
      {{tokens::vs11}, tokens::def(4, 2, 2, 2, 2),
       {D3DSIO_MOV, tokens::dst(tokens::OPOS, 0), tokens::src(tokens::V, 0), tokens::end}});
  VertexShaderTranslation out;
  std::string error;
  ASSERT_TRUE(translateVertexShader(declaration, shader, 96, out, error)) << error;
  ASSERT_EQ(out.constants.size(), 2u);
  EXPECT_EQ(out.constants[0].value[0], 1.0f);
  EXPECT_EQ(out.constants[1].value[0], 2.0f);
  EXPECT_EQ(out.version, tokens::vs11);
}

// The name labels the case in test output, and the message is only a fragment that the error must
// contain.
struct BadDeclaration {
  const char* name;
  std::vector<uint32_t> tokens;
  const char* message;
};

void PrintTo(const BadDeclaration& c, std::ostream* out) { *out << c.name; }

// Each row should break one rule only, or another message may come first. The row for c95 and c96
// therefore carries all eight values, so that it fails on the register range and not on missing
// data, while the row cut short supplies two of the four values it needs.
const BadDeclaration badDeclarations[] = {
    {"no end", {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3)}, "without D3DVSD_END"},
    {"data before a stream", {D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()}, "before any D3DVSD_STREAM"},
    {"register loaded twice",
     {D3DVSD_STREAM(0), D3DVSD_REG(1, D3DVSDT_FLOAT3), D3DVSD_REG(1, D3DVSDT_FLOAT2), D3DVSD_END()}, "loaded twice"},
    {"register v16", {D3DVSD_STREAM(0), D3DVSD_REG(16, D3DVSDT_FLOAT3), D3DVSD_END()}, "does not exist"},
    {"unknown data type", {D3DVSD_STREAM(0), D3DVSD_REG(0, 8), D3DVSD_END()}, "unknown data type"},
    {"tessellator stream", {D3DVSD_STREAM_TESS(), D3DVSD_END()}, "tessellator"},
    {"tessellator data", {D3DVSD_STREAM(0), D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_TESSELLATOR), D3DVSD_END()},
     "tessellator"},
    {"constants past the last register", {D3DVSD_CONST(95, 2), 0, 0, 0, 0, 0, 0, 0, 0, D3DVSD_END()},
     "past the last constant"},
    {"constant data cut short", {D3DVSD_CONST(0, 1), 0, 0}, "runs past the end"},
    {"malformed nop", {0x00000001u, D3DVSD_END()}, "malformed NOP"},
    {"unknown token kind", {0xC0000000u, D3DVSD_END()}, "unknown declaration token"},
};

class MalformedDeclaration : public ::testing::TestWithParam<BadDeclaration> {};

TEST_P(MalformedDeclaration, FailsWithAClearMessage) {
  VertexShaderTranslation out;
  std::string error;
  EXPECT_FALSE(parseVertexDeclaration(GetParam().tokens, 96, out, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << "error was: " << error;
}

// The names hold spaces, which GoogleTest does not accept in a test name, so they pass through
// parameterName. Two rows must not end up with the same result.
INSTANTIATE_TEST_SUITE_P(Translator, MalformedDeclaration, ::testing::ValuesIn(badDeclarations),
                         [](const auto& info) { return parameterName(info.param.name); });

}  // namespace
