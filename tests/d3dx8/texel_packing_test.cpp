// Pixels written in each texture format's byte order.
#include <gtest/gtest.h>

#include <vector>

#include "texel_packing.h"

namespace {

// Packs two pixels with packRow, compares the bytes with literal rows, and checks that texelBytes
// gives 0 for formats without a packing.
TEST(TexelPacking, EachFormatStoresItsDocumentedByteOrder) {
  const uint8_t rgba[8] = {0x11, 0x22, 0x33, 0x44, 0xFF, 0x80, 0x00, 0x00};
  const struct {
    D3DFORMAT format;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {D3DFMT_R8G8B8, {0x33, 0x22, 0x11, 0x00, 0x80, 0xFF}},
      {D3DFMT_A8R8G8B8, {0x33, 0x22, 0x11, 0x44, 0x00, 0x80, 0xFF, 0x00}},
      {D3DFMT_X8R8G8B8, {0x33, 0x22, 0x11, 0xFF, 0x00, 0x80, 0xFF, 0xFF}},
      // 0x11 -> 2 of 31, 0x22 -> 8 of 63, 0x33 -> 6 of 31: 00010 001000 00110 = 0x1106;
      // 0xFF -> 31, 0x80 -> 32 (rounded), 0 -> 0: 11111 100000 00000 = 0xFC00.
      {D3DFMT_R5G6B5, {0x06, 0x11, 0x00, 0xFC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    // Must hold before packRow runs, because out gets its size from the expected bytes, not from
    // texelBytes.
    ASSERT_EQ(texelBytes(c.format) * 2, c.bytes.size());
    // The extra last byte is a sentinel: for R5G6B5 out has 5 bytes, and out[4] must still be
    // 0xEE.
    std::vector<uint8_t> out(c.bytes.size() + 1, 0xEE);
    packRow(rgba, 2, c.format, out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), c.bytes);
    EXPECT_EQ(out.back(), 0xEE) << "wrote past the row";
  }
}

TEST(TexelPacking, FormatsItDoesNotFillHaveNoSize) {
  EXPECT_EQ(texelBytes(D3DFMT_P8), 0u);
  EXPECT_EQ(texelBytes(D3DFORMAT(3)), 0u);
}

}  // namespace
