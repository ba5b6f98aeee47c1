// The shipped room read through the program's scene reader, turned and scaled as the program
// loads it: its objects, materials and lights, and that its faces, the camera start and the
// moving lights' paths sit where the program expects them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "assets/ase_reader.h"
#include "assets/scene_model.h"
#include "geometry_queries.h"
#include "room_probe.h"

namespace {

constexpr const char* scenePath = "data/Vostdxmodel/room1.ase";

void expectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

bool endsWith(const char* text, const char* suffix) {
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

Vec3 faceCentre(const SceneObject& object, int f) {
    const FaceIndices& face = object.faces[f];
    return (object.vertices[face.a] + object.vertices[face.b] + object.vertices[face.c]) * (1.0f / 3.0f);
}

// The load sequence without its texture steps, which need a device.
class ShippedRoom : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        room = new SceneModel;
        std::strcpy(room->folder, "data/Vostdxmodel/");
        room->file = std::fopen(scenePath, "rb");
        if (!room->file) return;
        readOk = readAseFile(*room);
        std::fclose(room->file);
        room->file = nullptr;
        room->swapAxes();
        room->scaleModel(0.1f);
        room->computeBounds();
        for (SceneObject& object : room->objects) room->computeNormals(object);
    }
    void SetUp() override { ASSERT_TRUE(readOk) << "cannot read " << scenePath; }
    static void TearDownTestSuite() {
        delete room;
        room = nullptr;
    }

    static SceneModel* room;
    static bool readOk;
};

SceneModel* ShippedRoom::room = nullptr;
bool ShippedRoom::readOk = false;

TEST_F(ShippedRoom, ReadsAllObjectsWithTextureCoordinates) {
    EXPECT_EQ(room->objects.size(), 34);
    int faces = 0;
    for (const SceneObject& object : room->objects) {
        EXPECT_GT(object.numFaces, 0) << object.name;
        EXPECT_NE(object.texVertices, nullptr) << object.name;
        EXPECT_NE(object.texFaces, nullptr) << object.name;
        EXPECT_EQ(object.visible, 1) << object.name;
        faces += object.numFaces;
    }
    EXPECT_GT(faces, 4000);
}

TEST_F(ShippedRoom, BoundsAreTheThreeRooms) {
    expectNear(room->boundsMin, {-24, 0, -28}, "scene minimum");
    expectNear(room->boundsMax, {12, 5, 8}, "scene maximum");
}

// The target light is dropped; positions and ranges come out turned and scaled.
TEST_F(ShippedRoom, KeepsTheOmniLightsOnly) {
    struct Expected {
        Vec3 position;
        ColorRGB color;
        float range;
    };
    const Expected expected[] = {
        {{-8, 3.3f, 3}, {1, 0.85f, 0.6f}, 7},
        {{8, 3.3f, -6}, {0.6f, 0.8f, 1}, 7},
        {{0, 3.3f, -19}, {1, 0.75f, 0.45f}, 8},
        {{-18, 4.2f, -4}, {0.85f, 1, 0.75f}, 8},
    };
    ASSERT_EQ(room->lights.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const SceneLight& light = room->lights[i];
        expectNear(light.position, expected[i].position, "light position");
        EXPECT_NEAR(light.color.r, expected[i].color.r, 1e-4f);
        EXPECT_NEAR(light.color.g, expected[i].color.g, 1e-4f);
        EXPECT_NEAR(light.color.b, expected[i].color.b, 1e-4f);
        EXPECT_NEAR(light.range, expected[i].range, 1e-4f);
        EXPECT_TRUE(inOpenSpace(*room, light.position)) << "light " << i;
    }
}

// The brick map's absolute path resolves into the scene folder; the two materials naming the
// slate map share it; the pillars' material has no map and draws with its first sub-material.
TEST_F(ShippedRoom, MaterialsNameSevenDistinctMaps) {
    const char* expected[] = {"data/Vostdxmodel/bricks.bmp", "data/Vostdxmodel/tiles.tga",
                              "data/Vostdxmodel/planks.jpg", "data/Vostdxmodel/stone.jpg",
                              "data/Vostdxmodel/plaster.tga", "data/Vostdxmodel/slate.bmp",
                              "data/Vostdxmodel/metal.tga"};
    ASSERT_EQ(room->textureNames.size(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(room->textureNames[i], expected[i]);
    ASSERT_EQ(room->materials.size(), 7);
    const Material& pillars = room->materials[6];
    EXPECT_EQ(pillars.textureIndex, -1);
    ASSERT_EQ(pillars.numSubMaterials, 2);
    EXPECT_EQ(room->drawingMaterial(6), &pillars.subMaterials[0]);
    EXPECT_STREQ(room->textureNames[pillars.subMaterials[0].textureIndex], "data/Vostdxmodel/metal.tga");
    EXPECT_EQ(pillars.subMaterials[1].textureIndex, room->materials[5].textureIndex);
    int pillarObjects = 0;
    for (const SceneObject& object : room->objects) {
        ASSERT_NE(room->drawingMaterial(object.materialRef), nullptr) << object.name;
        EXPECT_GE(room->drawingMaterial(object.materialRef)->textureIndex, 0) << object.name;
        pillarObjects += object.materialRef == 6;
    }
    EXPECT_EQ(pillarObjects, 10);
}

std::string baseName(const char* path) {
    std::string base = path;
    base = base.substr(base.rfind('/') + 1);
    return base.substr(0, base.rfind('.'));
}

// Between them the maps use every way the program finds a normal map: a ready one in each
// picture format, a height map in each, and a diffuse map that is its own height map.
TEST_F(ShippedRoom, MapsUseEveryNormalMapSource) {
    std::set<std::string> used;
    for (const char* name : room->textureNames) {
        std::string source = "the map itself";
        for (const char* suffix : {"dot3.bmp", "dot3.jpg", "dot3.tga", "bump.bmp", "bump.jpg", "bump.tga"}) {
            if (std::filesystem::exists(room->folder + baseName(name) + suffix)) {
                source = suffix;
                break;
            }
        }
        used.insert(source);
    }
    EXPECT_EQ(used, (std::set<std::string>{"dot3.bmp", "dot3.jpg", "dot3.tga", "bump.bmp", "bump.jpg",
                                           "bump.tga", "the map itself"}));
}

// Diffuse maps come as BMP, JPEG and TGA, the TGA ones both raw (type 2) and run-length (10).
TEST_F(ShippedRoom, DiffuseMapsUseEveryPictureFormat) {
    std::set<std::string> formats;
    for (const char* name : room->textureNames) {
        std::string format = std::filesystem::path(name).extension().string();
        if (format == ".tga") {
            std::ifstream in(name, std::ios::binary);
            char header[3] = {};
            in.read(header, 3);
            format += " type " + std::to_string(int(header[2]));
        }
        formats.insert(format);
    }
    EXPECT_EQ(formats, (std::set<std::string>{".bmp", ".jpg", ".tga type 2", ".tga type 10"}));
}

TEST_F(ShippedRoom, FloorsFaceUpAndCeilingsDown) {
    for (const SceneObject& object : room->objects) {
        const bool floor = endsWith(object.name, "Floor"), ceiling = endsWith(object.name, "Ceiling");
        for (int f = 0; f < object.numFaces; ++f) {
            const Vec3& n = object.faceNormals[f];
            if (floor) expectNear(n, {0, 1, 0}, object.name);
            // Ceilings also hold the upright faces where the ceiling height steps.
            if (ceiling && n.y != 0) expectNear(n, {0, -1, 0}, object.name);
        }
    }
}

// The program takes the tangent along growing u and the binormal as normal x tangent, and the
// normal maps hold y along growing v; so no face may carry a mirrored mapping. Walls also
// show their pictures upright, and every map repeats once per two units.
TEST_F(ShippedRoom, TextureMappingIsUnmirroredUprightAndTwoUnitsARepeat) {
    for (const SceneObject& object : room->objects) {
        for (int f = 0; f < object.numFaces; ++f) {
            const FaceIndices& face = object.faces[f];
            const FaceIndices& tex = object.texFaces[f];
            const Vec3 e1 = object.vertices[face.b] - object.vertices[face.a];
            const Vec3 e2 = object.vertices[face.c] - object.vertices[face.a];
            const TexCoord& ta = object.texVertices[tex.a];
            const float du1 = object.texVertices[tex.b].u - ta.u, dv1 = object.texVertices[tex.b].v - ta.v;
            const float du2 = object.texVertices[tex.c].u - ta.u, dv2 = object.texVertices[tex.c].v - ta.v;
            const float det = du1 * dv2 - dv1 * du2;
            ASSERT_NE(det, 0) << object.name << " face " << f;
            const Vec3 alongU = (e1 * dv2 - e2 * dv1) * (1 / det);
            const Vec3 alongV = (e2 * du1 - e1 * du2) * (1 / det);
            const Vec3& n = object.faceNormals[f];
            ASSERT_GT(dot(cross(n, alongU), alongV), 0) << object.name << " face " << f << " is mirrored";
            if (std::fabs(n.y) < 0.5f) {
                ASSERT_GT(alongV.y, 0) << object.name << " face " << f << " is upside down";
            }
            ASSERT_NEAR(length(alongU), 2, 1e-3) << object.name << " face " << f;
            ASSERT_NEAR(length(alongV), 2, 1e-3) << object.name << " face " << f;
        }
    }
}

// Front faces all look into the room: the ray each face sends along its normal first meets
// another face from the front. A face wound the wrong way would look into solid ground and
// see nothing, or the back of a face.
TEST_F(ShippedRoom, EveryFaceLooksIntoTheRoom) {
    for (const SceneObject& object : room->objects) {
        for (int f = 0; f < object.numFaces; ++f) {
            const Vec3 n = object.faceNormals[f];
            const RayHit hit = castRay(*room, faceCentre(object, f) + n * 1e-3f, n);
            ASSERT_TRUE(hit.found) << object.name << " face " << f << " looks out of the room";
            ASSERT_LT(dot(hit.normal, n), 0) << object.name << " face " << f << " meets a back face";
        }
    }
}

TEST_F(ShippedRoom, CameraStartsOnTheFloorFacingOpenSpace) {
    const Vec3 camera{0, 0.5f, 0};
    const RayHit below = castRay(*room, camera, {0, -1, 0});
    ASSERT_TRUE(below.found);
    EXPECT_NEAR(below.distance, 0.5, 1e-5);
    expectNear(below.normal, {0, 1, 0}, "floor under the camera");
    EXPECT_GT(castRay(*room, camera, {0, 0, -1}).distance, 10.0);
    GrowableArray<ContactTriangle> touching;
    gatherTriangles(*room, touching, camera, 0.49f);
    EXPECT_EQ(touching.size(), 0);
}

// The twelve moving lights: a green circle of radius 4.5 about (0, 2, -5), a red row along z
// at x 0, y 2.5 and a blue row along x at y 2, z -5, each over its whole wrapping range. They
// must stay in open space and half a unit clear of every face.
TEST_F(ShippedRoom, MovingLightPathsRunThroughOpenSpace) {
    struct Path {
        const char* name;
        Vec3 (*at)(float t);  // t in 0..1
    };
    const Path paths[] = {
        {"green circle", [](float t) {
             const float a = t * 6.2831853f;
             return Vec3{4.5f * std::sin(a), 2.0f, 4.5f * std::cos(a) - 5.0f};
         }},
        {"red row", [](float t) { return Vec3{0, 2.5f, 5.5f - 31.0f * t}; }},
        {"blue row", [](float t) { return Vec3{-10.5f + 20.0f * t, 2.0f, -5.0f}; }},
    };
    GrowableArray<ContactTriangle> touching;
    for (const Path& path : paths) {
        for (int i = 0; i <= 200; ++i) {
            const Vec3 p = path.at(float(i) / 200.0f);
            EXPECT_TRUE(inOpenSpace(*room, p)) << path.name << " at step " << i;
            touching.clear();
            gatherTriangles(*room, touching, p, 0.5f);
            EXPECT_EQ(touching.size(), 0) << path.name << " at step " << i;
        }
    }
}

}  // namespace
