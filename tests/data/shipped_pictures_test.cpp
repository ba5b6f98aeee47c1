// The shipped texture pictures read through the program's picture readers: sizes, the
// normal-map byte convention of the ready maps, relief in the height maps, and height maps
// that line up with their diffuse maps as the readers hold the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "assets/image.h"

namespace {

const std::string folder = "data/Vostdxmodel/";

// Byte `channel` (0 red, 1 green, 2 blue) of held pixel i, whatever order the reader chose.
int channelAt(const Image& image, int i, int channel) {
    if (image.bytesPerPixel == 1) return image.pixels[i];
    const int byte = image.bgrOrder ? 2 - channel : channel;
    return image.pixels[size_t(i) * image.bytesPerPixel + byte];
}

double meanOf(const Image& image, int channel) {
    double sum = 0;
    const int n = image.width * image.height;
    for (int i = 0; i < n; ++i) sum += channelAt(image, i, channel);
    return sum / n;
}

TEST(ShippedPictures, EveryPictureInTheSceneFolderReadsAt256Square) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        if (entry.path().extension() == ".ase") continue;
        Image image;
        ASSERT_TRUE(image.loadFile(path.c_str())) << path;
        EXPECT_EQ(image.width, 256) << path;
        EXPECT_EQ(image.height, 256) << path;
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

// Red x, green y, blue z, mapped from -1..1: a surface mostly facing out has blue near the
// top and red and green near the middle; swapped channels would show at once.
TEST(ShippedPictures, ReadyNormalMapsHoldXyzInRedGreenBlue) {
    for (const char* name : {"bricksdot3.bmp", "planksdot3.jpg", "tilesdot3.tga"}) {
        Image image;
        ASSERT_TRUE(image.loadFile((folder + name).c_str())) << name;
        EXPECT_NEAR(meanOf(image, 0), 127.5, 8) << name;
        EXPECT_NEAR(meanOf(image, 1), 127.5, 8) << name;
        EXPECT_GT(meanOf(image, 2), 235) << name;
    }
}

// Each height map the program filters (the bump pictures, and the plaster map, which is its
// own) gives a normal map with relief, not a flat one.
TEST(ShippedPictures, HeightMapsHaveRelief) {
    for (const char* name : {"stonebump.bmp", "metalbump.tga", "slatebump.jpg", "plaster.tga"}) {
        Image image;
        ASSERT_TRUE(image.loadFile((folder + name).c_str())) << name;
        image.makeNormalMap(0, 0, 1.0f);
        int tilted = 0;
        for (int i = 0; i < image.width * image.height; ++i)
            tilted += channelAt(image, i, 0) != 127 || channelAt(image, i, 1) != 127;
        EXPECT_GT(tilted, image.width * image.height / 20) << name;
    }
}

double correlation(const Image& a, const Image& b, bool flipB) {
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    const int n = a.width * a.height;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const int i = y * a.width + x;
            const int j = (flipB ? a.height - 1 - y : y) * a.width + x;
            const double va = (channelAt(a, i, 0) + channelAt(a, i, 1) + channelAt(a, i, 2)) / 3.0;
            const double vb = channelAt(b, j, 0);
            sa += va, sb += vb, saa += va * va, sbb += vb * vb, sab += va * vb;
        }
    }
    const double cov = sab / n - sa / n * sb / n;
    return cov / std::sqrt((saa / n - sa * sa / n / n) * (sbb / n - sb * sb / n / n));
}

// Joints are dark and low: brightness follows height, and far less so with one picture turned
// upside down, so a height map in another format keeps its diffuse map's row order. (The
// metal plates look alike either way up; both of its pictures are TGA files.)
TEST(ShippedPictures, HeightMapsLineUpWithTheirDiffuseMaps) {
    const std::pair<const char*, const char*> pairs[] = {
        {"stone.jpg", "stonebump.bmp"}, {"slate.bmp", "slatebump.jpg"}};
    for (const auto& [diffuseName, heightName] : pairs) {
        Image diffuse, height;
        ASSERT_TRUE(diffuse.loadFile((folder + diffuseName).c_str()));
        ASSERT_TRUE(height.loadFile((folder + heightName).c_str()));
        const double aligned = correlation(diffuse, height, false);
        EXPECT_GT(aligned, 0.7) << heightName;
        EXPECT_GT(aligned - correlation(diffuse, height, true), 0.4) << heightName << " upside down";
    }
}

}  // namespace
