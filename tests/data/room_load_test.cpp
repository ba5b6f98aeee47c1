// The shipped room loaded as the program starts it, on a real device: every diffuse map and
// normal map is made without a message, and tangent frames exist for every object.
#include <gtest/gtest.h>

#include <d3d8.h>
#include <windows.h>

#include "assets/scene.h"
#include "assets/texture_holder.h"
#include "core/device_globals.h"

namespace {

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A small window with a windowed device, published through the process-wide globals the
// texture code uses.
class RoomOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = plainWindowProc;
        windowClass.lpszClassName = "room load test";
        RegisterClassExA(&windowClass);
        mainWindow = CreateWindowExA(0, "room load test", "room load test", WS_OVERLAPPEDWINDOW, 0, 0,
                                     64, 48, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mainWindow, nullptr);
        direct3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(direct3d, nullptr);
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 48;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = mainWindow;
        parameters.Windowed = TRUE;
        ASSERT_EQ(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mainWindow,
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &d3dDevice),
                  D3D_OK);
        scene = new Scene;
    }
    void TearDown() override {
        delete scene;  // its textures go while the device exists
        if (d3dDevice) d3dDevice->Release();
        if (direct3d) direct3d->Release();
        if (mainWindow) DestroyWindow(mainWindow);
        d3dDevice = nullptr;
        direct3d = nullptr;
        mainWindow = nullptr;
    }

    Scene* scene = nullptr;
};

TEST_F(RoomOnDevice, LoadsEveryMapWithoutAMessage) {
    // Message boxes also go to the error stream, so an empty stream means none was shown.
    testing::internal::CaptureStderr();
    const bool loaded = scene->load("data/Vostdxmodel/room1.ase", 0, true, 0.1f, false);
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(messages, "");
    ASSERT_EQ(scene->textureNames.size(), 7);
    for (int i = 0; i < scene->textureNames.size(); ++i) {
        for (const TextureHolder* holders : {scene->diffuseTextures, scene->normalMaps}) {
            IDirect3DTexture8* texture = holders[i].texture;
            ASSERT_NE(texture, nullptr) << scene->textureNames[i];
            D3DSURFACE_DESC description;
            ASSERT_EQ(texture->GetLevelDesc(0, &description), D3D_OK);
            EXPECT_EQ(description.Width, 256u) << scene->textureNames[i];
            EXPECT_EQ(description.Height, 256u) << scene->textureNames[i];
            EXPECT_EQ(texture->GetLevelCount(), 9u) << scene->textureNames[i];
        }
    }
    for (const SceneObject& object : scene->objects) {
        EXPECT_NE(object.tangents, nullptr) << object.name;
        EXPECT_NE(object.binormals, nullptr) << object.name;
    }
    EXPECT_EQ(scene->lightList.size(), 4);
    EXPECT_EQ(scene->renderData.size(), scene->objects.size());
}

}  // namespace
