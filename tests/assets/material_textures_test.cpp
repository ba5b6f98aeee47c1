// Which file becomes a material's normal map, on a real device: ready companion maps in
// their order, height-map companions, the diffuse map as its own height map, and the
// messages when nothing serves.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "asset_fixtures.h"
#include "assets/texture_holder.h"
#include "core/device_globals.h"
#include "core/startup_config.h"
#include "held_texels.h"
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

using Texel = std::array<int, 3>;

// 8 x 4 grey pixels of 10 + slope * column, blue first. Filtered with wrap, column 0 sees
// column 7 on its left: dx = 24 * slope / 255, worked out by hand below.
Bytes rampPixels(int slope) {
    Bytes pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t v = static_cast<uint8_t>(10 + slope * x);
            pixels.insert(pixels.end(), {v, v, v});
        }
    return pixels;
}
const Texel flat = {127, 127, 255};
const Texel slopeOne = {139, 127, 254};
const Texel slopeTwo = {151, 127, 252};

// Reads the first texel of a holder's texture: red, green, blue. The texture is in the
// default pool, which does not lock.
Texel firstTexel(IDirect3DTexture8* texture) {
    const std::vector<uint8_t> texels = heldTexels(texture, 0);
    if (texels.size() < 3) return {-1, -1, -1};
    return {texels[2], texels[1], texels[0]};  // blue first in every format we ask for
}

class MaterialTextures : public ProgramDeviceSuite<::testing::Test> {
protected:
    // The scene folder is the temporary folder; the one texture name is `diffuse` in it.
    bool makeTextures(const std::string& diffuse) {
        std::snprintf(model.folder, sizeof model.folder, "%s/", folder.path().c_str());
        model.textureNames.append(strdup(folder.file(diffuse).c_str()));
        return model.createDiffuseTextures(0) && model.createNormalMaps(0, 0, 1.0f);
    }

    // Red, green, blue of the normal map's first texel.
    Texel normalTexel() const { return firstTexel(model.normalMaps[0].texture); }

    // Loads a scene of one material whose diffuse map is `diffuse` in the scene's folder.
    bool loadScene(const std::string& diffuse, bool normalMaps, bool heightMaps) {
        const std::string path = folder.write(
            "scene.ase", "*MATERIAL_LIST {\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n*BITMAP \"" + diffuse + "\"\n}\n}\n}\n");
        return model.load(path.c_str(), 0, false, 1.0f, normalMaps, heightMaps);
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
    EXPECT_EQ(normalTexel(), (Texel{40, 50, 60}));
}

TEST_F(MaterialTextures, JpegReadyMapBeforeTga) {
    folder.write("wall.bmp", plainBmp(200, 200, 200));
    folder.write("walldot3.tga", plainTga(10, 20, 30));
    folder.write("walldot3.jpg", jpegFile(4, 4, 3, Bytes(48, 90)));
    ASSERT_TRUE(makeTextures("wall.bmp"));
    Texel texel = normalTexel();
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
    EXPECT_EQ(normalTexel(), flat);
}

TEST_F(MaterialTextures, HeightMapCompanionsInTheirOrder) {
    struct Case {
        const char* name;
        bool bmp, jpg, tga;
        Texel expected;
    };
    // bump.bmp rises by 1 a column, bump.jpg is flat (a ramp would not survive its
    // compression exactly), bump.tga rises by 2; the diffuse map is flat.
    const Case cases[] = {{"bmp before jpg and tga", true, true, true, slopeOne},
                          {"jpg before tga", false, true, true, flat},
                          {"tga alone", false, false, true, slopeTwo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        caseFolder.write("wall.bmp", plainBmp(200, 200, 200));
        if (c.bmp) caseFolder.write("wallbump.bmp", bmpFile(8, 4, 24, rampPixels(1)));
        if (c.jpg) caseFolder.write("wallbump.jpg", jpegFile(8, 4, 1, Bytes(32, 100)));
        if (c.tga) caseFolder.write("wallbump.tga", tgaFile(2, 8, 4, 24, rampPixels(2)));
        SceneModel caseModel;
        std::snprintf(caseModel.folder, sizeof caseModel.folder, "%s/", caseFolder.path().c_str());
        caseModel.textureNames.append(strdup(caseFolder.file("wall.bmp").c_str()));
        ASSERT_TRUE(caseModel.createNormalMaps(0, 0, 1.0f));
        EXPECT_EQ(firstTexel(caseModel.normalMaps[0].texture), c.expected);
    }
}

TEST_F(MaterialTextures, CompanionsAreLookedForInTheSceneFolderNotBesideTheTexture) {
    std::filesystem::create_directory(folder.file("maps"));
    folder.write("maps/wall.bmp", plainBmp(200, 200, 200));
    folder.write("maps/wallbump.bmp", bmpFile(8, 4, 24, rampPixels(2)));
    folder.write("wallbump.bmp", bmpFile(8, 4, 24, rampPixels(1)));
    ASSERT_TRUE(makeTextures("maps/wall.bmp"));
    EXPECT_EQ(normalTexel(), slopeOne);
}

TEST_F(MaterialTextures, SceneLoadFiltersTheFirstByteAtStrengthOne) {
    // Blue (the first byte held) rises by 1 a column; red and green are flat.
    Bytes pixels = rampPixels(1);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i + 1] = 50;
        pixels[i + 2] = 200;
    }
    folder.write("wall.bmp", bmpFile(8, 4, 24, pixels));
    ASSERT_TRUE(loadScene("wall.bmp", true, false));
    EXPECT_EQ(normalTexel(), slopeOne);
    EXPECT_EQ(model.heightMaps, nullptr);
}

TEST_F(MaterialTextures, SceneLoadMakesHeightMapTexturesWhenAsked) {
    // A grey JPEG height map: one byte a pixel, widened to three equal ones.
    folder.write("wall.bmp", plainBmp(200, 200, 200));
    folder.write("wallbump.jpg", jpegFile(8, 4, 1, Bytes(32, 100)));
    ASSERT_TRUE(loadScene("wall.bmp", false, true));
    EXPECT_EQ(model.normalMaps, nullptr);
    ASSERT_NE(model.heightMaps, nullptr);
    for (int c : firstTexel(model.heightMaps[0].texture)) EXPECT_NEAR(c, 100, 1);
}

TEST_F(MaterialTextures, ColourHeightMapTextureKeepsItsColours) {
    folder.write("wall.bmp", plainBmp(200, 200, 200));
    folder.write("wallbump.tga", plainTga(10, 20, 30));
    std::snprintf(model.folder, sizeof model.folder, "%s/", folder.path().c_str());
    model.textureNames.append(strdup(folder.file("wall.bmp").c_str()));
    ASSERT_TRUE(model.createHeightMaps(0));
    EXPECT_EQ(firstTexel(model.heightMaps[0].texture), (Texel{10, 20, 30}));
}

TEST_F(MaterialTextures, DiffuseMapIsItsOwnHeightMapWithoutCompanions) {
    folder.write("wall.bmp", plainBmp(200, 200, 200));
    ASSERT_TRUE(makeTextures("wall.bmp"));
    EXPECT_EQ(normalTexel(), flat);
}

TEST_F(MaterialTextures, MissingDiffuseMapNamesItsPath) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(makeTextures("gone.bmp"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Nenájdený súbor"), std::string::npos) << err;
    EXPECT_NE(err.find("gone.bmp"), std::string::npos) << err;
}

TEST_F(MaterialTextures, NoPictureForTheNormalOrHeightMapIsReportedInTheLanguage) {
    struct Case {
        Language language;
        bool heightMaps;
        const char* message;
    };
    const Case cases[] = {{LanguageEnglish, false, "ERROR: Couldn't create normal map to "},
                          {LanguageSlovak, false, "ERROR: Nemozem vytvorit normal mapu k "},
                          {LanguageEnglish, true, "ERROR: Couldn't load height map to "},
                          {LanguageSlovak, true, "ERROR: Nemozem nacitat vyskovu mapu k "}};
    // A grey TGA the texture loader reads but the program's own readers do not.
    const std::string path = folder.write("grey.tga", tgaFile(3, 4, 4, 8, Bytes(16, 128)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        language = c.language;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(loadScene("grey.tga", !c.heightMaps, c.heightMaps));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message + path), std::string::npos) << err;
    }
    language = LanguageEnglish;
}

TEST_F(MaterialTextures, NameWithoutExtensionFailsSilently) {
    folder.write("wall", plainBmp(200, 200, 200));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(makeTextures("wall"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("normal map"), std::string::npos) << err;
}

}  // namespace
