// Hooks of our device layer that the platform does not have, for tests and scripted runs.
#pragma once

#include <d3d8.h>
#include <cstddef>
#include <string>

// On: every device's TestCooperativeLevel reports D3DERR_DEVICELOST, as after a full-screen
// device lost its display.
void d3d8SetDeviceLost(bool lost);

// CreateDevice refuses (D3DERR_NOTAVAILABLE) every request whose behaviour flags contain any of
// these bits; 0 accepts all again. D3DCREATE_HARDWARE_VERTEXPROCESSING alone forces the
// software fallback, both processing bits make creation fail.
void d3d8RefuseDeviceCreation(DWORD behaviorFlags);

// On: devices created from now on draw as on a GL context without clip control, mapping depth
// in their vertex stages.
void d3d8HideClipControl(bool hide);

// On: devices created from now on fill their capability record as on the page's WebGL 2
// context, taking only the paths the page can take, whatever the driver has.
void d3d8DescribeContextAsWebGl(bool describe);

// With TARNWICK_GL_DEBUG set, every fault the GL driver reports (an error, undefined behaviour,
// a deprecated or unportable call) is passed to this handler (as "gl: <type> <id>: <the
// driver's message>", then the functions that led to the call) from inside the offending GL
// call; its other warnings go to stderr as "gl note: ..." alone. Null passes none.
void d3d8SetGlMessageHandler(void (*handler)(const char* message));

// On: every texture upload finds GL out of memory afterwards, as a driver without the memory
// reports it (GL_OUT_OF_MEMORY).
void d3d8RunTextureUploadsOutOfMemory(bool out);

// On: Direct3DCreate8 returns null.
void d3d8RefuseDirect3DCreation(bool refuse);

// Devices created from now on report this pixel shader version in their caps (a
// D3DPS_VERSION value); 0 reports the version the layer translates, 1.4.
void d3d8ReportPixelShaderVersion(DWORD version);

// The presentation parameters a device of this layer was created with, as CreateDevice
// completed them; zeros for anything else.
D3DPRESENT_PARAMETERS d3d8PresentationParameters(IDirect3DDevice8* device);

// How many frames all devices have presented so far: a frame that ended before its Present
// (a lost device) adds none.
unsigned d3d8PresentedFrameCount();

// How many GLSL shaders all devices have compiled so far: a state combination seen before
// compiles nothing.
unsigned d3d8CompiledShaderCount();

// What the program holds itself, as opposed to what the GL driver keeps in flight: the
// process heap in use and the GL objects all devices have made and not deleted.
struct D3d8MemoryUse {
  size_t heapBytes;
  unsigned textures;
  unsigned buffers;  // vertex buffers
  unsigned programs;  // linked GL programs
};
D3d8MemoryUse d3d8MemoryUse();

// For measurement only: draws with pixel shader `handle` of `device` use this GLSL fragment
// shader instead of the shader's translation, whatever textures are bound. False, with the
// reason on stderr, for an unknown handle or a text that does not compile.
bool d3d8ReplacePixelShaderGlsl(IDirect3DDevice8* device, DWORD handle, const char* glsl);
// The first lines (version, precisions) that GLSL for `device`'s context begins with; empty for
// a device not of this layer.
std::string d3d8GlslHeader(IDirect3DDevice8* device);
