// The device fixture at the text space's size (800 x 600) for the interface pictures: the
// process-wide device globals point at them, the material is the white one of the device
// set-up, and the presented picture is read back from the front buffer.
#pragma once

#include <windows.h>
#include <d3d8.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device_fixture.h"

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // A8R8G8B8, top row first

    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    int red(int x, int y) const { return (at(x, y) >> 16) & 0xFF; }
    int green(int x, int y) const { return (at(x, y) >> 8) & 0xFF; }
    int blue(int x, int y) const { return at(x, y) & 0xFF; }
    // Writes /tmp/d3d8_tests_<name>.png for looking at.
    void writePng(const std::string& name) const;
};

class ScreenFixture {
public:
    static constexpr int width = 800;
    static constexpr int height = 600;

    ScreenFixture();
    ~ScreenFixture();
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    bool ok() const { return fixture.ok(); }
    // Clears to `color` and begins the scene.
    void beginFrame(D3DCOLOR color = 0xFF000000);
    // Ends the scene, presents and reads the window's picture.
    Picture endFrame();

    DeviceFixture fixture;
    IDirect3DDevice8* device;
};
