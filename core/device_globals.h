// The process-wide window and device state: the instance handle, the main window, the
// Direct3D object, the device, its capabilities and the vertex-shader usage flags.
#pragma once

#include <windows.h>
#include <d3d8.h>

extern HINSTANCE appInstance;
extern HWND mainWindow;
extern IDirect3D8* direct3d;
extern IDirect3DDevice8* d3dDevice;
extern D3DCAPS8 deviceCaps;
// D3DUSAGE_SOFTWAREPROCESSING once the device fell back to software vertex processing;
// nothing sets it back, so later devices keep it.
extern DWORD vertexShaderUsage;
