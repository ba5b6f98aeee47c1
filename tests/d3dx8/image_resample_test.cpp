// Box filtering for size changes and mip levels, the mip chain length and the colour key.
#include <gtest/gtest.h>

#include "image_resample.h"
#include "picture_files.h"

namespace {

// A picture of single-channel values (red), the other channels fixed.
Bytes redRow(const std::vector<uint8_t>& reds) {
  Bytes pixels;
  // The fixed channels differ from each other, so a filter that mixes channels or loses its place
  // in the pixel shows up.
  for (uint8_t r : reds) pixels.insert(pixels.end(), {r, 50, 60, 255});
  return pixels;
}

std::vector<uint8_t> reds(const Bytes& pixels) {
  std::vector<uint8_t> values;
  for (size_t i = 0; i < pixels.size(); i += 4) values.push_back(pixels[i]);
  return values;
}

// Both rows are given in one list, so a block takes two neighbours from the first four values and
// the two below them from the last four.
TEST(ResampleBox, HalvingAveragesEachTwoByTwoBlockRounded) {
  // 4 x 2 picture: blocks {0, 10, 1, 2} and {100, 101, 200, 200}.
  const Bytes source = redRow({0, 10, 100, 101, 1, 2, 200, 200});
  Bytes target(2 * 4);
  resampleBox(source.data(), 4, 2, target.data(), 2, 1);
  // (0 + 10 + 1 + 2) / 4 = 3.25 -> 3 and (100 + 101 + 200 + 200) / 4 = 150.25 -> 150
  EXPECT_EQ(reds(target), (std::vector<uint8_t>{3, 150}));
  // Green of the first pixel and alpha of the second: a mean of equal values must give back that
  // value.
  EXPECT_EQ(target[1], 50);
  EXPECT_EQ(target[7], 255);
}

TEST(ResampleBox, HalvesRoundUp) {
  const Bytes source = redRow({1, 2, 2, 2});
  Bytes target(4);
  resampleBox(source.data(), 2, 2, target.data(), 1, 1);
  EXPECT_EQ(target[0], 2);  // 7 / 4 = 1.75
  // The 1.75 above rules out cutting off the fraction; the exact half here rules out rounding
  // halves down.
  const Bytes halfway = redRow({1, 2, 1, 2});
  resampleBox(halfway.data(), 2, 2, target.data(), 1, 1);
  EXPECT_EQ(target[0], 2);  // 1.5 rounds up
}

// Counted in half pixels each target covers five, and the middle source pixel gives one half to
// each side, so the weights are 2, 2, 1 and 1, 2, 2.
TEST(ResampleBox, OddWidthsWeighTheSharedPixelByItsCoveredPart) {
  // Five source pixels onto two: each target covers two and a half of them.
  const Bytes source = redRow({0, 10, 100, 20, 30});
  Bytes target(2 * 4);
  resampleBox(source.data(), 5, 1, target.data(), 2, 1);
  // (2*0 + 2*10 + 1*100) / 5 = 24 and (1*100 + 2*20 + 2*30) / 5 = 40
  EXPECT_EQ(reds(target), (std::vector<uint8_t>{24, 40}));
}

TEST(ResampleBox, ThreeByThreeToOneIsTheMeanOfAllNine) {
  // (3 * 9 + 3 * 0 + 3 * 90) / 9 = 33.
  const Bytes source = redRow({9, 9, 9, 0, 0, 0, 90, 90, 90});
  Bytes target(4);
  resampleBox(source.data(), 3, 3, target.data(), 1, 1);
  EXPECT_EQ(target[0], 33);
}

TEST(ResampleBox, MipChainOfAnOddPictureKeepsAConstantColourConstant) {
  TestPicture picture{7, 3, redRow(std::vector<uint8_t>(21, 77))};
  uint32_t width = 7, height = 3;
  Bytes level = picture.rgba;
  while (width > 1 || height > 1) {
    // One side reaches 1 before the other, so nextMipSize has to hold it at 1; a size of 0 would
    // leave an empty level.
    const uint32_t nextWidth = nextMipSize(width), nextHeight = nextMipSize(height);
    Bytes next(size_t(nextWidth) * nextHeight * 4);
    resampleBox(level.data(), width, height, next.data(), nextWidth, nextHeight);
    // Each level is made from the one before, so a rounding error would carry on down the chain.
    level = next;
    width = nextWidth;
    height = nextHeight;
    EXPECT_EQ(level, redRow(std::vector<uint8_t>(size_t(width) * height, 77)));
  }
}

TEST(ResamplePoint, TakesThePixelUnderEachTargetCentre) {
  const Bytes source = redRow({1, 2, 3, 4, 5, 6});
  Bytes target(3 * 4);
  // Halving puts each target centre on the border of two source pixels, at 1, 3 and 5, and the
  // pixel to the right is taken: 2, 4, 6. Doubling puts centres at 0.25 and 0.75, both inside the
  // first pixel.
  resamplePoint(source.data(), 6, 1, target.data(), 3, 1);
  EXPECT_EQ(reds(target), (std::vector<uint8_t>{2, 4, 6}));
  Bytes wide(12 * 4);
  resamplePoint(source.data(), 6, 1, wide.data(), 12, 1);
  EXPECT_EQ(reds(wide), (std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
}

TEST(MipChain, LengthRunsDownToOneByOne) {
  const struct {
    uint32_t width, height, levels;
  } cases[] = {{1, 1, 1}, {2, 2, 2}, {5, 3, 3}, {256, 1, 9}, {64, 64, 7}, {640, 480, 10}};
  for (const auto& c : cases)
    EXPECT_EQ(fullMipChainLength(c.width, c.height), c.levels) << c.width << "x" << c.height;
}

TEST(ColourKey, OnlyTheExactKeyBecomesTransparentBlack) {
  Bytes pixels = {0, 0, 0, 255, 0, 0, 0, 254, 1, 0, 0, 255, 0, 0, 0, 255};
  // The key has alpha in its top byte, then red, green and blue, while pixels lie in memory as
  // red, green, blue, alpha. Alpha counts in the match, so the black pixel with alpha 254 stays.
  applyColourKey(pixels.data(), 4, 0xFF000000);
  EXPECT_EQ(pixels, (Bytes{0, 0, 0, 0, 0, 0, 0, 254, 1, 0, 0, 255, 0, 0, 0, 0}));
  Bytes coloured = {0x12, 0x34, 0x56, 0xFF, 0x12, 0x34, 0x57, 0xFF};
  applyColourKey(coloured.data(), 2, 0xFF123456);
  EXPECT_EQ(coloured, (Bytes{0, 0, 0, 0, 0x12, 0x34, 0x57, 0xFF}));
}

}  // namespace
