// The Direct3D steps of building and tearing down the window: the Direct3D object, the
// presentation parameters and the device, its capabilities, the projection and the device state.
#pragma once

// Direct3DCreate8; on failure shows its message and returns false.
bool createDirect3DObject();

// Presentation parameters from the display mode and the configuration, then the device
// (hardware vertex processing, else software). On failure tears the window down with
// destroyAppWindow, shows its message and returns false.
bool createDirect3DDevice(int width, int height, int colorBits);

// Reads deviceCaps and sets the render states every new device needs.
void readDeviceCapsAndStates();

// Releases the device and the Direct3D object if present, and forgets both.
void releaseDirect3DDevice();

// The projection for a client area of width x height.
void setProjection(int width, int height);

// The fixed device state every start of an Application needs: projection, depth test, view and
// world transforms, material and ambient colour, texture filters and addressing.
void setupDeviceState();
