// The lighting pixel programs written directly in GLSL, the same maths and texture lookups as
// the shipped files, in the device's interface names; loaded from the same files and then
// drawn with the GLSL text instead of the translation.
#pragma once

#include "render/shader_programs.h"

class HandWrittenPrograms {
public:
    HandWrittenPrograms();
    bool ok() const { return ready; }

    PixelShaderProgram pixel[PixelProgramCount];

private:
    bool ready = false;
};
