// The device steps of window building: presentation parameters, the software fallback, the
// start-up failure messages in both languages, and the fixed device state.
#include "device_setup.h"

#include <d3d8_hooks.h>
#include <d3dx8.h>
#include <gtest/gtest.h>
#include <win32_hooks.h>

#include <cstring>
#include <ostream>
#include <string>

#include "app_window.h"
#include "core/device_globals.h"
#include "core/startup_config.h"

namespace {

// Leaves every message to the system's default handling, so the windows and classes registered
// here run none of the application's own message code.
LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window of 320 x 200 client pixels as mainWindow, with the Direct3D object.
class DeviceSetup : public ::testing::Test {
protected:
    // The order matters: the class must be registered before the window can be created from it,
    // and the tests need both the window and the Direct3D object before they ask for a device.
    void SetUp() override {
        win32SetAutoAnswerMessageBoxes(true);
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = plainWindowProc;
        windowClass.lpszClassName = "DX";
        RegisterClassExA(&windowClass);
        // AdjustWindowRect grows this client rectangle outwards by the frame and caption, so left
        // and top become negative. The window size is therefore taken as right minus left and
        // bottom minus top, which leaves exactly 320 x 200 for the client area.
        RECT outer = {0, 0, 320, 200};
        AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
        mainWindow = CreateWindowExA(0, "DX", "test", WS_OVERLAPPEDWINDOW, 10, 10, outer.right - outer.left,
                                     outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mainWindow, nullptr);
        fullscreen = false;
        // A global that device creation may change, cleared here so that a value left by an
        // earlier test can't decide the checks below.
        vertexShaderUsage = 0;
        ASSERT_TRUE(createDirect3DObject());
    }
    // The refusals and the language are global and would leak into later tests. The window is
    // destroyed only if it still exists, because SetUp may have stopped before creating it.
    void TearDown() override {
        d3d8RefuseDeviceCreation(0);
        d3d8RefuseDirect3DCreation(false);
        language = LanguageEnglish;
        if (mainWindow) destroyAppWindow();
    }

    // 800 x 600 asked for; in a window the client size of 320 x 200 wins.
    static DeviceRequest request(int colorBits, bool inFullscreen = false, bool synchronized = false) {
        return DeviceRequest{mainWindow, 800, 600, colorBits, inFullscreen, synchronized, 0};
    }
};

// One windowed request: the colour depth asked for and the depth buffer format it must lead to.
struct ParameterCase {
    int colorBits;
    D3DFORMAT depthFormat;
};

void PrintTo(const ParameterCase& c, std::ostream* out) {
    *out << c.colorBits << " colour bits";
}

class WindowedParameters : public DeviceSetup, public ::testing::WithParamInterface<ParameterCase> {};

// The requested 800 x 600 must give way to the client size. Depths 16 and 24 lead to a 16-bit
// depth buffer, while 32 and the unusual 15 lead to D24X8.
TEST_P(WindowedParameters, FollowTheClientSizeAndTheDisplayFormat) {
    const ParameterCase& c = GetParam();
    ASSERT_EQ(createDirect3DDevice(request(c.colorBits)), DeviceReady);
    D3DDISPLAYMODE mode;
    direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    const D3DPRESENT_PARAMETERS p = d3d8PresentationParameters(d3dDevice);
    EXPECT_EQ(p.BackBufferWidth, 320u);
    EXPECT_EQ(p.BackBufferHeight, 200u);
    // In a window the back buffer takes the display's current format, so the requested colour
    // depth shows up only in the depth buffer format.
    EXPECT_EQ(p.BackBufferFormat, mode.Format);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.hDeviceWindow, mainWindow);
    EXPECT_TRUE(p.Windowed);
    EXPECT_TRUE(p.EnableAutoDepthStencil);
    EXPECT_EQ(p.AutoDepthStencilFormat, c.depthFormat);
    // Direct3D 8 accepts only the default interval, 0, for a windowed device.
    EXPECT_EQ(p.FullScreen_PresentationInterval, 0u);
    EXPECT_EQ(vertexShaderUsage, 0u);
}

INSTANTIATE_TEST_SUITE_P(ColorBits, WindowedParameters,
                         ::testing::Values(ParameterCase{16, D3DFMT_D16}, ParameterCase{24, D3DFMT_D16},
                                           ParameterCase{32, D3DFMT_D24X8}, ParameterCase{15, D3DFMT_D24X8}));

// One fullscreen request with the formats and the presentation interval it must produce.
struct FullscreenCase {
    const char* name;
    int colorBits;
    bool synchronized;
    D3DFORMAT backFormat;  // D3DFMT_UNKNOWN: the display's format
    D3DFORMAT depthFormat;
    UINT interval;
};

void PrintTo(const FullscreenCase& c, std::ostream* out) {
    *out << c.name;
}

class FullscreenParameters : public DeviceSetup, public ::testing::WithParamInterface<FullscreenCase> {};

// Unlike the windowed case, the requested 800 x 600 is used although the window's client area is
// 320 x 200.
TEST_P(FullscreenParameters, FollowTheRequestedSizeDepthAndSynchronization) {
    const FullscreenCase& c = GetParam();
    ASSERT_EQ(createDirect3DDevice(request(c.colorBits, true, c.synchronized)), DeviceReady);
    const D3DPRESENT_PARAMETERS p = d3d8PresentationParameters(d3dDevice);
    D3DDISPLAYMODE mode;
    direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    EXPECT_EQ(p.BackBufferWidth, 800u);
    EXPECT_EQ(p.BackBufferHeight, 600u);
    // Depth 15 has no back buffer format of its own in the table, so the format read from the
    // adapter is expected; the other rows name theirs.
    EXPECT_EQ(p.BackBufferFormat, c.backFormat == D3DFMT_UNKNOWN ? mode.Format : c.backFormat);
    EXPECT_EQ(p.AutoDepthStencilFormat, c.depthFormat);
    EXPECT_EQ(p.FullScreen_PresentationInterval, c.interval);
    EXPECT_FALSE(p.Windowed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullscreenParameters,
    ::testing::Values(
        FullscreenCase{"Bits16", 16, false, D3DFMT_R5G6B5, D3DFMT_D16, D3DPRESENT_INTERVAL_IMMEDIATE},
        FullscreenCase{"Bits24Synchronized", 24, true, D3DFMT_R8G8B8, D3DFMT_D16, D3DPRESENT_INTERVAL_ONE},
        FullscreenCase{"Bits32", 32, false, D3DFMT_X8R8G8B8, D3DFMT_D24X8, D3DPRESENT_INTERVAL_IMMEDIATE},
        FullscreenCase{"Bits32Synchronized", 32, true, D3DFMT_X8R8G8B8, D3DFMT_D24X8, D3DPRESENT_INTERVAL_ONE},
        FullscreenCase{"Bits15TakeTheDisplayFormat", 15, false, D3DFMT_UNKNOWN, D3DFMT_D24X8,
                       D3DPRESENT_INTERVAL_IMMEDIATE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceSetup, HardwareRefusalFallsBackToSoftwareProcessing) {
    // Refuses hardware vertex processing alone, so that a second attempt with software processing
    // can still succeed.
    d3d8RefuseDeviceCreation(D3DCREATE_HARDWARE_VERTEXPROCESSING);
    ASSERT_EQ(createDirect3DDevice(request(16)), DeviceReady);
    EXPECT_NE(d3dDevice, nullptr);
    // The fallback has to leave this usage flag behind, because Direct3D 8 vertex buffers used
    // with software vertex processing are created with it.
    EXPECT_EQ(vertexShaderUsage, static_cast<DWORD>(D3DUSAGE_SOFTWAREPROCESSING));
}

TEST_F(DeviceSetup, RefusedDeviceIsReportedWithoutAMessage) {
    // The two flags are combined into one mask, so the first attempt and the software fallback
    // both fail.
    d3d8RefuseDeviceCreation(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(createDirect3DDevice(request(32)), DeviceCreationFailed);
    // Device creation reports failure through its result alone and shows nothing itself; the
    // window building tests below see the message.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(d3dDevice, nullptr);
    // A failed device leaves the window standing: tearing it down is not part of this step.
    EXPECT_NE(mainWindow, nullptr);
    EXPECT_EQ(vertexShaderUsage, 0u);
}

// One start-up failure in one language. With noDirect3D set the Direct3D object can't be created;
// otherwise the object exists and the device is refused.
struct FailureCase {
    const char* name;
    Language language;
    bool noDirect3D;
    const char* shown;  // caption: text, as the message box log writes it
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// No window or class exists before; the window building makes both.
class WindowBuildFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        win32SetAutoAnswerMessageBoxes(true);
        vertexShaderUsage = 0;
    }
    // Undoes the refusals and the language choice, which are global and would otherwise reach the
    // next test.
    void TearDown() override {
        d3d8RefuseDeviceCreation(0);
        d3d8RefuseDirect3DCreation(false);
        language = LanguageEnglish;
    }
};

TEST_P(WindowBuildFailure, TearsEverythingDownAndShowsItsMessageOnce) {
    const FailureCase& c = GetParam();
    language = c.language;
    d3d8RefuseDirect3DCreation(c.noDirect3D);
    // The device is refused in every row. Where the Direct3D object is refused too, that failure
    // comes first, so the expected text is the one about Direct3D and not the one about the
    // device.
    d3d8RefuseDeviceCreation(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(createAppWindow(windowTitle, 320, 200, 32, false, 1));
    const std::string shown = ::testing::internal::GetCapturedStderr();
    // The message box log writes line breaks without their carriage returns.
    std::string expected = c.shown;
    // The Slovak device message holds "\r\n" pairs; without this they would never match the bare
    // "\n" of the log.
    std::erase(expected, '\r');
    // The added line break makes the match end where the message ends, so a longer text that
    // merely starts the same way doesn't pass.
    const size_t at = shown.find(expected + "\n");
    EXPECT_NE(at, std::string::npos) << shown;
    // Searching on from one character past the first hit finds a second showing of the message,
    // which must not exist.
    EXPECT_EQ(shown.find(expected + "\n", at + 1), std::string::npos) << shown;
    // A failed build must leave no half-built state: device, Direct3D object, window and
    // application pointers are null again and the usage flag is back at 0.
    EXPECT_EQ(d3dDevice, nullptr);
    EXPECT_EQ(direct3d, nullptr);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(application, nullptr);
    EXPECT_EQ(vertexShaderUsage, 0u);
    // The class is gone: it registers again.
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.lpszClassName = "DX";
    // Registering a class name that is still taken returns 0, so a nonzero result proves that the
    // failed build unregistered "DX".
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
    // Removes the class just registered as a probe, so that the next row's window building can
    // register the name itself.
    UnregisterClassA("DX", nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowBuildFailure,
    ::testing::Values(
        FailureCase{"NoDirect3DEnglish", LanguageEnglish, true,
                    "Error: Couldn't initialize Direct3D\nMake sure you have DirectX 8.1 or later installed."},
        FailureCase{"NoDirect3DSlovak", LanguageSlovak, true,
                    "Error: Nemozem inicializovat DX8.1\nPravdepodobne DX8.1 nie je spravne nainstalovany"},
        FailureCase{"NoDeviceEnglish", LanguageEnglish, false, "Error: Couldn't create Direct3D device interface."},
        FailureCase{"NoDeviceSlovak", LanguageSlovak, false,
                    "ERROR: Nemozem vytvorit rozhranie pre kreslenie.\r\nPravdepodobne zariadenie "
                    "nepodporuje pozadovane rozlisenie a rezim.\r\nCreat IDirect3DDevice8 fail."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceSetup, DeviceStateAfterSetup) {
    ASSERT_EQ(createDirect3DDevice(request(32)), DeviceReady);
    readDeviceCapsAndStates();
    // The loop over texture stages below relies on these eight stages.
    EXPECT_EQ(deviceCaps.MaxSimultaneousTextures, 8u);
    setupDeviceState();

    D3DMATRIX projection, expected;
    d3dDevice->GetTransform(D3DTS_PROJECTION, &projection);
    // A 45 degree field of view with the aspect ratio of the client area, 320 / 200 = 1.6, and not
    // of the requested 800 x 600.
    D3DXMatrixPerspectiveFovLH(static_cast<D3DXMATRIX*>(&expected), 3.14159265358979f / 4.0f, 320.0f / 200.0f,
                               0.1f, 100.0f);
    // Compares bytes, so the setup must arrive at bit-identical floats; an angle or a plane that
    // is merely close fails.
    EXPECT_EQ(std::memcmp(&projection, &expected, sizeof projection), 0);

    DWORD value = 0;
    d3dDevice->GetRenderState(D3DRS_ZFUNC, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCMP_LESS));
    d3dDevice->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_NONE));
    d3dDevice->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    d3dDevice->GetRenderState(D3DRS_AMBIENT, &value);
    EXPECT_EQ(value, 0xFF000000u);
    D3DMATERIAL8 material;
    d3dDevice->GetMaterial(&material);
    EXPECT_EQ(material.Ambient.g, 1.0f);
    EXPECT_EQ(material.Diffuse.a, 1.0f);
    EXPECT_EQ(material.Specular.r, 0.0f);
    for (DWORD stage = 0; stage < 8; ++stage) {
        d3dDevice->GetTextureStageState(stage, D3DTSS_MIPFILTER, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));
        d3dDevice->GetTextureStageState(stage, D3DTSS_MAXANISOTROPY, &value);
        EXPECT_EQ(value, 16u);
        d3dDevice->GetTextureStageState(stage, D3DTSS_ADDRESSU, &value);
        // Stages 0 to 2 wrap and stages 3 to 7 clamp; the stage number is printed on failure
        // because the expected value depends on it.
        EXPECT_EQ(value, static_cast<DWORD>(stage >= 3 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP)) << stage;
    }
}

}  // namespace
