// The Direct3D steps of building and tearing down the window: the Direct3D object, the
// presentation parameters and the device, its capabilities, the projection and the device state.
#pragma once

#include <windows.h>

// What the device is created for: the window, the size and colour depth asked for, and how
// it presents.
struct DeviceRequest {
    HWND window;
    int width;
    int height;
    int colorBits;
    bool fullscreen;
    bool synchronization;
    int multisample;
};

enum DeviceSetupResult { DeviceReady, DisplayModeQueryFailed, DeviceCreationFailed };

// Direct3DCreate8; false when there is none.
bool createDirect3DObject();

// Presentation parameters from the display mode and the request, then the device (hardware
// vertex processing, else software). Shows nothing and tears nothing down on failure: the
// window building does both.
DeviceSetupResult createDirect3DDevice(const DeviceRequest& request);

// Reads deviceCaps and sets the render states every new device needs.
void readDeviceCapsAndStates();

// Releases the device and the Direct3D object if present, and forgets both.
void releaseDirect3DDevice();

// The projection for a client area of width x height.
void setProjection(int width, int height);

// The fixed device state every start of an Application needs: projection, depth test, view and
// world transforms, material and ambient colour, texture filters and addressing.
void setupDeviceState();
