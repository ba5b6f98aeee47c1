/*
 * Defines the process-wide window and Direct3D state, all null or zero at first.
 */
#include "core/device_globals.h"

HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
IDirect3D8* direct3d = nullptr;
IDirect3DDevice8* d3dDevice = nullptr;
D3DCAPS8 deviceCaps = {};
DWORD vertexShaderUsage = 0;
