// Height to normal conversion: the expected texels are worked out by hand from the filter
// (dx, dy in 1/255 units, then the unit normal packed to bytes).
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "assets/image.h"

namespace {

using Texel = std::array<int, 3>;

// A grey picture whose held row y, column x has height(x, y).
void fillGrey(Image& image, int width, int height, const std::function<int(int, int)>& heightAt) {
    image.width = width;
    image.height = height;
    image.bytesPerPixel = 1;
    image.bgrOrder = false;
    image.pixels = new uint8_t[size_t(width) * height];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.pixels[y * width + x] = static_cast<uint8_t>(heightAt(x, y));
}

Texel texel(const Image& image, int x, int y) {
    const uint8_t* p = image.pixels + (size_t(y) * image.width + x) * 3;
    return {p[0], p[1], p[2]};
}

TEST(NormalMap, ConstantHeightIsFlatEverywhere) {
    Image image;
    fillGrey(image, 5, 4, [](int, int) { return 77; });
    image.makeNormalMap(0, 0, 1.0f);
    ASSERT_EQ(image.bytesPerPixel, 3);
    EXPECT_FALSE(image.bgrOrder);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(texel(image, x, y), (Texel{127, 127, 255})) << x << "," << y;
}

TEST(NormalMap, RampToTheRightTiltsLeftAndWrapsAtTheSideColumns) {
    Image image;
    fillGrey(image, 8, 3, [](int x, int) { return 10 + x; });
    image.makeNormalMap(0, 0, 1.0f);
    for (int y = 0; y < 3; ++y) {
        // Inside: dx = -8. Column 0 sees column 7 (17) on its left, column 7 sees column 0 (10)
        // on its right: dx = +24 at both.
        for (int x = 1; x < 7; ++x) EXPECT_EQ(texel(image, x, y), (Texel{123, 127, 254})) << x;
        EXPECT_EQ(texel(image, 0, y), (Texel{139, 127, 254}));
        EXPECT_EQ(texel(image, 7, y), (Texel{139, 127, 254}));
    }
}

TEST(NormalMap, RampAlongTheRowsRepeatsTheFirstAndLastRow) {
    Image image;
    fillGrey(image, 3, 6, [](int, int y) { return 20 + 2 * y; });
    image.makeNormalMap(0, 0, 1.0f);
    for (int x = 0; x < 3; ++x) {
        // Inside dy = -16; the clamped first and last rows see only one step: dy = -8.
        EXPECT_EQ(texel(image, x, 0), (Texel{127, 123, 254}));
        for (int y = 1; y < 5; ++y) EXPECT_EQ(texel(image, x, y), (Texel{127, 119, 254})) << y;
        EXPECT_EQ(texel(image, x, 5), (Texel{127, 123, 254}));
    }
}

TEST(NormalMap, KernelTableOnARampOfTwoPerColumn) {
    struct Case {
        int kernel;
        Texel inside;  // dx in 1/255 units: kernel 0 and 4+ -16, kernels 1 and 2 -12, kernel 3 -48
    };
    const Case cases[] = {{0, {119, 127, 254}}, {1, {121, 127, 254}}, {2, {121, 127, 254}},
                          {3, {103, 127, 252}}, {4, {119, 127, 254}}, {9, {119, 127, 254}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kernel);
        Image image;
        fillGrey(image, 6, 3, [](int x, int) { return 40 + 2 * x; });
        image.makeNormalMap(c.kernel, 0, 1.0f);
        EXPECT_EQ(texel(image, 2, 1), c.inside);
    }
}

TEST(NormalMap, StrengthScalesTheSlope) {
    Image image;
    fillGrey(image, 8, 3, [](int x, int) { return 10 + x; });
    image.makeNormalMap(0, 0, 2.0f);  // dx = -8 doubled: as a slope of -16
    EXPECT_EQ(texel(image, 3, 1), (Texel{119, 127, 254}));
}

TEST(NormalMap, ChannelOutsideThePixelReadsItsNearestByte) {
    struct Case {
        const char* name;
        int channel;
        Texel inside;
    };
    // Byte 0 rises by 1 per column (dx = -8), byte 2 by 2 (dx = -16).
    const Case cases[] = {{"past the last byte", 7, {119, 127, 254}},
                          {"last byte", 2, {119, 127, 254}},
                          {"negative", -1, {123, 127, 254}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        image.width = 8;
        image.height = 3;
        image.bytesPerPixel = 3;
        image.bgrOrder = true;
        image.pixels = new uint8_t[8 * 3 * 3];
        for (int i = 0; i < 8 * 3; ++i) {
            image.pixels[i * 3] = uint8_t(10 + i % 8);
            image.pixels[i * 3 + 1] = uint8_t(i * 13);  // noise
            image.pixels[i * 3 + 2] = uint8_t(10 + 2 * (i % 8));
        }
        image.makeNormalMap(0, c.channel, 1.0f);
        EXPECT_FALSE(image.bgrOrder);
        EXPECT_EQ(texel(image, 3, 1), c.inside);
    }
}

TEST(ImageSampling, ColumnsWrapAndRowsClamp) {
    Image image;
    fillGrey(image, 4, 3, [](int x, int y) { return 10 * y + x; });
    struct Case {
        int x, y, expected;
    };
    // Columns further out than one width wrap as well.
    const Case cases[] = {{-1, 1, 13}, {4, 1, 10},  {5, 0, 1},   {2, -1, 2},
                          {2, 3, 22},  {-1, 9, 23}, {-5, 1, 13}, {-8, 2, 20}, {9, 0, 1}};
    for (const Case& c : cases) EXPECT_EQ(image.sample(c.x, c.y, 0), c.expected) << c.x << "," << c.y;
}

TEST(ImageSampling, FilterWeighsTheNeighbourhoodInRowOrder) {
    Image image;
    fillGrey(image, 3, 3, [](int x, int y) { return 1 + 3 * y + x; });  // 1..9 row by row
    const float w[9] = {1, 10, 100, 0, 0, 0, 0, 0, 1000};
    // Centre (1, 1): row y-1 holds 1, 2, 3 and the far corner 9.
    EXPECT_FLOAT_EQ(image.filter3x3(1, 1, 0, w), (1 + 20 + 300 + 9000) * 0.003921569f);
}

}  // namespace
