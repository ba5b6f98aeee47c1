// The lighting modes drawn for real on a small lit floor: where the light is, how it falls
// off, where specular shows, what a face without a light looks like, and that the two-light
// mode adds up to what the one-light mode draws.
#include <gtest/gtest.h>

#include <d3dx8.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/image.h"
#include "assets/scene.h"
#include "core/device_globals.h"
#include "core/matrix4.h"
#include "device_fixture.h"
#include "render/cube_normalizer.h"
#include "render/frustum.h"
#include "render/light_ranking.h"
#include "render/lit_renderer.h"
#include "render/shader_programs.h"

namespace {

constexpr UINT PictureWidth = 256;
constexpr UINT PictureHeight = 192;
constexpr float Ambient = 0.1f;
constexpr int FloorSize = 10;

void writeBmp(const Image& image, const std::filesystem::path& path) {
    uint32_t size = 0;
    uint8_t* bmp = image.buildBmpFile(size);
    std::ofstream(path.string(), std::ios::binary).write(reinterpret_cast<const char*>(bmp), size);
    delete[] bmp;
}

// A floor of 10 x 10 unit quads at y = 0 from (0, 0) to (10, -10), facing up, with a plain
// grey picture that is its own (flat) height map, or, with rampedHeight, that has a height
// map of its own falling by 16 per row held (held rows run up the picture).
std::string writeFloorScene(const std::filesystem::path& folder, bool rampedHeight) {
    std::filesystem::create_directories(folder);
    Image grey;
    EXPECT_TRUE(grey.create(16, 16, 3));
    std::memset(grey.pixels, 200, 16 * 16 * 3);
    writeBmp(grey, folder / "grey.bmp");
    if (rampedHeight) {
        Image ramp;
        EXPECT_TRUE(ramp.create(16, 16, 3));
        for (int row = 0; row < 16; ++row) std::memset(ramp.pixels + row * 48, 255 - 16 * row, 48);
        writeBmp(ramp, folder / "greybump.bmp");
    }

    std::string ase = "*MATERIAL_LIST {\n*MATERIAL 0 {\n*MATERIAL_NAME \"grey\"\n*MAP_DIFFUSE {\n"
                      "*BITMAP \"grey.bmp\"\n}\n}\n}\n*GEOMOBJECT {\n*NODE_NAME \"floor\"\n*MESH {\n";
    int side = FloorSize + 1;
    char line[160];
    std::snprintf(line, sizeof line, "*MESH_NUMVERTEX %d\n*MESH_NUMFACES %d\n*MESH_VERTEX_LIST {\n",
                  side * side, 2 * FloorSize * FloorSize);
    ase += line;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            std::snprintf(line, sizeof line, "*MESH_VERTEX %d\t%d.0\t0.0\t%d.0\n", j * side + i, i, -j);
            ase += line;
        }
    ase += "}\n*MESH_FACE_LIST {\n";
    int face = 0;
    for (int j = 0; j < FloorSize; ++j)
        for (int i = 0; i < FloorSize; ++i) {
            int v00 = j * side + i, v10 = v00 + 1, v01 = v00 + side, v11 = v01 + 1;
            // (B - A) x (C - A) points up.
            std::snprintf(line, sizeof line, "*MESH_FACE %d: A: %d B: %d C: %d\n", face++, v00, v10, v01);
            ase += line;
            std::snprintf(line, sizeof line, "*MESH_FACE %d: A: %d B: %d C: %d\n", face++, v10, v11, v01);
            ase += line;
        }
    std::snprintf(line, sizeof line, "}\n*MESH_NUMTVERTEX %d\n*MESH_TVERTLIST {\n", side * side);
    ase += line;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            std::snprintf(line, sizeof line, "*MESH_TVERT %d %.3f %.3f 0.0\n", j * side + i, i * 0.5, j * 0.5);
            ase += line;
        }
    ase += "}\n*MESH_TFACELIST {\n";
    face = 0;
    for (int j = 0; j < FloorSize; ++j)
        for (int i = 0; i < FloorSize; ++i) {
            int v00 = j * side + i, v10 = v00 + 1, v01 = v00 + side, v11 = v01 + 1;
            std::snprintf(line, sizeof line, "*MESH_TFACE %d %d %d %d\n", face++, v00, v10, v01);
            ase += line;
            std::snprintf(line, sizeof line, "*MESH_TFACE %d %d %d %d\n", face++, v10, v11, v01);
            ase += line;
        }
    ase += "}\n}\n*MATERIAL_REF 0\n}\n";
    std::string path = (folder / "floor.ase").string();
    std::ofstream(path, std::ios::binary) << ase;
    return path;
}

struct ScreenPoint {
    int x, y;
};

class LitFloor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixture = new DeviceFixture(D3DFMT_X8R8G8B8, true, PictureWidth, PictureHeight);
        ASSERT_TRUE(fixture->ok());
        d3dDevice = fixture->device;
        mainWindow = fixture->window;
        d3dDevice->GetDeviceCaps(&deviceCaps);
        folder = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("lit_floor_" + std::to_string(getpid()) + (ramped ? "_ramp" : "")));
        scene = new Scene;
        ASSERT_TRUE(scene->load(writeFloorScene(*folder, ramped).c_str(), 0, false, 1.0f, false));
        ASSERT_TRUE(vsOne.load(vsOneLightFile, litVertexDeclaration));
        ASSERT_TRUE(vsTwo.load(vsTwoLightsFile, litVertexDeclaration));
        for (int i = 0; i < PixelProgramCount; ++i) ASSERT_TRUE(pixel[i].load(pixelProgramFiles[i])) << i;
        ASSERT_TRUE(cube.build(64));
    }
    static void TearDownTestSuite() {
        delete scene;
        for (auto& p : pixel) {
            if (p.handle) d3dDevice->DeletePixelShader(p.handle);
            p.handle = 0;
        }
        for (VertexShaderProgram* v : {&vsOne, &vsTwo}) {
            if (v->handle) d3dDevice->DeleteVertexShader(v->handle);
            v->handle = 0;
        }
        if (cube.texture) cube.texture->Release();
        cube.texture = nullptr;
        std::filesystem::remove_all(*folder);
        delete folder;
        delete fixture;
        d3dDevice = nullptr;
    }

    // Looks from above the floor's near edge towards its middle.
    void look() {
        Vec3 eye{5.0f, 4.0f, 2.0f}, target{5.0f, 0.0f, -5.0f};
        Vec3 dir = normalize(target - eye);
        Vec3 right = normalize(cross(dir, Vec3{0, 1, 0}));
        Vec3 up = cross(right, dir);
        view = {{{right.x, up.x, dir.x, 0},
                 {right.y, up.y, dir.y, 0},
                 {right.z, up.z, dir.z, 0},
                 {-dot(eye, right), -dot(eye, up), -dot(eye, dir), 1}}};
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4, float(PictureWidth) / PictureHeight, 0.1f, 100.0f);
        std::memcpy(&this->projection, &projection, sizeof(Matrix4));
        eyePosition = eye;
    }

    ScreenPoint project(Vec3 p) const {
        Matrix4 wp = view * projection;
        float clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = p.x * wp.m[0][c] + p.y * wp.m[1][c] + p.z * wp.m[2][c] + wp.m[3][c];
        return {static_cast<int>((clip[0] / clip[3] + 1) * 0.5f * PictureWidth),
                static_cast<int>((1 - clip[1] / clip[3]) * 0.5f * PictureHeight)};
    }

    // One frame as the program draws it, returned as A8R8G8B8 pixels.
    std::vector<uint32_t> draw(int mode, const std::vector<SceneLight>& lights, int maxLights = 50) {
        look();
        d3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
        d3dDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        for (DWORD stage = 0; stage < 8; ++stage) {
            d3dDevice->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
            d3dDevice->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
            d3dDevice->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        }
        d3dDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&view));
        d3dDevice->SetTransform(D3DTS_PROJECTION, reinterpret_cast<const D3DMATRIX*>(&projection));
        Matrix4 wp = view * projection;
        cullScene(*scene, wp);
        Matrix4 constants = transpose(wp);
        d3dDevice->SetVertexShaderConstant(0, &constants, 4);
        float eye[4] = {eyePosition.x, eyePosition.y, eyePosition.z, 1.0f};
        d3dDevice->SetVertexShaderConstant(4, eye, 1);
        float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        d3dDevice->SetVertexShaderConstant(5, half, 1);
        scene->lightList.clear();
        for (SceneLight light : lights) {
            light.needsUpdate = 1;
            scene->lightList.append(light);
        }
        assignFaceLights(*scene);
        float ambient[4] = {Ambient, Ambient, Ambient, 1.0f};
        d3dDevice->SetPixelShaderConstant(0, ambient, 1);
        d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d3dDevice->BeginScene();
        renderLitScene(*scene, mode, maxLights, LitPrograms{vsOne, vsTwo, pixel, cube});
        d3dDevice->EndScene();
        d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        std::vector<uint32_t> picture = fixture->presentAndRead();
        DeviceFixture::writePng("lit_floor_mode" + std::to_string(mode) + "_" + std::to_string(lights.size()),
                                picture, PictureWidth, PictureHeight);
        return picture;
    }

    static int brightness(const std::vector<uint32_t>& picture, ScreenPoint p) {
        int sum = 0, count = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                uint32_t c = picture[(p.y + dy) * PictureWidth + (p.x + dx)];
                sum += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
                ++count;
            }
        return sum / (3 * count);
    }

    static inline bool ramped = false;
    static DeviceFixture* fixture;
    static std::filesystem::path* folder;
    static Scene* scene;
    static VertexShaderProgram vsOne, vsTwo;
    static PixelShaderProgram pixel[PixelProgramCount];
    static CubeNormalizer cube;
    Matrix4 view, projection;
    Vec3 eyePosition;
};

DeviceFixture* LitFloor::fixture = nullptr;
std::filesystem::path* LitFloor::folder = nullptr;
Scene* LitFloor::scene = nullptr;
VertexShaderProgram LitFloor::vsOne, LitFloor::vsTwo;
PixelShaderProgram LitFloor::pixel[PixelProgramCount];
CubeNormalizer LitFloor::cube;

SceneLight whiteLight(float x, float y, float z, float range) {
    return SceneLight{{x, y, z}, {1, 1, 1}, range, 1};
}

// A light low over the floor's left part, reaching neither the right edge nor the far corner.
const std::vector<SceneLight> oneLight = {whiteLight(3.0f, 1.0f, -5.0f, 3.5f)};

TEST_F(LitFloor, LitSpotIsBrightestUnderItsLightAndFallsOff) {
    for (int mode = 1; mode <= 7; ++mode) {
        std::vector<uint32_t> picture = draw(mode, oneLight);
        ASSERT_EQ(picture.size(), size_t{PictureWidth * PictureHeight});
        int under = brightness(picture, project({3.0f, 0, -5.0f}));
        int near = brightness(picture, project({4.5f, 0, -5.0f}));
        int edge = brightness(picture, project({6.2f, 0, -5.0f}));
        EXPECT_GT(under, near) << "mode " << mode;
        EXPECT_GT(near, edge) << "mode " << mode;
        EXPECT_GT(under, 60) << "mode " << mode;
    }
}

// Brightness at a known distance from a light low over the floor, worked out by hand. The
// light at (3, 0.5, -5) with range 1.5 lies over the corner (3, -5); (3.5, -5.5) is the
// middle of the diagonal of the quad beside it, where per-vertex attenuation would average
// its corners (4, -5) and (3, -6), both at d^2 = 1.25, attenuation 1 - 1.25 / 2.25 = 0.444.
// In the middle itself d^2 = 0.75: attenuation 0.667, N.L = 0.5 / 0.866 = 0.577.
// Grey 200 with ambient 0.1 adds 20 in the first pass; the specular there is
// (N.H)^8 = 0.011 of 0.577 x 0.667 x 255, about 1.
// With laterPass two black lights at the same place but of longer range rank first, so the
// white light is drawn by the later-pass programs (in mode 7 the first pass carries both
// black lights); the black ones add nothing but the first pass's ambient.
struct AttenuationCase {
    const char* name;
    int mode;
    Vec3 point;
    int expected;
    bool laterPass = false;
};

void PrintTo(const AttenuationCase& c, std::ostream* out) { *out << c.name; }

class LitFloorAttenuation : public LitFloor, public ::testing::WithParamInterface<AttenuationCase> {};

TEST_P(LitFloorAttenuation, FollowsOneMinusSquaredDistanceOverRange) {
    const AttenuationCase& c = GetParam();
    std::vector<SceneLight> lights;
    if (c.laterPass)
        for (float range : {3.0f, 2.5f}) lights.push_back(SceneLight{{3.0f, 0.5f, -5.0f}, {0, 0, 0}, range, 1});
    lights.push_back(whiteLight(3.0f, 0.5f, -5.0f, 1.5f));
    std::vector<uint32_t> picture = draw(c.mode, lights);
    EXPECT_NEAR(brightness(picture, project(c.point)), c.expected, 6);
}

const Vec3 corner{3.0f, 0, -5.0f}, diagonalMiddle{3.5f, 0, -5.5f};

INSTANTIATE_TEST_SUITE_P(
    Modes, LitFloorAttenuation,
    ::testing::Values(
        // Under the light d = 0.5: attenuation 1 - 0.25 / 2.25 = 0.889, N.L = 1.
        AttenuationCase{"Mode3UnderTheLight", 3, corner, 227},     // 255 x 0.889
        AttenuationCase{"Mode6UnderTheLight", 6, corner, 227},
        AttenuationCase{"Mode5UnderTheLight", 5, corner, 198},  // 20 + 200 x 0.889
        AttenuationCase{"Mode7UnderTheLight", 7, corner, 198},
        AttenuationCase{"Mode3MidDiagonal", 3, diagonalMiddle, 170},  // 255 x 0.667
        AttenuationCase{"Mode6MidDiagonal", 6, diagonalMiddle, 170},
        // ps 1.1 interpolates the corners' unit light directions, whose normal part is
        // 0.5 / 1.118 = 0.447 at both: 20 + 200 x 0.447 x 0.667 (+ 1 specular in mode 1).
        AttenuationCase{"Mode1MidDiagonal", 1, diagonalMiddle, 81},
        AttenuationCase{"Mode2MidDiagonal", 2, diagonalMiddle, 80},
        AttenuationCase{"Mode4MidDiagonal", 4, diagonalMiddle, 98},  // 20 + 200 x 0.577 x 0.667 + 1
        AttenuationCase{"Mode5MidDiagonal", 5, diagonalMiddle, 97},
        AttenuationCase{"Mode7MidDiagonal", 7, diagonalMiddle, 97},
        AttenuationCase{"Mode1MidDiagonalInALaterPass", 1, diagonalMiddle, 81, true},
        AttenuationCase{"Mode2MidDiagonalInALaterPass", 2, diagonalMiddle, 80, true},
        AttenuationCase{"Mode4MidDiagonalInALaterPass", 4, diagonalMiddle, 98, true},
        AttenuationCase{"Mode5MidDiagonalInALaterPass", 5, diagonalMiddle, 97, true},
        AttenuationCase{"Mode7MidDiagonalInALaterPass", 7, diagonalMiddle, 97, true}),
    [](const ::testing::TestParamInfo<AttenuationCase>& info) { return std::string(info.param.name); });

// The ramp falls towards the held rows' order, which runs up the picture, so towards larger
// v and, on this floor (v = -z / 2), towards -z: the bumps' slopes face -z, tilted by
// atan(16 x 8 / 255) = 27 degrees (Sobel over rows y - 1 and y + 1). Lit from 1 above and
// 1 to either side along z, the point between sees N.L = cos(45 - 27) = 0.95 from the -z
// side and cos(45 + 27) = 0.31 from the +z side: 20 + 200 x N.L x 0.5 attenuation gives
// 115 and 51.
class RampedFloor : public LitFloor {
protected:
    static void SetUpTestSuite() {
        ramped = true;
        LitFloor::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        LitFloor::TearDownTestSuite();
        ramped = false;
    }
};

TEST_F(RampedFloor, SlopesFacingALightAreBrighterThanSlopesFacingAway) {
    const Vec3 point{5.0f, 0, -5.0f};
    for (int mode : {2, 5, 7}) {
        const std::vector<uint32_t> minusZ = draw(mode, {whiteLight(5.0f, 1.0f, -6.0f, 2.0f)});
        const std::vector<uint32_t> plusZ = draw(mode, {whiteLight(5.0f, 1.0f, -4.0f, 2.0f)});
        const int fromMinusZ = brightness(minusZ, project(point));
        const int fromPlusZ = brightness(plusZ, project(point));
        EXPECT_NEAR(fromMinusZ, 115, 8) << "mode " << mode;
        EXPECT_NEAR(fromPlusZ, 51, 8) << "mode " << mode;
    }
}

TEST_F(LitFloor, FaceWithoutALightShowsAmbientOrNothing) {
    // Grey 200 under ambient 0.1: about 20 in the modes with an ambient pass.
    for (int mode = 1; mode <= 7; ++mode) {
        std::vector<uint32_t> picture = draw(mode, oneLight);
        int far = brightness(picture, project({9.0f, 0, -9.0f}));
        if (mode == 3 || mode == 6)
            EXPECT_EQ(far, 0) << "mode " << mode;
        else
            EXPECT_NEAR(far, 20, 4) << "mode " << mode;
    }
}

int maxDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, double* mean = nullptr) {
    int worst = 0;
    double total = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16}) {
            int d = std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255));
            worst = std::max(worst, d);
            total += d;
        }
    if (mean) *mean = total / (a.size() * 3);
    return worst;
}

TEST_F(LitFloor, SpecularOnlyInTheModesThatHaveIt) {
    // Seen from the eye, the light's reflection lies on the floor between them.
    std::vector<SceneLight> light = {whiteLight(5.0f, 1.5f, -7.0f, 6.0f)};
    std::vector<uint32_t> full11 = draw(1, light), diffuse11 = draw(2, light);
    std::vector<uint32_t> full14 = draw(4, light), diffuse14 = draw(5, light);
    EXPECT_GT(maxDifference(full11, diffuse11), 40);
    EXPECT_GT(maxDifference(full14, diffuse14), 40);
}

TEST_F(LitFloor, TwoLightsPerPassMatchOneLightPerPass) {
    std::vector<SceneLight> lights = {whiteLight(3.0f, 1.0f, -5.0f, 3.5f),
                                      SceneLight{{7.0f, 1.2f, -4.0f}, {1, 0.5f, 0.2f}, 3.0f, 1},
                                      SceneLight{{5.0f, 0.8f, -8.0f}, {0.2f, 0.4f, 1.0f}, 2.5f, 1}};
    double mean = 0;
    int worst = maxDifference(draw(7, lights), draw(5, lights), &mean);
    EXPECT_LE(worst, 8);
    EXPECT_LT(mean, 1.0);
}

TEST_F(LitFloor, EveryModeDrawsItsOwnPicture) {
    std::vector<SceneLight> lights = {whiteLight(3.0f, 1.0f, -5.0f, 3.5f), whiteLight(7.0f, 1.2f, -4.0f, 3.0f)};
    std::vector<std::vector<uint32_t>> pictures;
    for (int mode = 1; mode <= 7; ++mode) pictures.push_back(draw(mode, lights));
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b) {
            if (a == 4 && b == 6) continue;  // mode 7 draws mode 5's picture two lights at a time
            if (a == 2 && b == 5) continue;  // modes 3 and 6 both attenuate per pixel, nothing else
            EXPECT_GT(maxDifference(pictures[a], pictures[b]), 10) << "modes " << a + 1 << " and " << b + 1;
        }
}

}  // namespace
