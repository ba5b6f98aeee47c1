// The camera's matrix reaches the device's world transform (where the renderer reads it back),
// and the view transform is left alone.
#include <gtest/gtest.h>

#include <cstring>

#include "core/device_globals.h"
#include "core/input_state.h"
#include "device_fixture.h"
#include "physics/camera.h"

namespace {

TEST(CameraTransform, LoadsTheViewMatrixIntoTheWorldSlot) {
    DeviceFixture fixture;
    ASSERT_TRUE(fixture.ok());
    d3dDevice = fixture.device;
    std::memset(inputState.keys, 0, sizeof inputState.keys);
    {
        Camera camera;
        inputState.keys[int{'D'}] = 1;
        inputState.keys[VK_LEFT] = 1;
        camera.updateCamera(10.0f);
        Matrix4 expected = camera.viewMatrix();
        D3DMATRIX world, view;
        ASSERT_EQ(fixture->GetTransform(D3DTS_WORLD, &world), D3D_OK);
        ASSERT_EQ(fixture->GetTransform(D3DTS_VIEW, &view), D3D_OK);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(world.m[r][c], expected.m[r][c]) << r << c;
                EXPECT_EQ(view.m[r][c], r == c ? 1.0f : 0.0f) << r << c;
            }
        EXPECT_NE(expected.m[3][0], 0.0f);  // the strafe moved the camera
    }
    std::memset(inputState.keys, 0, sizeof inputState.keys);
    d3dDevice = nullptr;
}

}  // namespace
