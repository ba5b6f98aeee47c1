// The layer's failure reporting: every failing call returns its documented result code through
// failCall, which with TARNWICK_D3D8_LOG set writes the call and the reason once to stderr.
#pragma once

#include <d3d8.h>

HRESULT failCall(const char* call, HRESULT result, const char* reason);

// With TARNWICK_GLSL_DUMP set, every GLSL text the device compiles goes to stderr.
void dumpGlsl(const char* what, const char* source);

// With TARNWICK_D3D8_LOG set, the GL driver a device got goes to stderr, so a run can tell
// which driver really drew it.
void reportDriver(const char* renderer, const char* version);
