// The library's byte buffer: size, zeroed storage and reference counting.
#include <gtest/gtest.h>

#include <d3dx8.h>

#include <cstring>

namespace {

// Follows one buffer from creation, which leaves one reference, through AddRef to 2 and two
// releases to 1 and 0; `bytes` points into the buffer's own storage, so it may be read only before
// the last release.
TEST(DataBuffer, HoldsTheAskedBytesZeroedUntilTheLastRelease) {
  ID3DXBuffer* buffer = nullptr;
  ASSERT_EQ(D3DXCreateBuffer(12, &buffer), D3D_OK);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->GetBufferSize(), 12u);
  const auto* bytes = static_cast<const unsigned char*>(buffer->GetBufferPointer());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], 0) << i;
  std::memset(buffer->GetBufferPointer(), 0xAB, 12);
  EXPECT_EQ(buffer->AddRef(), 2u);
  EXPECT_EQ(buffer->Release(), 1u);
  EXPECT_EQ(bytes[11], 0xAB);
  EXPECT_EQ(buffer->Release(), 0u);
}

TEST(DataBuffer, RefusesAMissingOutput) {
  EXPECT_EQ(D3DXCreateBuffer(4, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
