// Marker colours, the sphere's bands and the marker world matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "program_device_suite.h"
#include "render/light_markers.h"

namespace {

using MarkerBuffers = ProgramDeviceSuite<>;

TEST_F(MarkerBuffers, ABufferThatCannotBeLockedIsReleasedAndTheSlotEmptied) {
    IDirect3DVertexBuffer8* slot = nullptr;
    ASSERT_EQ(d3dDevice->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, quadVertexFormat,
                                            D3DPOOL_DEFAULT, &slot),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(slot->Lock(0, 0, &data, 0), D3D_OK);  // a second lock fails
    IDirect3DVertexBuffer8* buffer = slot;
    buffer->AddRef();
    EXPECT_FALSE(lockWholeBuffer(slot, data));
    EXPECT_EQ(slot, nullptr);
    buffer->Unlock();
    EXPECT_EQ(buffer->Release(), 0u);  // the helper gave its reference back

    ASSERT_EQ(d3dDevice->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, quadVertexFormat,
                                            D3DPOOL_DEFAULT, &slot),
              D3D_OK);
    EXPECT_TRUE(lockWholeBuffer(slot, data));
    ASSERT_NE(slot, nullptr);
    slot->Unlock();
    slot->Release();
}

TEST(MarkerColor, TruncatesThenClamps) {
    struct Case {
        const char* name;
        ColorRGB color;
        D3DCOLOR expected;
    };
    const Case cases[] = {{"red above one", {2.0f, 0.5f, 0.0f}, 0xFFFF7F00u},
                          {"just below one truncates", {0.999f, 0.999f, 0.999f}, 0xFFFEFEFEu},
                          {"negative green", {1.0f, -0.5f, 0.1f}, 0xFFFF0019u},
                          // Far beyond the int range once scaled, and NaN: red, then black.
                          {"beyond the int range and NaN", {1e7f, -1e7f, std::nanf("")}, 0xFFFF0000u},
                          {"far beyond the int range", {1e30f, 0.0f, -1e30f}, 0xFFFF0000u}};
    for (const Case& c : cases) EXPECT_EQ(markerColor(c.color), c.expected) << c.name;
}

TEST(MarkerSphereBands, RunFromTheSouthPoleAsStrips) {
    const int rings = 10, segments = 20;
    const float radius = 0.12f;
    std::vector<MarkerVertex> v(rings * (segments + 1) * 2);
    fillMarkerSphere(v.data(), rings, segments, radius);
    // The first band spans -90 to -72 degrees of latitude.
    EXPECT_NEAR(v[0].y, -radius, 1e-6f);
    EXPECT_NEAR(v[1].y, radius * std::sin(-72.0f * 3.14159265f / 180.0f), 1e-6f);
    // The last band ends at the north pole.
    EXPECT_NEAR(v.back().y, radius, 1e-6f);
    for (const MarkerVertex& p : v) {
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), radius, 1e-5f);
        EXPECT_NEAR(p.nx * radius, p.x, 1e-6f);
        EXPECT_NEAR(p.nz * radius, p.z, 1e-6f);
    }
    // Each band closes its ring: the last pair repeats the first.
    const MarkerVertex& first = v[2 * (segments + 1) * 3];
    const MarkerVertex& last = v[2 * (segments + 1) * 4 - 2];
    EXPECT_NEAR(first.x, last.x, 1e-6f);
    EXPECT_NEAR(first.z, last.z, 1e-6f);
}

TEST(MarkerWorld, TranslatesBeforeTheCameraAndScalesFirst) {
    Matrix4 camera = Matrix4::identity();
    camera.m[0][0] = 0;
    camera.m[0][2] = 1;  // x turns into z
    camera.m[2][0] = -1;
    camera.m[2][2] = 0;
    camera.m[3][0] = 5;  // then moves along x
    const Matrix4 world = markerWorld(camera, Vec3{1, 2, 3}, 0.2f);
    // A sphere point p maps to (0.2 p + position) x camera.
    const float p[4] = {1, 0, 0, 1};
    float out[4] = {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c] += p[r] * world.m[r][c];
    // (0.2 + 1, 2, 3) turned: x -> z, z -> -x, then x + 5.
    EXPECT_NEAR(out[0], -3 + 5, 1e-5f);
    EXPECT_NEAR(out[1], 2, 1e-5f);
    EXPECT_NEAR(out[2], 1.2f, 1e-5f);
    EXPECT_NEAR(out[3], 1, 1e-6f);
}

}  // namespace
