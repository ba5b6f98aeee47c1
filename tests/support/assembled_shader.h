// Shader text assembled for the device tests.
#pragma once

#include <windows.h>

#include <vector>

// The tokens of the program, or none when it does not assemble (the errors go to stderr).
std::vector<DWORD> assembleShader(const char* text);
