// Hooks on the real Direct3D 8 device: a call right before each Present, a call after each
// GetFrontBuffer that succeeded, and a lost device on request. Written in C, where the device's
// method table has named members.
#pragma once

#include <d3d8.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*BeforePresent)(IDirect3DDevice8* device);
typedef void (*AfterFrontBufferCopy)(IDirect3DSurface8* destination);

// Installs the hooks in the method table the device shares with every device of its driver;
// once is enough, again does nothing. Zero when the table cannot be written.
int hookDevice(IDirect3DDevice8* device, BeforePresent beforePresent,
               AfterFrontBufferCopy afterFrontBufferCopy);

// Nonzero: TestCooperativeLevel reports D3DERR_DEVICELOST, as after a full-screen device lost
// its display.
void setDeviceLost(int lost);

#ifdef __cplusplus
}
#endif
