/*
 * Builds cube map files in memory and reads them back, checking that the texels hold unit vectors
 * pointing to their own places on the cube. A CubeFile runs the builder once and keeps the buffer
 * and its length; read32 then takes fields from the header and direction() decodes the texels
 * behind it. The header is compared with fixed values, the texels with directions worked out here
 * from face, row and column.
 */
#include "render/cube_normalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Low byte first. The last byte is widened to unsigned before its shift, since 0x80 or more
// shifted by 24 would not fit a signed int.
uint32_t read32(const uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

struct CubeFile {
    explicit CubeFile(int size) : size(size), bytes(buildCubeNormalizerFile(size, length)) {}
    // Texel (r, c) of a face as (x, y, z) in -1..1: the file holds blue, green, red with
    // red carrying x.
    void direction(int face, int r, int c, float out[3]) const {
        // The texels start at 128, after 4 bytes of magic and the 124-byte header, face after face
        // and row after row without padding.
        const uint8_t* t = bytes.get() + 128 + (static_cast<size_t>(face) * size * size + r * size + c) * 3;
        const uint8_t rgb[3] = {t[2], t[1], t[0]};
        for (int k = 0; k < 3; ++k) out[k] = rgb[k] / 127.5f - 1.0f;
    }
    int size;
    // Must stay declared before bytes: members are initialised in this order, so the builder's
    // length is written after this 0 and not overwritten by it.
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes;
};

TEST(CubeNormalizerFile, HeaderDescribesSixRgbFaces) {
    CubeFile file(4);
    ASSERT_TRUE(file.bytes);
    // Six faces of 3 bytes a texel make 18 bytes for each of the 4 * 4 texels: 128 + 288 = 416.
    EXPECT_EQ(file.length, 128u + 18u * 16u);
    const uint8_t* h = file.bytes.get();
    EXPECT_EQ(std::memcmp(h, "DDS ", 4), 0);
    EXPECT_EQ(read32(h + 4), 124u);
    EXPECT_EQ(read32(h + 8), 0x100Fu);
    EXPECT_EQ(read32(h + 12), 4u);
    EXPECT_EQ(read32(h + 16), 4u);
    EXPECT_EQ(read32(h + 20), 12u);
    EXPECT_EQ(read32(h + 28), 0u);
    EXPECT_EQ(read32(h + 76), 32u);
    EXPECT_EQ(read32(h + 80), 0x40u);
    EXPECT_EQ(read32(h + 88), 24u);
    EXPECT_EQ(read32(h + 92), 0x00FF0000u);
    EXPECT_EQ(read32(h + 100), 0x000000FFu);
    EXPECT_EQ(read32(h + 108), 0x8u);
    EXPECT_EQ(read32(h + 112), 0xFE00u);
}

TEST(CubeNormalizerFile, EdgeTwoPositiveXFace) {
    CubeFile file(2);
    ASSERT_TRUE(file.bytes);
    const float expected[4][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}};
    for (int t = 0; t < 4; ++t) {
        float d[3];
        file.direction(0, t / 2, t % 2, d);
        float len = std::sqrt(expected[t][0] * expected[t][0] + expected[t][1] * expected[t][1] +
                              expected[t][2] * expected[t][2]);
        // The tolerance is one whole byte step: a 0 stored as 127 reads back as -0.0039, within
        // 0.0078.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], expected[t][k] / len, 1.0f / 127.5f) << t;
    }
    // The face centre (r = c = h) is (1, 0, 0): bytes 255, 127, 127 before the swap.
    const uint8_t* centre = file.bytes.get() + 128 + 3 * 3;
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[1], 127);
    EXPECT_EQ(centre[0], 127);
}

// Every texel holds the normalised direction of the face table within 1/255 of each unit.
TEST(CubeNormalizerFile, TexelsPointWhereTheyLie) {
    for (int size : {2, 64, 512}) {
        CubeFile file(size);
        ASSERT_TRUE(file.bytes) << size;
        float h = size / 2;
        // A step of 7 thins the largest size to 74 rows and columns a face and still reaches the
        // last one, as 73 * 7 = 511.
        int step = size > 64 ? 7 : 1;
        for (int face = 0; face < 6; ++face)
            for (int r = 0; r < size; r += step)
                for (int c = 0; c < size; c += step) {
                    float want[3];
                    float fr = r, fc = c;
                    switch (face) {
                        case 0: want[0] = h; want[1] = h - fr; want[2] = h - fc; break;
                        case 1: want[0] = -h; want[1] = h - fr; want[2] = fc - h; break;
                        case 2: want[0] = fc - h; want[1] = h; want[2] = fr - h; break;
                        case 3: want[0] = fc - h; want[1] = -h; want[2] = h - fr; break;
                        case 4: want[0] = fc - h; want[1] = h - fr; want[2] = h; break;
                        default: want[0] = h - fc; want[1] = h - fr; want[2] = -h; break;
                    }
                    // Never zero, because one component is h or -h on every face.
                    float len = std::sqrt(want[0] * want[0] + want[1] * want[1] + want[2] * want[2]);
                    float got[3];
                    file.direction(face, r, c, got);
                    for (int k = 0; k < 3; ++k)
                        ASSERT_NEAR(got[k], want[k] / len, 1.0f / 127.5f)
                            << "size " << size << " face " << face << " r " << r << " c " << c;
                }
    }
}

TEST(CubeNormalizerFile, RefusesSizesOutsideTheMenuRange) {
    // A value other than 0, so the check below proves that a refused size clears the length.
    uint32_t length = 7;
    EXPECT_EQ(buildCubeNormalizerFile(1, length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buildCubeNormalizerFile(1024, length), nullptr);
}

}  // namespace
