// Which file becomes a material's normal map, on a real device: ready companion maps in
// their order, height-map companions, the diffuse map as its own height map, and the
// messages when nothing serves.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "asset_fixtures.h"
#include "assets/texture_holder.h"
#include "core/device_globals.h"
#include "program_device_suite.h"

namespace {

// A 4 x 4 24-bit BMP of one colour (rows need no padding at this width).
Bytes plainBmp(uint8_t r, uint8_t g, uint8_t b) {
    Bytes rows;
    for (int i = 0; i < 16; ++i) rows.insert(rows.end(), {b, g, r});
    return bmpFile(4, 4, 24, rows);
}

Bytes plainTga(uint8_t r, uint8_t g, uint8_t b) {
    Bytes data;
    for (int i = 0; i < 16; ++i) data.insert(data.end(), {b, g, r});
    return tgaFile(2, 4, 4, 24, data);
}

class MaterialTextures : public ProgramDeviceSuite<::testing::Test> {
protected:
    // The scene folder is the temporary folder; the one texture name is `diffuse` in it.
    bool makeTextures(const std::string& diffuse) {
        std::snprintf(model.folder, sizeof model.folder, "%s", folder.path().c_str());
        model.textureNames.append(strdup((folder.path() + diffuse).c_str()));
        return model.createDiffuseTextures(0) && model.createNormalMaps(0, 0, 1.0f);
    }

    // Red, green, blue of the normal map's first texel.
    std::array<int, 3> normalTexel() const {
        IDirect3DTexture8* texture = model.normalMaps[0].texture;
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(0, &desc);
        D3DLOCKED_RECT locked;
        if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return {-1, -1, -1};
        const uint8_t* p = static_cast<const uint8_t*>(locked.pBits);
        std::array<int, 3> rgb{p[2], p[1], p[0]};  // blue first in every format we ask for
        texture->UnlockRect(0);
        return rgb;
    }

    TempFolder folder;
    SceneModel model;
};

TEST_F(MaterialTextures, ReadyMapsAreTakenInTheirOrder) {
    folder.write("wall.bmp", plainBmp(200, 200, 200));
    folder.write("walldot3.tga", plainTga(10, 20, 30));
    folder.write("walldot3.jpg", jpegFile(4, 4, 3, Bytes(48, 90)));
    folder.write("walldot3.bmp", plainBmp(40, 50, 60));
    ASSERT_TRUE(makeTextures("wall.bmp"));
    EXPECT_EQ(normalTexel(), (std::array<int, 3>{40, 50, 60}));
}

TEST_F(MaterialTextures, JpegReadyMapBeforeTga) {
    folder.write("wall.bmp", plainBmp(200, 200, 200));
    folder.write("walldot3.tga", plainTga(10, 20, 30));
    folder.write("walldot3.jpg", jpegFile(4, 4, 3, Bytes(48, 90)));
    ASSERT_TRUE(makeTextures("wall.bmp"));
    std::array<int, 3> texel = normalTexel();
    for (int c : texel) EXPECT_NEAR(c, 90, 3);
}

TEST_F(MaterialTextures, HeightMapCompanionBecomesTheNormalMap) {
    // A diffuse map with a steep ramp would tilt the normals; the flat bump file wins.
    Bytes ramp;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t v = static_cast<uint8_t>(x * 80);
            ramp.insert(ramp.end(), {v, v, v});
        }
    folder.write("wall.bmp", bmpFile(4, 4, 24, ramp));
    folder.write("wallbump.tga", plainTga(100, 100, 100));
    ASSERT_TRUE(makeTextures("wall.bmp"));
    EXPECT_EQ(normalTexel(), (std::array<int, 3>{127, 127, 255}));
}

TEST_F(MaterialTextures, DiffuseMapIsItsOwnHeightMapWithoutCompanions) {
    folder.write("wall.bmp", plainBmp(200, 200, 200));
    ASSERT_TRUE(makeTextures("wall.bmp"));
    EXPECT_EQ(normalTexel(), (std::array<int, 3>{127, 127, 255}));
}

TEST_F(MaterialTextures, MissingDiffuseMapNamesItsPath) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(makeTextures("gone.bmp"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Nenájdený súbor"), std::string::npos) << err;
    EXPECT_NE(err.find("gone.bmp"), std::string::npos) << err;
}

TEST_F(MaterialTextures, NoPictureForTheNormalMapIsReported) {
    // A grey TGA the texture loader reads but the program's own readers do not.
    Bytes grey(16, 128);
    folder.write("grey.tga", tgaFile(3, 4, 4, 8, grey));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(makeTextures("grey.tga"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Couldn't create normal map to "), std::string::npos) << err;
}

TEST_F(MaterialTextures, NameWithoutExtensionFailsSilently) {
    folder.write("wall", plainBmp(200, 200, 200));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(makeTextures("wall"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("normal map"), std::string::npos) << err;
}

}  // namespace
