// A test suite sharing one window and device, installed as the program's own device
// (d3dDevice, deviceCaps), for tests of code that draws or makes textures through it.
#pragma once

#include <gtest/gtest.h>

#include "core/device_globals.h"
#include "device_fixture.h"

template <typename Base = ::testing::Test>
class ProgramDeviceSuite : public Base {
protected:
    static void SetUpTestSuite() {
        fixture = new DeviceFixture;
        ASSERT_TRUE(fixture->ok());
        d3dDevice = fixture->device;
        d3dDevice->GetDeviceCaps(&deviceCaps);
    }
    static void TearDownTestSuite() {
        delete fixture;
        fixture = nullptr;
        d3dDevice = nullptr;
    }

    static inline DeviceFixture* fixture = nullptr;
};
