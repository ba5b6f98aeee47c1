// The assembler entry points as the program uses them: a missing file fails with no error
// text, a syntax error gives error text and no code, a good file gives code and no error text.
#include <gtest/gtest.h>

#include <d3dx8.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Tests the D3DX shader assembler from files and from memory. The file tests write their sources
// into a temporary folder made afresh for each test and removed afterwards, then compare the
// tokens or the error text exactly. The memory tests pass a pointer and a length directly. Buffers
// that a call hands back belong to the test, which releases them.
class AssembleShaderFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/assemble_shader_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string folder_;
};

std::vector<uint32_t> tokensOf(LPD3DXBUFFER buffer) {
  std::vector<uint32_t> tokens(buffer->GetBufferSize() / sizeof(uint32_t));
  std::memcpy(tokens.data(), buffer->GetBufferPointer(), tokens.size() * sizeof(uint32_t));
  return tokens;
}

TEST_F(AssembleShaderFile, MissingFileFailsWithoutErrorText) {
  // A non-null marker that is not dereferenced: finding null afterwards proves that the call
  // itself cleared the pointer.
  LPD3DXBUFFER code = reinterpret_cast<LPD3DXBUFFER>(1);
  LPD3DXBUFFER errors = reinterpret_cast<LPD3DXBUFFER>(1);
  const std::string path = folder_ + "/absent.txt";
  EXPECT_TRUE(FAILED(D3DXAssembleShaderFromFileA(path.c_str(), 0, nullptr, &code, &errors)));
  EXPECT_EQ(code, nullptr);
  EXPECT_EQ(errors, nullptr);
}

TEST_F(AssembleShaderFile, SyntaxErrorGivesTheTextAndNoCode) {
  const std::string path = write("broken.txt", "ps.1.1\ntex t0\nmov r0, t9\n");
  LPD3DXBUFFER code = nullptr;
  LPD3DXBUFFER errors = nullptr;
  EXPECT_TRUE(FAILED(D3DXAssembleShaderFromFileA(path.c_str(), 0, nullptr, &code, &errors)));
  EXPECT_EQ(code, nullptr);
  ASSERT_NE(errors, nullptr);
  const char* text = static_cast<const char*>(errors->GetBufferPointer());
  // The reported size includes the terminating zero.
  EXPECT_EQ(errors->GetBufferSize(), std::strlen(text) + 1);
  // Lines count from 1, so the bad register on the third line is reported as (3).
  EXPECT_EQ(std::string(text),
            path + "(3): register 't9' does not exist in ps.1.1 (t0 to t3)\n");
  errors->Release();
}

TEST_F(AssembleShaderFile, GoodFileGivesTheTokensAndNoErrorText) {
  // Carriage returns and the comment line must leave no trace in the tokens.
  const std::string path = write("good.txt", "vs.1.1\r\n; position only\r\nm4x4 oPos, v0, c0\r\n");
  LPD3DXBUFFER constants = reinterpret_cast<LPD3DXBUFFER>(1);
  LPD3DXBUFFER code = nullptr;
  LPD3DXBUFFER errors = reinterpret_cast<LPD3DXBUFFER>(1);
  ASSERT_EQ(D3DXAssembleShaderFromFileA(path.c_str(), 0, &constants, &code, &errors), D3D_OK);
  EXPECT_EQ(constants, nullptr);
  EXPECT_EQ(errors, nullptr);
  ASSERT_NE(code, nullptr);
  // Version, instruction, destination, two sources and the end token.
  EXPECT_EQ(tokensOf(code), (std::vector<uint32_t>{0xFFFE0101, 0x00000014, 0xC00F0000, 0x90E40000,
                                                   0xA0E40000, 0x0000FFFF}));
  code->Release();
}

TEST(AssembleShaderMemory, AssemblesTheGivenBytesOnly) {
  const char text[] = "ps.1.4\ntexld r0, t0\nthis part lies beyond the given length";
  LPD3DXBUFFER code = nullptr;
  // The 19 bytes stop right after "t0", before its line break, so the last line must assemble
  // without one.
  ASSERT_EQ(D3DXAssembleShader(text, 19, 0, nullptr, &code, nullptr), D3D_OK);
  EXPECT_EQ(tokensOf(code), (std::vector<uint32_t>{0xFFFF0104, 0x00000042, 0x800F0000, 0xB0E40000,
                                                   0x0000FFFF}));
  code->Release();
}

TEST(AssembleShaderMemory, ErrorsNameTheMemorySourceAndNeedNoBuffers) {
  const char text[] = "ps.1.1\nbad\n";
  LPD3DXBUFFER errors = nullptr;
  // The length leaves out the terminating zero. The code pointer may be null, and the error text
  // still arrives.
  EXPECT_EQ(D3DXAssembleShader(text, sizeof text - 1, 0, nullptr, nullptr, &errors),
            D3DXERR_INVALIDDATA);
  ASSERT_NE(errors, nullptr);
  EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()),
               "memory(2): unknown instruction 'bad'\n");
  errors->Release();
  EXPECT_EQ(D3DXAssembleShader(text, sizeof text - 1, 0, nullptr, nullptr, nullptr),
            D3DXERR_INVALIDDATA);
  // A null source is an invalid call, unlike bad text, which is invalid data.
  EXPECT_EQ(D3DXAssembleShader(nullptr, 4, 0, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
